/*
 * Decides once per window how colours reach the display, then translates colours by that decision.
 * CreateModelPalette reads the device's capabilities and, on a palette display with enough free
 * entries, builds a palette from RampTable. It leaves its result in PaletteMode and ModelPalette,
 * which ResolveColour consults on each call, so it has to run before the first colour is resolved.
 * ScaledColour is plain channel arithmetic and uses neither variable.
 */
#include "render/palette.h"

#include <new>

#include "base/numeric.h"

namespace qb {

// 0 means colours pass through unchanged, 1 that they become indexes into ModelPalette, 2 that the
// display has 16 or more bits per pixel. ResolveColour treats 2 just like 0.
int16_t PaletteMode = 0;
// Meaningful only while PaletteMode is 1.
HPALETTE ModelPalette;

// Seven ramps of ascending brightness. The hue ramps run over floor(255 k / 36) for k = 1..35
// without k = 18 (so 127 is missing); the grey ramp leaves out the two darkest of those.
// Neither black nor full 255 appears. Each entry is blue, green, red.
// clang-format off
const uint8_t RampTable[RampEntries][3] = {
    // 0-33: red
    {0, 0, 7}, {0, 0, 14}, {0, 0, 21}, {0, 0, 28}, {0, 0, 35}, {0, 0, 42},
    {0, 0, 49}, {0, 0, 56}, {0, 0, 63}, {0, 0, 70}, {0, 0, 77}, {0, 0, 85},
    {0, 0, 92}, {0, 0, 99}, {0, 0, 106}, {0, 0, 113}, {0, 0, 120}, {0, 0, 134},
    {0, 0, 141}, {0, 0, 148}, {0, 0, 155}, {0, 0, 162}, {0, 0, 170}, {0, 0, 177},
    {0, 0, 184}, {0, 0, 191}, {0, 0, 198}, {0, 0, 205}, {0, 0, 212}, {0, 0, 219},
    {0, 0, 226}, {0, 0, 233}, {0, 0, 240}, {0, 0, 247},
    // 34-67: green
    {0, 7, 0}, {0, 14, 0}, {0, 21, 0}, {0, 28, 0}, {0, 35, 0}, {0, 42, 0},
    {0, 49, 0}, {0, 56, 0}, {0, 63, 0}, {0, 70, 0}, {0, 77, 0}, {0, 85, 0},
    {0, 92, 0}, {0, 99, 0}, {0, 106, 0}, {0, 113, 0}, {0, 120, 0}, {0, 134, 0},
    {0, 141, 0}, {0, 148, 0}, {0, 155, 0}, {0, 162, 0}, {0, 170, 0}, {0, 177, 0},
    {0, 184, 0}, {0, 191, 0}, {0, 198, 0}, {0, 205, 0}, {0, 212, 0}, {0, 219, 0},
    {0, 226, 0}, {0, 233, 0}, {0, 240, 0}, {0, 247, 0},
    // 68-101: yellow
    {0, 7, 7}, {0, 14, 14}, {0, 21, 21}, {0, 28, 28}, {0, 35, 35}, {0, 42, 42},
    {0, 49, 49}, {0, 56, 56}, {0, 63, 63}, {0, 70, 70}, {0, 77, 77}, {0, 85, 85},
    {0, 92, 92}, {0, 99, 99}, {0, 106, 106}, {0, 113, 113}, {0, 120, 120}, {0, 134, 134},
    {0, 141, 141}, {0, 148, 148}, {0, 155, 155}, {0, 162, 162}, {0, 170, 170}, {0, 177, 177},
    {0, 184, 184}, {0, 191, 191}, {0, 198, 198}, {0, 205, 205}, {0, 212, 212}, {0, 219, 219},
    {0, 226, 226}, {0, 233, 233}, {0, 240, 240}, {0, 247, 247},
    // 102-135: blue
    {7, 0, 0}, {14, 0, 0}, {21, 0, 0}, {28, 0, 0}, {35, 0, 0}, {42, 0, 0},
    {49, 0, 0}, {56, 0, 0}, {63, 0, 0}, {70, 0, 0}, {77, 0, 0}, {85, 0, 0},
    {92, 0, 0}, {99, 0, 0}, {106, 0, 0}, {113, 0, 0}, {120, 0, 0}, {134, 0, 0},
    {141, 0, 0}, {148, 0, 0}, {155, 0, 0}, {162, 0, 0}, {170, 0, 0}, {177, 0, 0},
    {184, 0, 0}, {191, 0, 0}, {198, 0, 0}, {205, 0, 0}, {212, 0, 0}, {219, 0, 0},
    {226, 0, 0}, {233, 0, 0}, {240, 0, 0}, {247, 0, 0},
    // 136-169: magenta
    {7, 0, 7}, {14, 0, 14}, {21, 0, 21}, {28, 0, 28}, {35, 0, 35}, {42, 0, 42},
    {49, 0, 49}, {56, 0, 56}, {63, 0, 63}, {70, 0, 70}, {77, 0, 77}, {85, 0, 85},
    {92, 0, 92}, {99, 0, 99}, {106, 0, 106}, {113, 0, 113}, {120, 0, 120}, {134, 0, 134},
    {141, 0, 141}, {148, 0, 148}, {155, 0, 155}, {162, 0, 162}, {170, 0, 170}, {177, 0, 177},
    {184, 0, 184}, {191, 0, 191}, {198, 0, 198}, {205, 0, 205}, {212, 0, 212}, {219, 0, 219},
    {226, 0, 226}, {233, 0, 233}, {240, 0, 240}, {247, 0, 247},
    // 170-203: cyan
    {7, 7, 0}, {14, 14, 0}, {21, 21, 0}, {28, 28, 0}, {35, 35, 0}, {42, 42, 0},
    {49, 49, 0}, {56, 56, 0}, {63, 63, 0}, {70, 70, 0}, {77, 77, 0}, {85, 85, 0},
    {92, 92, 0}, {99, 99, 0}, {106, 106, 0}, {113, 113, 0}, {120, 120, 0}, {134, 134, 0},
    {141, 141, 0}, {148, 148, 0}, {155, 155, 0}, {162, 162, 0}, {170, 170, 0}, {177, 177, 0},
    {184, 184, 0}, {191, 191, 0}, {198, 198, 0}, {205, 205, 0}, {212, 212, 0}, {219, 219, 0},
    {226, 226, 0}, {233, 233, 0}, {240, 240, 0}, {247, 247, 0},
    // 204-235: grey
    {21, 21, 21}, {28, 28, 28}, {35, 35, 35}, {42, 42, 42}, {49, 49, 49},
    {56, 56, 56}, {63, 63, 63}, {70, 70, 70}, {77, 77, 77}, {85, 85, 85},
    {92, 92, 92}, {99, 99, 99}, {106, 106, 106}, {113, 113, 113}, {120, 120, 120},
    {134, 134, 134}, {141, 141, 141}, {148, 148, 148}, {155, 155, 155}, {162, 162, 162},
    {170, 170, 170}, {177, 177, 177}, {184, 184, 184}, {191, 191, 191}, {198, 198, 198},
    {205, 205, 205}, {212, 212, 212}, {219, 219, 219}, {226, 226, 226}, {233, 233, 233},
    {240, 240, 240}, {247, 247, 247},
};
// clang-format on

void CreateModelPalette(HWND window) {
    // The early returns for too few entries or no memory do not write PaletteMode, so the fallback
    // to plain colours relies on it being 0 on entry.
    HDC dc = GetDC(window);
    const int sizePalette = GetDeviceCaps(dc, SIZEPALETTE);
    const int reserved = GetDeviceCaps(dc, NUMRESERVED);
    const int bitsPixel = GetDeviceCaps(dc, BITSPIXEL);
    // The three values are already copied, so the DC goes back before any of the returns below.
    ReleaseDC(window, dc);

    if (bitsPixel >= 16) {
        PaletteMode = 2;
        return;
    }
    // With 256 entries of which 20 are reserved, 236 remain, exactly the rows of RampTable, and
    // the test passes; one more reserved entry would end here.
    if (sizePalette - reserved < RampEntries)
        return;  // too few free entries: colours go to the display as they are

    // The description lives on the heap only while the palette is made. Without memory for it,
    // or when the palette cannot be made, the display is treated as one without a palette.
    LOGPALETTE* description = new (std::nothrow) LOGPALETTE;
    if (description == nullptr)
        return;
    description->palVersion = 0x300;
    description->palNumEntries = RampEntries;
    // Palette index i equals table row i. The entry array inside LOGPALETTE must have room for
    // RampEntries elements, since only the struct itself is allocated.
    for (int i = 0; i < RampEntries; ++i) {
        PALETTEENTRY& entry = description->palPalEntry[i];
        // Rows are stored blue first, so the subscripts run backwards: row 0, {0, 0, 7}, becomes
        // red 7.
        entry.peRed = RampTable[i][2];
        entry.peGreen = RampTable[i][1];
        entry.peBlue = RampTable[i][0];
        entry.peFlags = 0;
    }
    ModelPalette = CreatePalette(description);
    delete description;
    // Mode 1 is set only for a non-null handle, because ResolveColour checks the mode and not the
    // handle.
    if (ModelPalette)
        PaletteMode = 1;
}

// In mode 1 the result is an index, not RGB channels, so any shading has to be done beforehand, as
// DrawGradedLine does. The index refers to the palette selected into the DC that draws with it.
COLORREF ResolveColour(COLORREF colour) {
    if (PaletteMode != 1)
        return colour;
    return PALETTEINDEX(GetNearestPaletteIndex(ModelPalette, colour));
}

// Each channel is truncated, not rounded: 255 at scale 0.3 is 76.5 and gives 76. Nothing is
// clamped here; a scale from 0 to 1 keeps channels within 0..255. The result is still plain RGB
// and needs ResolveColour for a palette display.
COLORREF ScaledColour(COLORREF colour, double scale) {
    return RGB(static_cast<unsigned>(TruncToInt32(GetRValue(colour) * scale)),
               static_cast<unsigned>(TruncToInt32(GetGValue(colour) * scale)),
               static_cast<unsigned>(TruncToInt32(GetBValue(colour) * scale)));
}

// Mode and handle change together, so that mode 1 never stands beside a null palette. Colours then
// pass through unchanged until CreateModelPalette sets mode 1 again.
void ResetPalette() {
    PaletteMode = 0;
    ModelPalette = HPALETTE();
}

}  // namespace qb
