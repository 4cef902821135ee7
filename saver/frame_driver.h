// The saver window procedure and its frame driver: creation, the first-tick set-up, one frame
// per timer tick into the off-screen BackBuffer, and the release on destruction.
//
// SCREENSAVERPROC is the procedure of the saver window; the host (headless or desktop) sends it
// every message of that window. Everything here is one process-wide instance for the one
// saver window of the process.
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
    UINT FrameTimer;       // non-zero when the timer was started
    int16_t SceneReady;    // 0 until the first tick has set up the scene, then -1
    int16_t SetupRunning;  // -1 while InitialiseScene runs (ticks then are set aside)
    BackBufferState BackBuffer;
};
extern FrameDriverState FrameDriver;

LRESULT SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void InitialiseScene(HWND window);
void StepFrame();
void AdvanceFrame(int16_t stepX, int16_t stepY, int16_t stepZ);
void ComposeFrame();
void CreateBackBuffer(HDC windowDc);
void DestroyBackBuffer(HDC windowDc);
void ClearBackBuffer();
void PresentFrame();

// Every process-wide instance of the program back to its start state (model, settings,
// palette, sprites, frame driver), so that tests and the render app can run a saver again.
void ResetSaverProcess();

}  // namespace qb
