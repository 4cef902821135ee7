/*
 * Runs the saver's full-screen SDL window and feeds the message loop. Open creates the window, the
 * OpenGL context, one texture and the dialog view; Close takes them down. Pictures go one way:
 * PresentWindow copies a surface into the texture, DrawScene stretches it over the window with any
 * open dialogs on top, and Render swaps the buffers. Input goes the other way: WaitForInput polls
 * SDL, and Translate turns its events into window messages. A termination signal only sets a flag,
 * which WaitForInput turns into a quit message.
 */
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dlg/dialog.h"
#include "platform/dlg/dialog_view.h"
#include "platform/gdi/gdi.h"
#include "platform/sdl/imgui_dialog_view.h"

namespace qb {

namespace {

// Longest single wait, so a termination signal is noticed soon.
constexpr int kMaxWaitMilliseconds = 100;

// Set by the signal handler and cleared by Open and by WaitForInput, which acts on it.
std::atomic<bool> g_terminate{false};

// Only stores the flag, because little else is allowed inside a signal handler; the loop does the
// real work.
void OnTerminationSignal(int) {
    g_terminate.store(true);
}

// The virtual-key code of an SDL key: letters and digits as their upper-case ASCII codes,
// the keys the dialogs and the old system name by code, anything else a code of its own.
UINT VirtualKey(SDL_Keycode key) {
    // SDL's letter codes are the lower-case ASCII ones, so SDLK_c gives 'A' + 2 = 'C'.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<UINT>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<UINT>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + static_cast<UINT>(key - SDLK_F1);
    switch (key) {
        case SDLK_BACKSPACE:
            return VK_BACK;
        case SDLK_TAB:
            return VK_TAB;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_DOWN:
            return VK_DOWN;
        // The left and right keys of a pair share one code, so the caller cannot tell them apart.
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return 0x10;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return 0x11;
        case SDLK_LALT:
        case SDLK_RALT:
            return 0x12;
        default:
            return 0xFF;  // a key without a code of its own still ends the saver
    }
}

// Keeps the OpenGL driver modules (Mesa's *_dri.so) loaded until the process ends. SDL_Quit
// would unload them, and what they allocated and never freed would then be reported by the
// leak checker against an unknown module, where no suppression can name it; a later window
// in the same process also starts faster.
void PinOpenGlDrivers() {
    // The names are collected first and opened after the walk, so the loader's module list is not
    // changed while it is being iterated.
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr)
                static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
            // Zero continues the walk; any other value would end it at this module.
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

// The window pointer doubles as the open flag: Open does nothing when it is set, and Close, Render
// and PresentWindow do nothing when it is null.
struct SdlBackend::Gl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint texture = 0;
};

SdlBackend::SdlBackend() : gl_(std::make_unique<Gl>()) {}

SdlBackend::~SdlBackend() {
    Close();
}

// Returns true at once when already open. On failure it writes the reason to *error, which must
// not be null, and undoes the steps taken so far, so the window pointer is null again and Open can
// be retried.
bool SdlBackend::Open(std::string* error) {
    if (gl_->window != nullptr)
        return true;  // already open
    // Signals end the saver through its window, not by SDL's own quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Makes the SDL_SetWindowGrab call below take the keyboard as well as the mouse.
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
    // The click that gives the window focus is also delivered as a button event instead of being
    // swallowed.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        *error = std::string("cannot open the display: ") + SDL_GetError();
        return false;
    }
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w < 1 || bounds.h < 1) {
        *error = std::string("cannot read the display's size: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    // These attributes must be set before the window is created. Version 2.1 still has the
    // fixed-function calls (glBegin, glOrtho) that DrawScene uses.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    // At the display's bounds, not a zero size: without a window manager nobody else would
    // make it full screen.
    gl_->window =
        SDL_CreateWindow("QUILLORBAN", bounds.x, bounds.y, bounds.w, bounds.h,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP |
                             SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_SKIP_TASKBAR);
    if (gl_->window == nullptr) {
        *error = std::string("cannot create the window: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    gl_->context = SDL_GL_CreateContext(gl_->window);
    if (gl_->context == nullptr) {
        *error = std::string("cannot start OpenGL: ") + SDL_GetError();
        SDL_DestroyWindow(gl_->window);
        gl_->window = nullptr;
        SDL_Quit();
        return false;
    }
    SDL_GL_MakeCurrent(gl_->window, gl_->context);
    // Must follow the context's creation, since only then are the driver modules loaded and there
    // to be found.
    PinOpenGlDrivers();
    // Applies to the current context, hence after SDL_GL_MakeCurrent; swaps then wait for the
    // display's refresh.
    SDL_GL_SetSwapInterval(1);
    // The cap limits the reported size, not the window: DrawScene stretches whatever picture it
    // gets over the whole drawable area.
    width_ = std::min(bounds.w, kMaxWindowSize);
    height_ = std::min(bounds.h, kMaxWindowSize);

    glGenTextures(1, &gl_->texture);
    glBindTexture(GL_TEXTURE_2D, gl_->texture);
    // The default minifying filter needs mipmaps, which are never uploaded; without this line the
    // texture would be incomplete and not drawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);

    SDL_ShowCursor(SDL_DISABLE);
    cursorVisible_ = false;
    SDL_RaiseWindow(gl_->window);
    SDL_SetWindowInputFocus(gl_->window);
    SDL_SetWindowGrab(gl_->window, SDL_TRUE);

    // Where the pointer rests at the start is the first position the saver sees, so a
    // movement is measured from there whether or not the system reports it on its own.
    int pointerX = 0, pointerY = 0, windowX = 0, windowY = 0;
    SDL_GetGlobalMouseState(&pointerX, &pointerY);
    SDL_GetWindowPosition(gl_->window, &windowX, &windowY);
    // Made relative to the window, like the coordinates of SDL's motion events: a pointer at 700
    // with the window at 100 gives 600.
    startPointer_ = MAKELPARAM(pointerX - windowX, pointerY - windowY);
    startPointerPending_ = true;

    view_ = std::make_unique<ImGuiDialogView>(*this, gl_->window, gl_->context, height_);
    InstallDialogView(view_.get());

    // Cleared before the handlers are installed, so a signal that reaches them is not wiped out.
    g_terminate.store(false);
    std::signal(SIGINT, &OnTerminationSignal);
    std::signal(SIGTERM, &OnTerminationSignal);
    Render(false);
    return true;
}

// The order matters: the view is uninstalled before it is destroyed, so the dialog service keeps
// no dangling pointer, and the view and the texture go while the OpenGL context still exists. A
// second call returns at once, so the destructor may follow an explicit Close.
void SdlBackend::Close() {
    if (gl_->window == nullptr)
        return;
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    // Another view installed in the meantime is left in place.
    if (CurrentDialogView() == view_.get())
        InstallDialogView(nullptr);
    view_.reset();
    if (audioDevice_ != 0) {
        SDL_CloseAudioDevice(audioDevice_);
        audioDevice_ = 0;
    }
    glDeleteTextures(1, &gl_->texture);
    SDL_GL_DeleteContext(gl_->context);
    SDL_DestroyWindow(gl_->window);
    gl_->window = nullptr;
    gl_->context = nullptr;
    SDL_Quit();
}

// Counts from SDL's start, not from a calendar date; deadlines given to WaitForInput must be on
// this clock.
uint64_t SdlBackend::NowMilliseconds() {
    return SDL_GetTicks64();
}

int64_t SdlBackend::NowSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

// Reads the flag without clearing it. Once WaitForInput has taken the request, this is false
// again.
bool SdlBackend::TerminationRequested() {
    return g_terminate.load();
}

void SdlBackend::RunIdleHook() {
    if (idleHook_)
        idleHook_();
}

// True only for a text event that directly follows a key press Translate took. Each call clears
// the mark, so after key 'a' the text "a" is dropped, but with a mouse movement passed through
// here in between it would not be.
bool SdlBackend::DropsTextOfTakenKey(const void* sdlEvent) {
    const bool text = static_cast<const SDL_Event*>(sdlEvent)->type == SDL_TEXTINPUT;
    const bool drop = text && keyTaken_;
    keyTaken_ = false;
    return drop;
}

// Returns true when *event holds a message to deliver. *event is reset even when the result is
// false, and some events have effects without yielding a message: focus gained is remembered, and
// an exposed window is redrawn.
bool SdlBackend::Translate(const void* sdlEvent, InputEvent* event) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    *event = InputEvent{HWND(), 0, 0, 0};
    if (DropsTextOfTakenKey(sdlEvent))
        return false;
    switch (e.type) {
        case SDL_KEYDOWN: {
            keyTaken_ = true;  // the saver's: what it would type is no one's
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            event->message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
            event->wParam = VirtualKey(e.key.keysym.sym);
            // The low half is a repeat count of 1, the high half SDL's own scancode. Auto-repeated
            // presses are not filtered, so a held key yields further messages.
            event->lParam = MAKELPARAM(1, static_cast<int>(e.key.keysym.scancode));
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
            // Any button other than right or middle, including the extra side buttons, counts as
            // left.
            event->message = e.button.button == SDL_BUTTON_RIGHT    ? WM_RBUTTONDOWN
                             : e.button.button == SDL_BUTTON_MIDDLE ? WM_MBUTTONDOWN
                                                                    : WM_LBUTTONDOWN;
            event->lParam = MAKELPARAM(e.button.x, e.button.y);
            return true;
        case SDL_MOUSEMOTION:
            event->message = WM_MOUSEMOVE;
            event->lParam = MAKELPARAM(e.motion.x, e.motion.y);
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    hadFocus_ = true;
                    return false;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Only a focus the window had counts: without a window manager the first
                    // focus may never come, and that is no deactivation.
                    if (!hadFocus_)
                        return false;
                    hadFocus_ = false;
                    event->message = WM_ACTIVATE;
                    event->wParam = WA_INACTIVE;
                    return true;
                case SDL_WINDOWEVENT_EXPOSED:
                    Render(OpenDialogDepth() > 0);
                    return false;
                default:
                    return false;
            }
        case SDL_QUIT:
            event->message = WM_SYSCOMMAND;
            event->wParam = SC_CLOSE;
            return true;
        default:
            return false;
    }
}

// Returns true with a message, or false when the deadline has passed or a termination was
// requested. A deadline of UINT64_MAX means none.
bool SdlBackend::WaitForInput(uint64_t deadline, InputEvent* event) {
    if (startPointerPending_) {
        startPointerPending_ = false;
        *event = InputEvent{HWND(), WM_MOUSEMOVE, 0, startPointer_};
        return true;
    }
    for (;;) {
        if (g_terminate.load()) {
            // The system (or the user who owns the process) asks it to end: the message loop
            // ends and the host destroys the window. The password guards the keyboard and the
            // mouse, not the process, which a signal could kill outright anyway.
            g_terminate.store(false);
            PostQuitMessage(0);
            return false;
        }
        SDL_Event e;
        // The queue is drained before the deadline is checked, so waiting input is delivered even
        // when the deadline has already passed. Events that yield no message are consumed here.
        while (SDL_PollEvent(&e)) {
            if (Translate(&e, event))
                return true;
        }
        const uint64_t now = NowMilliseconds();
        if (deadline != UINT64_MAX && now >= deadline)
            return false;
        // Runs once per round before sleeping, so it is called repeatedly during a long wait.
        RunIdleHook();
        // The subtraction cannot wrap, as now is below the deadline here. With 70 ms left the wait
        // is 70 ms; with 5000 left it is 100, and the loop comes round again.
        const uint64_t left = deadline == UINT64_MAX ? kMaxWaitMilliseconds : deadline - now;
        const int timeout = static_cast<int>(std::min<uint64_t>(left, kMaxWaitMilliseconds));
        if (SDL_WaitEventTimeout(&e, timeout) && Translate(&e, event))
            return true;
    }
}

// A surface without a view or with an empty one leaves the previous picture in the texture.
void SdlBackend::UploadSurface(SurfaceId surface) {
    SurfaceView view;
    if (!GetWindowSurfaceView(surface, &view) || view.width <= 0 || view.height <= 0)
        return;
    rgb_.resize(static_cast<size_t>(view.width) * static_cast<size_t>(view.height) * 3);
    CopySurfaceToRgb(view, rgb_.data());
    glBindTexture(GL_TEXTURE_2D, gl_->texture);
    // Rows are packed without padding. With the default alignment of 4, a picture 5 pixels wide
    // (15 bytes a row) would be read as 16 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Storage is allocated only when the size changes; otherwise the pixels are replaced in place.
    if (view.width != textureWidth_ || view.height != textureHeight_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, view.width, view.height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     rgb_.data());
        textureWidth_ = view.width;
        textureHeight_ = view.height;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, view.width, view.height, GL_RGB, GL_UNSIGNED_BYTE,
                        rgb_.data());
    }
    haveFrame_ = true;
}

void SdlBackend::PresentWindow(HWND, SurfaceId surface) {
    if (gl_->window == nullptr)
        return;
    UploadSurface(surface);
    ++presents_;
    Render(OpenDialogDepth() > 0);
}

void SdlBackend::Render(bool drawDialogs) {
    if (gl_->window == nullptr)
        return;
    DrawScene(drawDialogs);
    SDL_GL_SwapWindow(gl_->window);
}

// Draws into the back buffer without showing it, so Render and CaptureWindow can share it. The
// window must be open; both callers check that first.
void SdlBackend::DrawScene(bool drawDialogs) {
    int w = 0, h = 0;
    // The drawable size is in pixels and can differ from the window's size on a scaled display.
    SDL_GL_GetDrawableSize(gl_->window, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Until a picture has been uploaded the window stays black.
    if (haveFrame_) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 1.0, 1.0, 0.0, -1.0, 1.0);  // y down, as the surface's rows
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The state is set on every draw rather than once, because the dialog view draws in the
        // same context.
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, gl_->texture);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(0.0f, 0.0f);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(1.0f, 0.0f);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(1.0f, 1.0f);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(0.0f, 1.0f);
        glEnd();
        glDisable(GL_TEXTURE_2D);
    }
    if (drawDialogs && view_)
        view_->RenderLastFrame();
}

// Gives tightly packed RGB rows, top row first, at the drawable size, and also shows the frame.
// Returns false, leaving *rgb alone, when the window is closed or has no area.
bool SdlBackend::CaptureWindow(std::vector<uint8_t>* rgb) {
    if (gl_->window == nullptr)
        return false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(gl_->window, &w, &h);
    if (w <= 0 || h <= 0)
        return false;
    // Drawn into the back buffer and read there, before it is shown.
    DrawScene(OpenDialogDepth() > 0);
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    // Must come after the read, since a swap leaves the back buffer's contents undefined.
    SDL_GL_SwapWindow(gl_->window);
    rgb->resize(bottomUp.size());
    const size_t row = static_cast<size_t>(w) * 3;
    // OpenGL's first row is the bottom one, so the rows are reversed: with h = 3, output row 0
    // comes from row 2.
    for (int y = 0; y < h; ++y)
        std::copy_n(bottomUp.data() + static_cast<size_t>(h - 1 - y) * row, row,
                    rgb->data() + static_cast<size_t>(y) * row);
    return true;
}

// In screen coordinates, with right and bottom one past the last pixel; all zeros when the window
// is closed.
RECT SdlBackend::WindowBounds() const {
    RECT r{0, 0, 0, 0};
    if (gl_->window == nullptr)
        return r;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(gl_->window, &x, &y);
    SDL_GetWindowSize(gl_->window, &w, &h);
    return RECT{x, y, x + w, y + h};
}

bool SdlBackend::DialogControlRect(HWND dialog, int controlId, RECT* rect) const {
    return view_ && view_->ControlRect(dialog, controlId, rect);
}

int SdlBackend::RunMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    return DialogMessageBox(owner, text, caption, type);
}

void SdlBackend::Beep(UINT) {
    // A short 880 Hz tone; no sound device simply means no sound.
    constexpr int kRate = 22050;
    // The device is opened on the first beep and kept until Close. A failed attempt leaves the id
    // at 0, so the next beep tries again.
    if (audioDevice_ == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return;
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        // No format changes are allowed, so SDL converts for the hardware and the tone can always
        // be made as 16-bit mono.
        audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (audioDevice_ == 0)
            return;
        // A newly opened device is paused and would play nothing without this.
        SDL_PauseAudioDevice(audioDevice_, 0);
    }
    // 15 hundredths of a second: 22050 * 15 / 100 = 3307 samples.
    std::vector<int16_t> tone(kRate * 15 / 100);
    // A square wave: i * 1760 / 22050 counts half periods, and odd ones are high. Samples 0 to 12
    // give 0 (low); sample 13 gives 22880 / 22050 = 1 (high).
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = ((i * 880 * 2 / kRate) % 2) ? 6000 : -6000;
    // SDL copies the samples, so the vector may go at once. Beeps in quick succession play one
    // after another.
    SDL_QueueAudio(audioDevice_, tone.data(), static_cast<Uint32>(tone.size() * sizeof(int16_t)));
}

// The cursor shows while either this wish or ForceCursor's holds. Both are stored separately, so
// hiding it here has no visible effect while it is forced, and ending the force restores what was
// last asked for here.
void SdlBackend::SetCursorVisible(bool visible) {
    cursorVisible_ = visible;
    SDL_ShowCursor((visible || cursorForced_) ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::ForceCursor(bool shown) {
    cursorForced_ = shown;
    SDL_ShowCursor((cursorVisible_ || cursorForced_) ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace qb
