// The set-up of the sphere-image and ball-and-stick tests: the line tests' window and
// hand-made BackBuffer, a model of a few atoms placed by hand, and readers of the ellipses
// and block transfers that the renderers leave in the call trace.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "render/sphere_sprites.h"
#include "tests/render/lines/lines_fixture.h"

namespace qb::test {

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

inline COLORREF HexWord(const std::string& word) {
    return static_cast<COLORREF>(std::strtoul(word.c_str(), nullptr, 16));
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

// The trace lines whose first word is name.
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

class SpheresTest : public LinesTest {
  protected:
    // A window and BackBuffer on the given display, ViewScale 10 and SphereDivisor 1, so that
    // an element of radius a has balls of a * 10 pixels.
    void Open(int bitsPerPixel = 32, int width = 64, int height = 48) {
        LinesTest::Open(bitsPerPixel, 20, width, height);
        MakeBackBuffer();
        ViewScale = 10.0f;
        SaverSettings.SphereDivisor = 1.0f;
        SaverSettings.BondWidth = 10;
        SaverSettings.BondColour = 0x00C0C0C0;
    }

    void TearDown() override {
        ReleaseSphereSprites();
        LinesTest::TearDown();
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

    // Fills the whole BackBuffer with one raw colour by drawing.
    void FillBackBuffer(COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        const RECT all{0, 0, FrameDriver.ClientWidth, FrameDriver.ClientHeight};
        FillRect(FrameDriver.BackBuffer.dc, &all, brush);
        DeleteObject(brush);
    }

    static COLORREF BackPixel(int x, int y) { return GetPixel(FrameDriver.BackBuffer.dc, x, y); }
};

}  // namespace qb::test
