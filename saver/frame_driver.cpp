// SCREENSAVERPROC and the frame driver: the saver window's messages, the first-tick set-up,
// one frame per tick through the BackBuffer, and the release on destruction.
#include "saver/frame_driver.h"

#include <algorithm>

#include "base/numeric.h"
#include "geometry/model_fitting.h"
#include "geometry/rotation.h"
#include "model/element_table.h"
#include "model/load_sequence.h"
#include "model/molecule_model.h"
#include "platform/win/screensaver_host.h"
#include "render/ball_stick.h"
#include "render/line_modes.h"
#include "render/palette.h"
#include "render/shaded_sticks.h"
#include "render/space_fill.h"
#include "render/sphere_sprites.h"
#include "saver/saver_random.h"
#include "saver/settings.h"
#include "saver/shared_strings.h"

namespace qb {

FrameDriverState FrameDriver = {};

namespace {

// What WM_DESTROY releases: the sphere images, the BackBuffer with the palette, the timer.
// Each part is skipped when it does not exist, so running it again releases only what was
// made since.
void ReleaseScene(HWND window) {
    if (SpriteCount != 0)
        ReleaseSphereSprites();
    const HDC dc = GetDC(window);
    DestroyBackBuffer(dc);
    ReleaseDC(window, dc);
    if (FrameDriver.FrameTimer != 0) {
        KillTimer(window, FrameTimerId);
        FrameDriver.FrameTimer = 0;
    }
}

// The first tick sets up the scene; ticks during that set-up are set aside.
void OnTimer(HWND window) {
    FrameDriverState& f = FrameDriver;
    if (f.SetupRunning != 0) {
        ++f.TicksSetAside;
        return;
    }
    if (f.SceneReady == 0) {
        f.SetupRunning = -1;
        InitialiseScene(window);
        f.SetupRunning = 0;
        if (f.WindowDestroyed != 0) {
            // The window went away inside the set-up (input during a modal box): release
            // what the rest of the set-up made and draw nothing.
            ReleaseScene(window);
            return;
        }
        f.SceneReady = -1;
    }
    StepFrame();
}

// The step of one axis: -(flag x angle) in 16-bit arithmetic with wrap-around.
int16_t AxisStep(int16_t flag, int16_t angle) {
    const int16_t product = WrapInt16(static_cast<int64_t>(flag) * angle);
    return WrapInt16(-static_cast<int64_t>(product));
}

// A random step angle, -20 to 19.
int16_t RandomAngle() {
    return static_cast<int16_t>(SaverRandom() % 40 - 20);
}

void SelectStockObjects(HDC dc) {
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
}

}  // namespace

LRESULT SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // The host loads the settings section at start; a host that did not still gets
            // a working saver.
            if (!SettingsSectionLoaded())
                LoadSettingsSection();
            LoadSharedStrings();
            ReadSettings();
            FrameDriver.FrameTimer =
                SetTimer(window, FrameTimerId, SaverSettings.TimerInterval, nullptr);
            break;
        case WM_TIMER:
            OnTimer(window);
            break;
        case WM_ERASEBKGND: {
            RECT rect{};
            GetClientRect(window, &rect);
            FillRect(HDC(wParam), &rect, HBRUSH::From(GetStockObject(BLACK_BRUSH)));
            return 0;
        }
        case WM_DESTROY:
            FrameDriver.WindowDestroyed = -1;
            ReleaseScene(window);
            break;
        default:
            break;
    }
    return DefaultSaverProc(window, message, wParam, lParam);
}

void InitialiseScene(HWND window) {
    FrameDriverState& f = FrameDriver;
    SeedSaverRandom(static_cast<uint16_t>(static_cast<uint64_t>(GetClockSeconds()) & 0xFFFFu));
    f.SaverWindow = window;
    RECT rect{};
    GetClientRect(window, &rect);
    f.ClientWidth = WrapInt16(rect.right);
    f.ClientHeight = WrapInt16(rect.bottom);
    f.ScreenRadius = static_cast<int16_t>(std::min(f.ClientWidth, f.ClientHeight) / 2);
    CreateModelPalette(window);
    const HDC dc = GetDC(window);
    CreateBackBuffer(dc);
    if (PaletteMode == 1) {
        SelectPalette(dc, ModelPalette, FALSE);
        RealizePalette(dc);
        SelectPalette(f.BackBuffer.dc, ModelPalette, FALSE);
        RealizePalette(f.BackBuffer.dc);
    }
    ReleaseDC(window, dc);
    LoadMolecule();
}

void StepFrame() {
    const SaverSettingsState& s = SaverSettings;
    int16_t ux = s.AngleX, uy = s.AngleY, uz = s.AngleZ;
    if (s.RandomRotation != 0) {
        // Always all three, whichever axes are on.
        ux = RandomAngle();
        uy = RandomAngle();
        uz = RandomAngle();
    }
    AdvanceFrame(AxisStep(s.RotateX, ux), AxisStep(s.RotateY, uy), AxisStep(s.RotateZ, uz));
}

void AdvanceFrame(int16_t stepX, int16_t stepY, int16_t stepZ) {
    RotateStep(stepX, stepY, stepZ);
    ComposeFrame();
}

void ComposeFrame() {
    ClearBackBuffer();
    // One call per atom, i = 0, 1, ... in the depth order of ViewAtoms (back to front).
    const int count = std::clamp<int>(MoleculeModel.AtomCount, 0, MaxAtoms);
    const auto eachAtom = [count](auto draw) {
        for (int i = 0; i < count; ++i)
            draw(MoleculeModel.ViewAtoms, i);
    };
    switch (SaverSettings.DisplayMode) {
        case 1: {
            const COLORREF colour = SaverSettings.InvertBackground != 0 ? 0x00000000u : 0x00FFFFFFu;
            eachAtom(
                [colour](const AtomRecord* atoms, int i) { DrawMonoLineAtom(atoms, i, colour); });
            break;
        }
        case 2:
            eachAtom(DrawColorLineAtom);
            break;
        case 3:
            eachAtom(DrawBallStickAtom);
            break;
        case 4:
            eachAtom(DrawSpriteBallStickAtom);
            break;
        case 5:
            eachAtom([](const AtomRecord* atoms, int i) { DrawShadedStickAtom(atoms, i, 0); });
            break;
        case 6:
            DrawSpaceFillFrame();  // it visits the atoms itself
            break;
        case 7:
            eachAtom([](const AtomRecord* atoms, int i) { DrawShadedStickAtom(atoms, i, 1); });
            break;
        default:
            break;  // only the cleared background
    }
    PresentFrame();
}

void CreateBackBuffer(HDC windowDc) {
    BackBufferState& b = FrameDriver.BackBuffer;
    b.dc = CreateCompatibleDC(windowDc);
    b.bitmap = CreateCompatibleBitmap(windowDc, FrameDriver.ClientWidth, FrameDriver.ClientHeight);
    b.initialBitmap = SelectObject(b.dc, b.bitmap);
}

void DestroyBackBuffer(HDC windowDc) {
    BackBufferState& b = FrameDriver.BackBuffer;
    if (b.dc)
        SelectStockObjects(b.dc);
    if (windowDc)
        SelectStockObjects(windowDc);
    if (b.dc) {
        if (b.initialBitmap)
            SelectObject(b.dc, b.initialBitmap);
        DeleteDC(b.dc);
    }
    if (b.bitmap)
        DeleteObject(b.bitmap);
    if (ModelPalette) {
        DeleteObject(ModelPalette);
        ModelPalette = HPALETTE();
    }
    b = BackBufferState{};
}

void ClearBackBuffer() {
    const DWORD rop = SaverSettings.InvertBackground != 0 ? WHITENESS : BLACKNESS;
    PatBlt(FrameDriver.BackBuffer.dc, 0, 0, FrameDriver.ClientWidth, FrameDriver.ClientHeight - 1,
           rop);
}

void PresentFrame() {
    const FrameDriverState& f = FrameDriver;
    const HDC dc = GetDC(f.SaverWindow);
    BitBlt(dc, 0, 0, f.ClientWidth, f.ClientHeight - 1, f.BackBuffer.dc, 0, 0, SRCCOPY);
    ReleaseDC(f.SaverWindow, dc);
}

void ResetSaverProcess() {
    // Graphics objects a run left behind (a run cut short) go first, while their handles are
    // still known.
    ReleaseSphereSprites();
    DestroyBackBuffer(HDC());
    ResetMoleculeModel();
    ResetElementTable();
    ResetSaverSettings();
    ResetSharedStrings();
    ResetModelFitting();
    ResetPalette();
    ResetSphereSprites();
    ResetScreenSaverHost();
    ResetSaverRandom();
    FrameDriver = FrameDriverState{};
}

}  // namespace qb
