// The saver on the desktop back end, in process, on the X display that scripts/xvfb-tests.sh
// starts (QB_DESKTOP_TESTS=1, QB_XVFB_WIDTH and QB_XVFB_HEIGHT give its size). Input is pushed
// as SDL events from the back end's idle hook, on the loop's own thread, so each step waits
// for the state it needs instead of a guessed delay. Without that display the tests skip.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dlg/dialog_view.h"
#include "platform/dlg/password_dialogs.h"
#include "platform/gdi/gdi.h"
#include "platform/headless/headless_session.h"
#include "platform/password/password_hash.h"
#include "platform/profile/profile.h"
#include "platform/sdl/imgui_dialog_view.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/win/screensaver_host.h"
#include "resources/dialogs.h"
#include "resources/strings.h"
#include "saver/frame_driver.h"
#include "saver/shared_strings.h"
#include "tests/support/scratch.h"

namespace qb {
namespace {

// Gives 0 for a variable that is unset or not a number, so a missing screen size fails the
// comparison with the real one.
int EnvNumber(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : 0;
}

// Fills in both the key code and the scan code, as a real key event carries both. SDL copies the
// event into its queue, so the local variable may go out of scope.
void PushKeyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

// The event starts zeroed and one byte less than the field is copied, so the text is always
// terminated; a longer text is cut.
void PushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

// Sends no text event, which suits Enter, Tab, Escape and keys whose character does not matter.
// PushTypingKey is for a key that also types.
void PushKey(SDL_Keycode key) {
    PushKeyEvent(SDL_KEYDOWN, key);
    PushKeyEvent(SDL_KEYUP, key);
}

// A printable key as SDL reports it: the key down, the text it types, the key up.
void PushTypingKey(SDL_Keycode key, const char* text) {
    PushKeyEvent(SDL_KEYDOWN, key);
    PushText(text);
    PushKeyEvent(SDL_KEYUP, key);
}

void PushWindowEvent(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

void PushMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

// Returns 0 when no dialog is open, and the hooks below use that value to wait until a dialog has
// closed.
int TopDialogId() {
    const DialogState* top = TopDialog();
    return top ? top->dialogTemplate->id : 0;
}

// Gives each test a scratch settings directory and a desktop back end that it opens itself. The
// saver, the host, the dialog service and the settings path are state of the whole process, so
// they are reset before and after each test.
class DesktopSaverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("QB_DESKTOP_TESTS") == nullptr)
            GTEST_SKIP() << "needs the X display of scripts/xvfb-tests.sh";
        // A writable array, because mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/qb-desktop-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        // Points the profile functions at the scratch directory before any settings are read, so
        // the tests work on their own control.ini.
        SetWindowsDirectory(directory_);
        InstallDialogTemplates();
        SetHostStringLoader(&LoadString);
        LoadSettingsSection();
        ResetSaverProcess();
        ResetScreenSaverHost();
        SetSaverEndCheck(&CheckSaverPassword);
    }
    void TearDown() override {
        // TearDown also runs after a skip, and an empty directory name tells that SetUp stopped
        // before it changed anything.
        if (directory_.empty())
            return;
        // The hook may refer to locals of a test body that has already ended, so it goes first.
        // The back end is then uninstalled before it is closed, so nothing is left pointing at a
        // closed one.
        backend_.SetIdleHook(nullptr);
        InstallBackend(nullptr);
        backend_.Close();
        SetSaverEndCheck(nullptr);
        ResetSaverProcess();
        ResetScreenSaverHost();
        SetHostStringLoader(nullptr);
        ResetDialogService();
        SetWindowsDirectory("");
        std::filesystem::remove_all(directory_);
    }

    void Setting(const char* key, const char* value) {
        WritePrivateProfileString("ScreenSaver.QUILLORBAN", key, value, "control.ini");
    }
    void Open() {
        std::string error;
        ASSERT_TRUE(backend_.Open(&error)) << error;
        InstallBackend(&backend_);
    }
    // The saver as quillorban /s runs it, with hook called whenever the loop waits; returns
    // the loop's exit status.
    int RunSaver(std::function<void(HWND)> hook) {
        const HWND window = CreateAppWindow("WindowsScreenSaverClass", &SCREENSAVERPROC,
                                            backend_.DisplayWidth(), backend_.DisplayHeight());
        EXPECT_TRUE(window);
        if (!window)
            return -1;
        // The lambda refers to this function's own locals, so the hook has to be cleared again
        // before returning.
        backend_.SetIdleHook([&] { hook(window); });
        ShowAppWindow(window);
        const int status = RunMessageLoop();
        backend_.SetIdleHook(nullptr);
        // The loop must end because the saver destroyed its window, not merely because it stopped.
        EXPECT_FALSE(IsWindow(window));
        return status;
    }
    std::string SettingsFileText() { return test::ReadWholeFile(directory_ + "/control.ini"); }

    std::string directory_;
    SdlBackend backend_;
};

TEST_F(DesktopSaverTest, TheWindowCoversTheScreenAndShowsTheFramesTheHeadlessBackEndComputes) {
    Setting("Ｘ軸回転", "0");  // a still molecule: every frame is the same picture
    Open();
    const int width = backend_.DisplayWidth(), height = backend_.DisplayHeight();
    EXPECT_EQ(width, EnvNumber("QB_XVFB_WIDTH"));
    EXPECT_EQ(height, EnvNumber("QB_XVFB_HEIGHT"));
    const RECT bounds = backend_.WindowBounds();
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right, width);
    EXPECT_EQ(bounds.bottom, height);

    // Taken before the saver starts, so the comparison after the run shows any object it left
    // behind.
    const GdiObjectCounts before = GetGdiObjectCounts();
    std::vector<uint8_t> shown;
    int presentsAtCapture = 0;
    bool cursorHidden = false;
    EXPECT_EQ(RunSaver([&](HWND) {
                  // The hook runs many times. It waits for the fourth frame and then does its work
                  // once, since a filled buffer marks the capture as done. If the capture fails,
                  // the assertion leaves only the hook, and the next call tries again.
                  if (!shown.empty() || backend_.PresentCount() < 4)
                      return;
                  presentsAtCapture = backend_.PresentCount();
                  // Read while the saver runs, because the state after it has ended would say
                  // nothing about the run.
                  cursorHidden = SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE;
                  ASSERT_TRUE(backend_.CaptureWindow(&shown));
                  PushKey(SDLK_q);
              }),
              0);
    EXPECT_TRUE(cursorHidden);
    EXPECT_GE(presentsAtCapture, 4);
    EXPECT_EQ(GetGdiObjectCounts(), before) << "the saver released everything it made";
    // The headless session below needs the desktop back end out of the way, and the saver and host
    // state reset, so that it starts as a fresh process would.
    InstallBackend(nullptr);
    backend_.Close();

    // The same settings on the headless back end.
    ResetSaverProcess();
    ResetScreenSaverHost();
    std::vector<uint8_t> computed;
    HeadlessSessionOptions options;
    options.procedure = &SCREENSAVERPROC;
    options.width = width;
    options.height = height;
    // The molecule stands still, so a frame after two ticks can be compared with the later one
    // captured from the screen. Each tick overwrites the buffer and the last one remains.
    options.ticks = 2;
    options.afterTick = [&](HWND window, int) {
        SurfaceView view;
        if (!GetWindowSurfaceView(GetWindowSurface(window), &view))
            return false;
        // Three bytes a pixel, the layout CaptureWindow delivers too. The cast makes the product a
        // size_t before it can grow past an int.
        computed.resize(static_cast<size_t>(view.width) * view.height * 3);
        CopySurfaceToRgb(view, computed.data());
        return true;
    };
    ASSERT_TRUE(RunHeadlessSession(options).created);
    // Has to hold before the loop, which indexes both buffers with one counter.
    ASSERT_EQ(shown.size(), computed.size());
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        differing += shown[i] != computed[i];
    EXPECT_EQ(differing, 0u);
    size_t lit = 0;
    for (uint8_t v : computed)
        lit += v != 0;
    EXPECT_GT(lit, 1000u) << "the frame shows the molecule, not only the background";
}

TEST_F(DesktopSaverTest, KeysButtonsAndMovementsOfMoreThanThreePixelsEndTheSaver) {
    // The two motion rows show that the distances along both axes are added: 2 + 1 = 3 leaves the
    // saver running, 2 + 2 = 4 ends it, though no single axis moves more than 2 pixels. The focus
    // row gains the focus before losing it, so that there is a focus to lose.
    struct Case {
        const char* name;
        std::function<void(int x, int y)> input;  // from the first position (x, y)
        bool ends;
    } cases[] = {
        {"a key", [](int, int) { PushKey(SDLK_SPACE); }, true},
        {"a button",
         [](int x, int y) {
             SDL_Event e{};
             e.type = SDL_MOUSEBUTTONDOWN;
             e.button.button = SDL_BUTTON_LEFT;
             e.button.x = x;
             e.button.y = y;
             SDL_PushEvent(&e);
         },
         true},
        {"3 pixels", [](int x, int y) { PushMotion(x + 2, y - 1); }, false},
        {"4 pixels", [](int x, int y) { PushMotion(x - 2, y + 2); }, true},
        {"losing the focus",
         [](int, int) {
             PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
             PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
         },
         true},
        {"the window's close request",
         [](int, int) {
             SDL_Event e{};
             e.type = SDL_QUIT;
             SDL_PushEvent(&e);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSaverProcess();
        ResetScreenSaverHost();
        Open();  // each run starts from where the pointer rests
        int px = 0, py = 0;
        // Motion is measured from where the pointer really is, so the input functions get this
        // position and not a fixed one.
        SDL_GetGlobalMouseState(&px, &py);
        int phase = 0;
        uint32_t sentAt = 0;
        // Stays true unless the time limit below runs out, so a row that must not end the saver
        // expects false here.
        bool endedByInput = true;
        EXPECT_EQ(RunSaver([&](HWND) {
                      // Phase 0 waits until the saver has drawn before the input is sent, and
                      // phase 1 gives that input 300 ms to take effect. After that Escape ends the
                      // run, so a row that is ignored does not hang the test. Phase 2 keeps the
                      // key from being pushed again.
                      if (phase == 0 && backend_.PresentCount() > 1) {
                          c.input(px, py);
                          sentAt = SDL_GetTicks();
                          phase = 1;
                      } else if (phase == 1 && SDL_GetTicks() - sentAt > 300) {
                          endedByInput = false;  // still running: end it another way
                          PushKey(SDLK_ESCAPE);
                          phase = 2;
                      }
                  }),
                  0);
        EXPECT_EQ(endedByInput, c.ends);
        // The next row opens the back end anew, so this one has to be uninstalled and closed
        // first.
        InstallBackend(nullptr);
        backend_.Close();
    }
}

TEST_F(DesktopSaverTest, APasswordSetInItsDialogIsAskedForAndOnlyTheRightOneEndsTheSaver) {
    Open();
    // Dialog 2000 on the desktop, typed into as a person would.
    int step = 0;
    backend_.SetIdleHook([&] {
        // DialogBox does not return until the dialog closes, so the typing has to come from the
        // idle hook. Tab moves from the first entry to the second, Enter confirms, and the step
        // counter lets it happen once.
        if (step == 0 && TopDialogId() == DlgChangePassword) {
            PushText("right");
            PushKey(SDLK_TAB);
            PushText("right");
            PushKey(SDLK_RETURN);
            step = 1;
        }
    });
    EXPECT_EQ(DialogBox(DlgChangePassword, HWND(), &DLGCHANGEPASSWORD), TRUE);
    backend_.SetIdleHook(nullptr);
    const std::string file = SettingsFileText();
    // The settings file must hold the Argon2id hash in its encoded text form and nowhere the
    // password itself.
    EXPECT_NE(file.find("パスワード=$argon2id$v=19$"), std::string::npos) << file;
    EXPECT_EQ(file.find("right"), std::string::npos);
    // Switched on only now that a password is stored for the prompt to check.
    Setting("PWProtected", "1");

    // The hook only records here; the expectations follow after the loop, when the whole course is
    // known.
    struct Seen {
        int prompts = 0, notices = 0;
        int presentsBehindPrompt = 0;
        bool editWhite = false;
    } seen;
    int phase = 0, presentsAtPrompt = 0;
    uint32_t since = 0;
    RECT edit{};
    const int status = RunSaver([&](HWND) {
        const int top = TopDialogId();
        const uint32_t now = SDL_GetTicks();
        // Each phase waits for a state, pushes its input once and moves on, because the hook runs
        // again and again while the state lasts. The normal course goes from 0 to 7; phases 8 and
        // 9 are reached only after a refusal and are there to end the run.
        switch (phase) {
            case 0:  // the saver runs: a key asks for the password (its "a" goes nowhere)
                if (backend_.PresentCount() > 2) {
                    PushTypingKey(SDLK_a, "a");
                    phase = 1;
                }
                break;
            case 1:  // the prompt is up: let the saver draw behind it for a while
                if (top == DlgGetPassword) {
                    ++seen.prompts;
                    presentsAtPrompt = backend_.PresentCount();
                    since = now;
                    phase = 2;
                }
                break;
            case 2:
                // The difference of the two frame counts after this pause shows whether the saver
                // kept drawing while the prompt was open.
                if (now - since > 400) {
                    seen.presentsBehindPrompt = backend_.PresentCount() - presentsAtPrompt;
                    std::vector<uint8_t> rgb;
                    if (backend_.DialogControlRect(TopDialog()->window, IdPasswordEntry, &edit) &&
                        backend_.CaptureWindow(&rgb)) {
                        const int x = (edit.left + edit.right) / 2 + 20;
                        const int y = (edit.top + edit.bottom) / 2;
                        // Offset of the pixel in a picture of three bytes a pixel without row
                        // padding: on a screen 800 wide, (5, 10) lies at (10 * 800 + 5) * 3 =
                        // 24015.
                        const size_t at =
                            (static_cast<size_t>(y) * backend_.DisplayWidth() + x) * 3;
                        seen.editWhite = rgb[at] == 255 && rgb[at + 1] == 255 && rgb[at + 2] == 255;
                    }
                    PushText("wrong");
                    PushKey(SDLK_RETURN);
                    phase = 3;
                }
                break;
            case 3:  // the notice; Enter closes it and the saver goes on
                if (top == DlgInvalidPassword) {
                    ++seen.notices;
                    PushKey(SDLK_RETURN);
                    phase = 4;
                }
                break;
            case 4:
                // The notice has to be gone before the pause starts, or the next key would go to
                // the notice instead of the saver.
                if (top == 0) {
                    since = now;
                    phase = 5;
                }
                break;
            case 5:
                if (now - since > 200) {
                    // A second key must bring the prompt up again: one wrong try neither ends the
                    // saver nor turns protection off.
                    PushTypingKey(SDLK_b, "b");
                    phase = 6;
                }
                break;
            case 6:
                if (top == DlgGetPassword) {
                    ++seen.prompts;
                    PushText("right");
                    PushKey(SDLK_RETURN);
                    phase = 7;
                }
                break;
            case 7:  // the right password ends the saver; a refusal here is a failure
                if (top == DlgInvalidPassword) {
                    ADD_FAILURE() << "the right password was refused";
                    // Without this a refused password would leave the saver running for ever. The
                    // failure is already recorded, so protection is dropped to let a plain key end
                    // it.
                    Setting("PWProtected", "0");
                    PushKey(SDLK_RETURN);
                    phase = 8;
                }
                break;
            case 8:  // protection off: a key ends the saver
                if (top == 0) {
                    PushKey(SDLK_c);
                    phase = 9;
                }
                break;
            default:
                break;
        }
    });
    EXPECT_EQ(status, 0);
    // Phase 7 is where the right password has been sent and accepted. A lower value means the
    // saver ended too early, a higher one that the password was refused.
    EXPECT_EQ(phase, 7);
    // One prompt for the wrong password and one for the right one, with a single notice between
    // them.
    EXPECT_EQ(seen.prompts, 2);
    EXPECT_EQ(seen.notices, 1);
    EXPECT_GE(seen.presentsBehindPrompt, 4) << "frames go on behind the prompt";
    EXPECT_TRUE(seen.editWhite) << "the prompt is drawn over the saver";
}

TEST_F(DesktopSaverTest, EveryLabelOfOneLineFitsItsRectangleInTheDialogsFont) {
    Open();
    const ImGuiDialogView* view = backend_.Dialogs();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->HasJapaneseFont());
    // The letters may be a little smaller than the dialog units, never larger.
    EXPECT_LE(view->FontPixels(), view->BasePixels());
    EXPECT_GE(view->FontPixels(), view->BasePixels() - 2);
    int count = 0;
    const DialogTemplate* templates = InstalledDialogTemplates(&count);
    // Has to hold before the loops, so that no installed template goes unmeasured.
    ASSERT_EQ(count, DialogTemplateCount);
    int measured = 0;
    for (int t = 0; t < count; ++t) {
        for (int i = 0; i < templates[t].itemCount; ++i) {
            const DialogItemTemplate& item = templates[t].items[i];
            // Items without text have nothing to measure and must not add to the count.
            if (item.text == nullptr || item.text[0] == '\0')
                continue;
            ++measured;
            EXPECT_TRUE(view->LabelFits(item)) << templates[t].id << ": " << item.text;
        }
    }
    // Guards against passing for want of labels, for example if the templates were installed
    // without their texts.
    EXPECT_GT(measured, 40);
}

// Shared with the window procedures below, which are plain functions and can capture nothing. Each
// test that uses the tick count sets it to 0 before it makes its window.
int g_ticks = 0;
int g_answer = 0;
int g_ticksDuringBox = 0;

// Shows the message box on its third tick, as a failing sprite build does on the first.
LRESULT BoxOnThirdTickProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE)
        SetTimer(window, 1, 20, nullptr);
    // The count goes up only on timer messages, because && stops at the first false part.
    // MessageBox waits while the timer calls this procedure again, and those ticks, being past 3,
    // go to the default procedure instead of opening another box.
    if (message == WM_TIMER && ++g_ticks == 3) {
        MessageBeep(0);
        g_answer = MessageBox(window, "Too Many Atom Types !", nullptr, MB_OK);
        // The ticks counted while the box was up: if it closes when the count is 9, that makes 6.
        g_ticksDuringBox = g_ticks - 3;
        DestroyWindow(window);
        return 0;
    }
    return DefaultSaverProc(window, message, wParam, lParam);
}

TEST_F(DesktopSaverTest, TheMessageBoxIsShownWhileTheTimerKeepsTicking) {
    Open();
    g_ticks = 0;
    bool pressed = false;
    int buttons = 0;
    backend_.SetIdleHook([&] {
        const DialogState* top = TopDialog();
        // Tick 8 is five past the one that opened the box, so Enter is held back until the ticks
        // the test asks for have passed.
        if (pressed || top == nullptr || g_ticks < 8)
            return;
        // Counts the buttons just before the key is sent, since the box and its controls are gone
        // afterwards. MB_OK must give exactly one.
        for (const ControlState& c : top->controls)
            buttons += c.item->kind == ControlKind::DefPushButton ||
                       c.item->kind == ControlKind::PushButton;
        PushKey(SDLK_RETURN);
        pressed = true;
    });
    const HWND window = CreateAppWindow("Box", &BoxOnThirdTickProc, backend_.DisplayWidth(),
                                        backend_.DisplayHeight());
    ASSERT_TRUE(window);
    ShowAppWindow(window);
    EXPECT_EQ(RunMessageLoop(), 0);
    EXPECT_EQ(g_answer, IDOK);
    EXPECT_EQ(buttons, 1);
    EXPECT_GE(g_ticksDuringBox, 5);
}

// A saver whose ticks take longer than its timer's interval; on the third tick it is given a
// key, as a user would press one while it draws.
LRESULT SlowTicksProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE)
        SetTimer(window, 1, 10, nullptr);
    if (message == WM_TIMER) {
        // A tick takes 30 ms and the timer is due every 10, so another tick is already waiting
        // when this one returns. A loop that served the timer first each time would never get to
        // the key.
        SDL_Delay(30);
        if (++g_ticks == 3)
            PushKey(SDLK_k);
        // Limits a failing run to about 100 ticks of 30 ms, some three seconds.
        if (g_ticks > 100)  // the key never came through: end, so the test can say so
            DestroyWindow(window);
        return 0;
    }
    return DefaultSaverProc(window, message, wParam, lParam);
}

TEST_F(DesktopSaverTest, KeysReachASaverWhoseFramesAreSlowerThanItsTimer) {
    Open();
    g_ticks = 0;
    const HWND window =
        CreateAppWindow("Slow", &SlowTicksProc, backend_.DisplayWidth(), backend_.DisplayHeight());
    ASSERT_TRUE(window);
    ShowAppWindow(window);
    EXPECT_EQ(RunMessageLoop(), 0);
    EXPECT_FALSE(IsWindow(window));
    // The key is pushed during tick 3, so ending by tick 5 leaves room for two more ticks at most
    // before it is handled.
    EXPECT_LE(g_ticks, 5) << "the key waited behind the timer";
}

TEST_F(DesktopSaverTest, TerminationEndsAProtectedSaverInOrderWithoutAskingForThePassword) {
    std::string hash;
    ASSERT_TRUE(HashPassword("right", &hash));
    // The hash goes into the section "ScreenSaver", not the saver's own section that Setting
    // writes to.
    WritePrivateProfileString("ScreenSaver", "パスワード", hash.c_str(), "control.ini");
    Setting("PWProtected", "1");
    Open();
    const GdiObjectCounts before = GetGdiObjectCounts();
    const HWND window = CreateAppWindow("WindowsScreenSaverClass", &SCREENSAVERPROC,
                                        backend_.DisplayWidth(), backend_.DisplayHeight());
    ASSERT_TRUE(window);
    // The hook raises the signal once, after the saver has drawn. If the prompt appears after all,
    // Escape dismisses it and, once it has closed, a plain key ends the saver, so a failure cannot
    // hang the loop.
    bool raised = false, asked = false;
    backend_.SetIdleHook([&] {
        if (TopDialog() != nullptr && !asked) {
            // Asked after all: a failure; without protection a key ends the saver instead.
            asked = true;
            Setting("PWProtected", "0");
            PushKey(SDLK_ESCAPE);
        } else if (asked && TopDialog() == nullptr) {
            PushKey(SDLK_q);
        }
        if (!raised && backend_.PresentCount() > 2) {
            // The handler runs within this call, on the loop's own thread, so the signal arrives
            // while the loop is idle and never in the middle of a frame.
            std::raise(SIGTERM);
            raised = true;
        }
    });
    ShowAppWindow(window);
    // Termination must end the loop with the same status 0 as an ordinary end.
    EXPECT_EQ(RunMessageLoop(), 0);
    backend_.SetIdleHook(nullptr);
    EXPECT_TRUE(raised);
    EXPECT_FALSE(asked);
    // As the host does after its loop: the window goes, and with it all the saver made.
    if (IsWindow(window))
        DestroyWindow(window);
    EXPECT_EQ(GetGdiObjectCounts(), before);
}

}  // namespace
}  // namespace qb
