// The drawing set-up of the renderer tests: a headless window on a chosen virtual display,
// a BackBuffer made by hand the way the frame driver makes it, the program's state reset
// around each test, atoms and element rows placed by hand, a sphere's mask made and read back
// the way the renderers make it, and readers of the lines, ellipses and other calls that the
// renderers leave in the call trace.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/model_fitting.h"
#include "model/element_table.h"
#include "model/molecule_model.h"
#include "platform/gdi/gdi.h"
#include "platform/headless/headless_backend.h"
#include "platform/win/win.h"
#include "render/palette.h"
#include "render/sphere_sprites.h"
#include "saver/frame_driver.h"
#include "saver/settings.h"
#include "tests/support/golden.h"

namespace qb::test {

// ---- Reading the call trace ----------------------------------------------------------------

// A trace sink kept in memory for as long as the object lives.
class MemoryTrace {
  public:
    MemoryTrace() : file_(open_memstream(&text_, &size_)) {}
    ~MemoryTrace() {
        if (file_ != nullptr)
            std::fclose(file_);
        std::free(text_);
    }
    MemoryTrace(const MemoryTrace&) = delete;
    MemoryTrace& operator=(const MemoryTrace&) = delete;

    std::FILE* file() { return file_; }
    // Every line written so far.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        if (file_ == nullptr)
            return lines;
        std::fflush(file_);
        std::istringstream in(std::string(text_, size_));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

  private:
    char* text_ = nullptr;
    size_t size_ = 0;
    std::FILE* file_;
};

inline std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

inline COLORREF HexWord(const std::string& word) {
    return static_cast<COLORREF>(std::strtoul(word.c_str(), nullptr, 16));
}

// A line as DrawLine draws it, read back from the trace.
struct TracedLine {
    int x1, y1, x2, y2;
    int width;
    COLORREF colour;
    friend bool operator==(const TracedLine&, const TracedLine&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const TracedLine& line) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%08x", line.colour);
    return out << "(" << line.x1 << "," << line.y1 << ")-(" << line.x2 << "," << line.y2
               << ") width " << line.width << " " << colour;
}

// Every CreatePen / MoveTo / LineTo group of the trace, in order: the pen last created gives
// width and colour, the last MoveTo the start of the line that LineTo ends.
inline std::vector<TracedLine> TracedLines(const std::vector<std::string>& trace) {
    std::vector<TracedLine> lines;
    TracedLine current{};
    for (const std::string& text : trace) {
        const std::vector<std::string> w = Words(text);
        if (w.size() == 4 && w[0] == "CreatePen") {
            current.width = std::atoi(w[2].c_str());
            current.colour = HexWord(w[3]);
        } else if (w.size() == 4 && w[0] == "MoveTo") {
            current.x1 = std::atoi(w[2].c_str());
            current.y1 = std::atoi(w[3].c_str());
        } else if (w.size() == 4 && w[0] == "LineTo") {
            current.x2 = std::atoi(w[2].c_str());
            current.y2 = std::atoi(w[3].c_str());
            lines.push_back(current);
        }
    }
    return lines;
}

// An Ellipse call and the colours of the pen and brush that were created for it.
struct TracedEllipse {
    int left, top, right, bottom;
    COLORREF pen, brush;
    friend bool operator==(const TracedEllipse&, const TracedEllipse&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const TracedEllipse& e) {
    char colours[40];
    std::snprintf(colours, sizeof colours, " pen 0x%08x brush 0x%08x", e.pen, e.brush);
    return out << "(" << e.left << "," << e.top << "," << e.right << "," << e.bottom << ")"
               << colours;
}

// Every Ellipse of the trace, with the colours of the pen and brush created last before it.
inline std::vector<TracedEllipse> TracedEllipses(const std::vector<std::string>& trace) {
    std::vector<TracedEllipse> ellipses;
    TracedEllipse current{};
    for (const std::string& text : trace) {
        const std::vector<std::string> w = Words(text);
        if (w.size() == 4 && w[0] == "CreatePen") {
            current.pen = HexWord(w[3]);
        } else if (w.size() == 2 && w[0] == "CreateSolidBrush") {
            current.brush = HexWord(w[1]);
        } else if (w.size() == 6 && w[0] == "Ellipse") {
            current.left = std::atoi(w[2].c_str());
            current.top = std::atoi(w[3].c_str());
            current.right = std::atoi(w[4].c_str());
            current.bottom = std::atoi(w[5].c_str());
            ellipses.push_back(current);
        }
    }
    return ellipses;
}

// The trace lines whose first word is name, split into words.
inline std::vector<std::vector<std::string>> TracedCalls(const std::vector<std::string>& trace,
                                                         const std::string& name) {
    std::vector<std::vector<std::string>> calls;
    for (const std::string& text : trace) {
        std::vector<std::string> w = Words(text);
        if (!w.empty() && w[0] == name)
            calls.push_back(std::move(w));
    }
    return calls;
}

// The first words of the trace lines, without comments: the order of the calls.
inline std::vector<std::string> CallNames(const std::vector<std::string>& trace) {
    std::vector<std::string> names;
    for (const std::string& text : trace) {
        const std::vector<std::string> w = Words(text);
        if (!w.empty() && w[0] != "#")
            names.push_back(w[0]);
    }
    return names;
}

// A test name from a case's description: every character but letters and digits becomes '_'.
inline std::string CaseName(std::string text) {
    for (char& ch : text)
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return text;
}

// ---- Whole saver runs -----------------------------------------------------------------------

// Runs the saver as run asks and checks its graphics objects: what the first tick set up stays,
// every later tick deletes what it creates, and the run leaves nothing alive. The counts after
// each tick go to perTick when given.
inline SaverFrame RenderCheckingObjects(SaverFrameRun run,
                                        std::vector<GdiObjectCounts>* perTick = nullptr) {
    std::vector<GdiObjectCounts> counts;
    const auto inner = run.afterTick;
    run.afterTick = [&](HWND window, int tick) {
        counts.push_back(GetGdiObjectCounts());
        if (inner)
            inner(window, tick);
    };
    const SaverFrame frame = RenderSaverFrame(run);
    EXPECT_TRUE(frame.ran);
    EXPECT_EQ(counts.size(), static_cast<size_t>(run.ticks));
    for (size_t tick = 1; tick < counts.size(); ++tick)
        EXPECT_EQ(counts[tick], counts[0]) << "after tick " << tick + 1;
    EXPECT_EQ(frame.session.countsAfter, frame.session.countsBefore);
    if (perTick != nullptr)
        *perTick = counts;
    return frame;
}

// ---- The fixture ---------------------------------------------------------------------------

// Two spheres in pixels for the space-filling tests: N at the origin, F at (dX, dY, dZ)
// relative to it (dY down on the screen, dZ towards the viewer), with ViewScale 1.
struct SpherePair {
    float Rn, Rf;
    float dX, dY, dZ;
};

// ElementTable rows a sphere pair uses.
constexpr int16_t NearRow = 6;
constexpr int16_t FarRow = 8;

class RenderTest : public ::testing::Test {
  protected:
    // Resets the program's state, chooses the display and opens a width x height window.
    void Open(int bitsPerPixel, int reservedEntries = 20, int width = 64, int height = 48) {
        ResetSaverProcess();
        SetDisplay({bitsPerPixel, reservedEntries});
        InstallBackend(&backend_);
        window_ = CreateAppWindow("RenderTest", DefWindowProc, width, height);
        ASSERT_TRUE(window_);
        FrameDriver.SaverWindow = window_;
        FrameDriver.ClientWidth = static_cast<int16_t>(width);
        FrameDriver.ClientHeight = static_cast<int16_t>(height);
        SaverSettings.BondWidth = 1;
        SaverSettings.SphereDivisor = 4.0f;
    }

    // Makes the palette and the BackBuffer as the frame driver does, with the palette
    // realised in the window's DC and the BackBuffer's in PaletteMode 1.
    void MakeBackBuffer() {
        CreateModelPalette(window_);
        HDC dc = GetDC(window_);
        CreateBackBuffer(dc);
        if (PaletteMode == 1) {
            SelectPalette(dc, ModelPalette, FALSE);
            RealizePalette(dc);
            SelectPalette(FrameDriver.BackBuffer.dc, ModelPalette, FALSE);
            RealizePalette(FrameDriver.BackBuffer.dc);
        }
        ReleaseDC(window_, dc);
    }

    // Releases what the test left (trace, mask, sphere images, BackBuffer) and the window.
    void TearDown() override {
        StopTrace();
        CloseMask();
        ResetSaverProcess();
        if (window_)
            DestroyWindow(window_);
        window_ = HWND();
    }

    void StartTrace() {
        trace_.emplace();
        SetGdiTrace(trace_->file());
    }

    // The trace lines since StartTrace (empty when no trace runs).
    std::vector<std::string> StopTrace() {
        if (!trace_)
            return {};
        SetGdiTrace(nullptr);
        std::vector<std::string> lines = trace_->Lines();
        trace_.reset();
        return lines;
    }

    // Appends an atom to ViewAtoms (and ModelAtoms) with the next number.
    void AddAtom(float x, float y, float z, int16_t element) {
        const int i = MoleculeModel.AtomCount;
        const AtomRecord atom{static_cast<int16_t>(i + 1), x, y, z, element};
        MoleculeModel.ModelAtoms[i] = atom;
        MoleculeModel.ViewAtoms[i] = atom;
        MoleculeModel.AtomCount = static_cast<int16_t>(i + 1);
    }

    // Bonds atoms i and j of ViewAtoms.
    void Bond(int i, int j) {
        SetBond(MoleculeModel.ViewAtoms[i].number - 1, MoleculeModel.ViewAtoms[j].number - 1, 1);
    }

    // An element row of its own for the tests: radius in model units and colour.
    static void SetElement(int row, float radius, COLORREF colour) {
        ElementTable.radius[row] = radius;
        ElementTable.colour[row] = colour;
    }

    // Fills the whole BackBuffer with one colour by drawing.
    void FillBackBuffer(COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        const RECT all{0, 0, FrameDriver.ClientWidth, FrameDriver.ClientHeight};
        FillRect(FrameDriver.BackBuffer.dc, &all, brush);
        DeleteObject(brush);
    }

    static COLORREF BackPixel(int x, int y) { return GetPixel(FrameDriver.BackBuffer.dc, x, y); }

    // ViewAtoms = {F, N} of the pair: F farther at index 0, N at index 1, ViewScale 1.
    void PlacePair(const SpherePair& p) {
        ViewScale = 1.0f;
        ElementTable.radius[NearRow] = p.Rn;
        ElementTable.radius[FarRow] = p.Rf;
        MoleculeModel.ViewAtoms[0] = AtomRecord{1, p.dX, -p.dY, p.dZ, FarRow};
        MoleculeModel.ViewAtoms[1] = AtomRecord{2, 0.0f, 0.0f, 0.0f, NearRow};
        MoleculeModel.AtomCount = 2;
    }

    // SpriteMask of radius R holding its white disc, as the renderers start an atom.
    HDC OpenMask(int16_t R) {
        CloseMask();
        MaskRadius = R;
        HDC dc = GetDC(window_);
        SpriteMask = CreateCompatibleDC(dc);
        SpriteMaskBitmap = CreateCompatibleBitmap(dc, 2 * R, 2 * R);
        SpriteMaskPrevious = SelectObject(SpriteMask, SpriteMaskBitmap);
        ReleaseDC(window_, dc);
        PatBlt(SpriteMask, 0, 0, 2 * R, 2 * R, BLACKNESS);
        DrawMaskDisc();
        return SpriteMask;
    }

    void CloseMask() {
        if (SpriteMask)
            DeleteSpriteMask();
    }

    // The mask's rows, '#' for white and '.' for black.
    static std::vector<std::string> MaskRows() {
        const int W = 2 * MaskRadius;
        std::vector<std::string> rows(W, std::string(W, '.'));
        for (int r = 0; r < W; ++r) {
            for (int c = 0; c < W; ++c) {
                if (GetPixel(SpriteMask, c, r) == 0xFFFFFF)
                    rows[r][c] = '#';
            }
        }
        return rows;
    }

    HeadlessBackend backend_;
    HWND window_;

  private:
    std::optional<MemoryTrace> trace_;
};

// The line and palette tests open the display they need themselves.
using LinesTest = RenderTest;

// The sphere-image and ball-and-stick tests: a window and BackBuffer on the given display,
// ViewScale 10 and SphereDivisor 1, so that an element of radius a has balls of a * 10
// pixels, a pen of 10 and the default bond colour.
class SpheresTest : public RenderTest {
  protected:
    void Open(int bitsPerPixel = 32, int width = 64, int height = 48) {
        RenderTest::Open(bitsPerPixel, 20, width, height);
        MakeBackBuffer();
        ViewScale = 10.0f;
        SaverSettings.SphereDivisor = 1.0f;
        SaverSettings.BondWidth = 10;
        SaverSettings.BondColour = 0x00C0C0C0;
    }
};

// The space-filling tests: a 64 x 64 window on the 32-bit display, without a BackBuffer.
class SpaceFillTest : public RenderTest {
  protected:
    void SetUp() override { Open(32, 20, 64, 64); }
};

}  // namespace qb::test
