// The saver window procedure and its frame driver: creation, the first-tick set-up, one frame
// per timer tick into the off-screen BackBuffer, and the release on destruction.
//
// SCREENSAVERPROC is the procedure of the saver window; the host (headless or desktop) sends it
// every message of that window. Everything here is one process-wide instance for the one
// saver window of the process.
//
// Re-entry: modal boxes keep dispatching the window's ticks, so SCREENSAVERPROC can be entered
// inside an earlier call. A tick that arrives while InitialiseScene runs (a box opened by the
// sprite builders on the first tick) is set aside: it starts no second set-up and draws
// nothing, and is passed on like any other. A WM_DESTROY inside the set-up releases what
// exists; what the set-up still makes afterwards is released when it returns, and no frame is
// drawn.
//
// DisplayMode (SaverSettings) picks the drawing per frame: 1 mono lines, 2 colour lines,
// 3 ball-and-stick, 4 ball-and-stick with sphere images, 5 shaded sticks, 6 space filling,
// 7 colour shaded sticks; any other value draws only the cleared background.
#pragma once

#include <cstdint>

#include "platform/win/win.h"

namespace qb {

constexpr UINT FrameTimerId = 200;

struct BackBufferState {
    HDC dc;                 // memory DC every renderer draws into
    HBITMAP bitmap;         // ClientWidth x ClientHeight
    HBITMAP initialBitmap;  // what the memory DC held when created; selected back on release
};

struct FrameDriverState {
    HWND SaverWindow;
    int16_t ClientWidth, ClientHeight;
    int16_t ScreenRadius;
    UINT FrameTimer;          // non-zero when the timer was started
    int16_t SceneReady;       // 0 until the first tick has set up the scene, then -1
    int16_t SetupRunning;     // -1 while InitialiseScene runs (ticks then are set aside)
    int16_t WindowDestroyed;  // -1 once WM_DESTROY has run
    int32_t TicksSetAside;    // ticks that arrived during the set-up and drew nothing
    BackBufferState BackBuffer;
};
extern FrameDriverState FrameDriver;

// The window procedure: WM_CREATE, WM_TIMER, WM_ERASEBKGND, WM_DESTROY; all but
// WM_ERASEBKGND are passed on to DefaultSaverProc and its result returned.
LRESULT SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The first tick's set-up: random seed, window and client size, palette, BackBuffer, molecule.
void InitialiseScene(HWND window);
// One animation step: step angles from the settings or at random, then AdvanceFrame.
void StepFrame();
// Turns the model by the steps (degrees about x, then y, then z), then ComposeFrame.
void AdvanceFrame(int16_t stepX, int16_t stepY, int16_t stepZ);
// Clears the BackBuffer, draws the DisplayMode's picture into it and shows it.
void ComposeFrame();
// Memory DC compatible with windowDc, with a ClientWidth x ClientHeight bitmap selected.
void CreateBackBuffer(HDC windowDc);
// Stock objects into both DCs, the initial bitmap back, then deletes the DC, the bitmap and
// ModelPalette; skips what does not exist and clears the handles. Safe to call twice.
void DestroyBackBuffer(HDC windowDc);
// Paints rows 0..ClientHeight-2 black, or white when InvertBackground is on.
void ClearBackBuffer();
// Copies rows 0..ClientHeight-2 of the BackBuffer to the window with one BitBlt.
void PresentFrame();

// Every process-wide instance of the program back to its start state (model, element table,
// settings, shared strings, fitting, palette, sprites, host, random generator, frame driver),
// first releasing any graphics object a run left, so that tests and the render app can run a
// saver again.
void ResetSaverProcess();

}  // namespace qb
