// A drawing set-up for the space-filling tests: a headless window on a chosen virtual display,
// the program's state reset around each test, a pair of spheres placed in ViewAtoms, and a
// mask DC made and read back the way the renderer makes it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/model_fitting.h"
#include "model/element_table.h"
#include "model/molecule_model.h"
#include "platform/gdi/gdi.h"
#include "platform/headless/headless_backend.h"
#include "platform/win/win.h"
#include "render/sphere_sprites.h"
#include "saver/frame_driver.h"

namespace qb::test {

// Two spheres in pixels: N at the origin, F at (dX, dY, dZ) relative to it (dY down on the
// screen, dZ towards the viewer), with ViewScale 1.
struct SpherePair {
    float Rn, Rf;
    float dX, dY, dZ;
};

// ElementTable rows the pair uses.
constexpr int16_t NearRow = 6;
constexpr int16_t FarRow = 8;

class SpaceFillTest : public ::testing::Test {
  protected:
    void Open(int bitsPerPixel = 32, int width = 64, int height = 64) {
        ResetSaverProcess();
        SetDisplay({bitsPerPixel, 20});
        InstallBackend(&backend_);
        window_ = CreateAppWindow("SpaceFillTest", DefWindowProc, width, height);
        ASSERT_TRUE(window_);
        FrameDriver.SaverWindow = window_;
        FrameDriver.ClientWidth = static_cast<int16_t>(width);
        FrameDriver.ClientHeight = static_cast<int16_t>(height);
    }

    void SetUp() override { Open(); }

    void TearDown() override {
        CloseMask();
        if (FrameDriver.BackBuffer.dc) {
            HDC dc = GetDC(window_);
            DestroyBackBuffer(dc);
            ReleaseDC(window_, dc);
        }
        if (window_)
            DestroyWindow(window_);
        window_ = HWND();
        ResetSaverProcess();
    }

    // ViewAtoms = {F, N}: F farther at index 0, N at index 1.
    void PlacePair(const SpherePair& p) {
        ViewScale = 1.0f;
        ElementTable.radius[NearRow] = p.Rn;
        ElementTable.radius[FarRow] = p.Rf;
        MoleculeModel.ViewAtoms[0] = AtomRecord{1, p.dX, -p.dY, p.dZ, FarRow};
        MoleculeModel.ViewAtoms[1] = AtomRecord{2, 0.0f, 0.0f, 0.0f, NearRow};
        MoleculeModel.AtomCount = 2;
    }

    // SpriteMask of radius R holding its white disc, as the renderer starts an atom.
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
    std::vector<std::string> MaskRows() const {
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
};

}  // namespace qb::test
