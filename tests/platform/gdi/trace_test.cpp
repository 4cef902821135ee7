// The call trace's line format.
#include <cstdio>
#include <string>

#include "tests/platform/gdi/gdi_test_support.h"

namespace qb {
namespace {

// Traces into a temporary file for the length of a scope.
struct Capture {
    // Opened by the member initializer, which runs before the constructor's body hands the stream
    // to SetGdiTrace.
    std::FILE* file = std::tmpfile();
    Capture() { SetGdiTrace(file); }
    // Tracing is switched off before the file closes, so no later call can write to a closed
    // stream.
    ~Capture() {
        SetGdiTrace(nullptr);
        std::fclose(file);
    }
    // Flushes, rewinds and reads to the end, which leaves the position at the end again; a second
    // call therefore rereads the whole trace from its start.
    std::string Text() {
        std::fflush(file);
        std::rewind(file);
        std::string s;
        // An int, not a char, so that EOF stays distinct from a byte of 0xFF.
        for (int c; (c = std::fgetc(file)) != EOF;)
            s += static_cast<char>(c);
        return s;
    }
};

// The way a handle appears in a trace line: "h" and its decimal value, so a null handle reads h0.
std::string H(Handle h) {
    return "h" + std::to_string(h.value);
}

// The expected text grows beside the calls and is compared once at the end, so an extra, absent or
// misplaced line fails the test as well as a badly formatted one.
TEST(Trace, WritesOneLinePerCallWithItsArgumentsInOrder) {
    // Made before the capture starts, so these three calls have no lines in the expected text.
    const HDC dc = CreateCompatibleDC(HDC());
    const SurfaceId window = CreateWindowSurface(8, 8);
    const HDC windowDc = CreateWindowDC(window);
    std::string want;
    Capture capture;
    const HPEN pen = CreatePen(PS_SOLID, 10, RGB(255, 255, 255));
    want += "CreatePen 0 10 0x00FFFFFF\n";
    // PALETTEINDEX sets the high byte to 1 and keeps the index below it: 135 is 0x87, giving
    // 0x01000087.
    const HBRUSH brush = CreateSolidBrush(PALETTEINDEX(135));
    want += "CreateSolidBrush 0x01000087\n";
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, 640, 480);
    want += "CreateCompatibleBitmap " + H(dc) + " 640 480\n";
    const HBITMAP initial = SelectObject(dc, bitmap);
    want += "SelectObject " + H(dc) + " " + H(bitmap) + "\n";
    const HGDIOBJ oldPen = SelectObject(dc, HGDIOBJ(pen));  // one line, not one per dispatch
    want += "SelectObject " + H(dc) + " " + H(pen) + "\n";
    MoveTo(dc, 320, 240);
    want += "MoveTo " + H(dc) + " 320 240\n";
    LineTo(dc, -5, 30000);
    want += "LineTo " + H(dc) + " -5 30000\n";
    Ellipse(dc, 10, 10, 20, 20);
    want += "Ellipse " + H(dc) + " 10 10 20 20\n";
    PatBlt(dc, 0, 0, 640, 479, BLACKNESS);
    want += "PatBlt " + H(dc) + " 0 0 640 479 0x00000042\n";
    BitBlt(windowDc, 0, 0, 640, 479, dc, 0, 0, SRCCOPY);
    want += "BitBlt " + H(windowDc) + " 0 0 640 479 " + H(dc) + " 0 0 0x00CC0020\n";
    const RECT r{0, 0, 640, 480};
    FillRect(windowDc, &r, brush);
    want += "FillRect " + H(windowDc) + " 0 0 640 480 " + H(brush) + "\n";
    // With no rectangle to print, the word null takes the place of the four coordinates.
    FillRect(windowDc, nullptr, brush);
    want += "FillRect " + H(windowDc) + " null " + H(brush) + "\n";
    SetPixel(dc, 3, 4, 0);
    want += "SetPixel " + H(dc) + " 3 4 0x00000000\n";
    SetBkMode(dc, TRANSPARENT);
    want += "SetBkMode " + H(dc) + " 1\n";
    const HGDIOBJ stock = GetStockObject(BLACK_PEN);
    want += "GetStockObject 7\n";
    GetDeviceCaps(dc, BITSPIXEL);
    want += "GetDeviceCaps " + H(dc) + " 12\n";
    LOGPALETTE lp{0x300, 236, {}};
    const HPALETTE palette = CreatePalette(&lp);
    want += "CreatePalette 236\n";
    const HPALETTE oldPalette = SelectPalette(dc, palette, FALSE);
    want += "SelectPalette " + H(dc) + " " + H(palette) + " 0\n";
    RealizePalette(dc);
    want += "RealizePalette " + H(dc) + "\n";
    // A COLORREF keeps red in its low byte, so pure blue prints as 0x00FF0000 and RGB(1, 2, 3)
    // below as 0x00030201.
    GetNearestPaletteIndex(palette, RGB(0, 0, 255));
    want += "GetNearestPaletteIndex " + H(palette) + " 0x00FF0000\n";
    GetNearestColor(dc, RGB(1, 2, 3));
    want += "GetNearestColor " + H(dc) + " 0x00030201\n";
    // TraceComment puts "# " before its text; TraceLine, next, writes its text as given.
    TraceComment("frame 1");
    want += "# frame 1\n";
    TraceLine("GetDC h1");
    want += "GetDC h1\n";
    // The original objects go back into the context before the created ones are deleted, and these
    // restoring calls are traced like the rest.
    SelectPalette(dc, oldPalette, FALSE);
    want += "SelectPalette " + H(dc) + " " + H(oldPalette) + " 0\n";
    SelectObject(dc, oldPen);
    want += "SelectObject " + H(dc) + " " + H(oldPen) + "\n";
    SelectObject(dc, initial);
    want += "SelectObject " + H(dc) + " " + H(initial) + "\n";
    for (HGDIOBJ h : {HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(bitmap), HGDIOBJ(palette)}) {
        DeleteObject(h);
        want += "DeleteObject " + H(h) + "\n";
    }
    DeleteDC(dc);
    want += "DeleteDC " + H(dc) + "\n";
    const HDC fresh = CreateCompatibleDC(HDC());
    want += "CreateCompatibleDC h0\n";
    DeleteDC(fresh);
    want += "DeleteDC " + H(fresh) + "\n";
    // The window service's own calls are not part of the drawing trace.
    ReleaseWindowDC(windowDc);
    DestroyWindowSurface(window);
    EXPECT_TRUE(stock);
    EXPECT_TRUE(GdiTraceEnabled());
    EXPECT_EQ(capture.Text(), want);
    // With tracing off while the file is still open, the two calls below must leave the captured
    // text unchanged.
    SetGdiTrace(nullptr);
    EXPECT_FALSE(GdiTraceEnabled());
    GetStockObject(BLACK_PEN);
    TraceComment("not written");
    EXPECT_EQ(capture.Text(), want);
}

}  // namespace
}  // namespace qb
