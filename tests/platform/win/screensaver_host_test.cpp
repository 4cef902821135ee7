// DefaultSaverProc's ending rules, run headless: which input ends the saver, the end check,
// and the order of the ending.
#include "platform/win/screensaver_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_session.h"

namespace qb {
namespace {

std::vector<UINT> g_seen;

// A saver-like window: a timer on creation, every message to DefaultSaverProc.
LRESULT SaverLikeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before it is handled, so a message sent from inside DefaultSaverProc comes after
    // the one that caused it.
    g_seen.push_back(message);
    if (message == WM_CREATE)
        SetTimer(window, 200, 50, nullptr);
    return DefaultSaverProc(window, message, wParam, lParam);
}

// Clears what the host remembers from an earlier run, such as the first mouse position, before
// starting. The events share one tick and keep their order, so an ending saver stops with ticksRun
// 1, and one that goes on reaches 3.
HeadlessSessionResult RunWithInput(std::vector<InputEvent> events) {
    g_seen.clear();
    ResetScreenSaverHost();
    HeadlessSessionOptions options;
    options.procedure = &SaverLikeProc;
    options.width = 16;
    options.height = 16;
    options.ticks = 3;
    for (const InputEvent& e : events)
        options.input.push_back(ScriptedInput{1, e});
    return RunHeadlessSession(options);
}

// The window stays null because the session creates it later, after these events have been written
// down.
InputEvent Input(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return InputEvent{HWND(), message, wParam, lParam};
}
// MAKELPARAM keeps 16 bits of each coordinate, so -2 travels as 0xFFFE and has to be sign-extended
// by the reader.
InputEvent Move(int x, int y) {
    return Input(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

struct EndCase {
    const char* name;
    std::vector<InputEvent> events;
    bool ends;
};

TEST(DefaultSaverProcTest, WhatEndsTheSaver) {
    // The distance is the sum of both axes, measured from the first position and not the last.
    // (102, 101) is 2 + 1 = 3 from (100, 100) and stays, while (102, 102) is 4 and ends. In the
    // small steps each move adds 2, and the third point is 4 from the first. The close command
    // carries 0x2 in its low four bits, which Windows reserves, so a comparison has to mask them.
    const std::vector<EndCase> cases = {
        {"key", {Input(WM_KEYDOWN, 'A')}, true},
        {"system key", {Input(WM_SYSKEYDOWN, 0x12)}, true},
        {"left button", {Input(WM_LBUTTONDOWN)}, true},
        {"right button", {Input(WM_RBUTTONDOWN)}, true},
        {"middle button", {Input(WM_MBUTTONDOWN)}, true},
        {"deactivated", {Input(WM_ACTIVATE, WA_INACTIVE)}, true},
        {"activated", {Input(WM_ACTIVATE, 1)}, false},
        {"application deactivated", {Input(WM_ACTIVATEAPP, 0)}, true},
        {"application activated", {Input(WM_ACTIVATEAPP, 1)}, false},
        {"screen-save command", {Input(WM_SYSCOMMAND, SC_SCREENSAVE)}, false},
        {"close command", {Input(WM_SYSCOMMAND, SC_CLOSE | 0x2)}, false},
        {"key released", {Input(WM_KEYUP, 'A')}, false},
        {"close request", {Input(WM_CLOSE)}, true},
        {"first move only records", {Move(500, 400)}, false},
        {"3 pixels from the first", {Move(100, 100), Move(102, 101), Move(99, 102)}, false},
        {"4 pixels from the first", {Move(100, 100), Move(102, 102)}, true},
        {"4 pixels the other way", {Move(100, 100), Move(96, 100)}, true},
        {"small steps adding up", {Move(10, 10), Move(11, 11), Move(12, 12)}, true},
        {"negative coordinates", {Move(-2, -2), Move(-4, -4)}, true},
    };
    for (const EndCase& c : cases) {
        const HeadlessSessionResult r = RunWithInput(c.events);
        EXPECT_EQ(r.endedByWindow, c.ends) << c.name;
        EXPECT_EQ(r.ticksRun, c.ends ? 1 : 3) << c.name;
        EXPECT_TRUE(r.cursorVisibleAtEnd) << c.name;
    }
}

TEST(DefaultSaverProcTest, EndingIsDestroyThenQuitAndTheCursorComesBack) {
    HeadlessBackend backend;
    // No session runs here, so the test installs the back end itself and clears queued messages
    // and host state first.
    InstallBackend(&backend);
    DiscardPendingMessages();
    ResetScreenSaverHost();
    g_seen.clear();
    const HWND w = CreateAppWindow("WindowsScreenSaverClass", &SaverLikeProc, 8, 8);
    ASSERT_TRUE(w);
    EXPECT_FALSE(backend.CursorVisible());
    SendMessage(w, WM_KEYDOWN, 'Q', 0);
    EXPECT_FALSE(IsWindow(w));
    // SendMessage returns after the whole ending has run: the window is destroyed while its key
    // message is still being handled.
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_CREATE, WM_KEYDOWN, WM_DESTROY}));
    EXPECT_TRUE(backend.CursorVisible());
    MSG msg{};
    // False stands for WM_QUIT, whose wParam is the exit code.
    EXPECT_FALSE(GetMessage(&msg));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 0u);
    // The back end is a local object and must be uninstalled before it goes out of scope.
    InstallBackend(nullptr);
}

int g_checks = 0;
bool g_allow = false;

TEST(DefaultSaverProcTest, TheEndCheckDecidesAndIsNotAskedTwiceAtOnce) {
    // A check that, like a password prompt, lets more input reach the saver while it runs.
    SetSaverEndCheck([](HWND window) {
        ++g_checks;
        // Without a guard against nested checks, this key would start another check, which would
        // send the key again without end.
        SendMessage(window, WM_KEYDOWN, 'B', 0);
        SendMessage(window, WM_MOUSEMOVE, 0, MAKELPARAM(300, 300));
        return g_allow;
    });
    g_checks = 0;
    g_allow = false;
    HeadlessSessionResult r = RunWithInput({Input(WM_KEYDOWN, 'A')});
    EXPECT_FALSE(r.endedByWindow);
    EXPECT_EQ(g_checks, 1);
    g_checks = 0;
    r = RunWithInput({Input(WM_CLOSE)});  // closing asks too
    EXPECT_FALSE(r.endedByWindow);
    EXPECT_EQ(g_checks, 1);

    // A refused check forgets the first position: the next movement starts afresh.
    g_checks = 0;
    // The second move is 100 from the first and asks once. The third must merely record: measured
    // from (0, 0), or from the (300, 300) sent during the check, it would ask a second time.
    r = RunWithInput({Move(0, 0), Move(50, 50), Move(52, 51)});
    EXPECT_FALSE(r.endedByWindow);
    EXPECT_EQ(g_checks, 1);

    g_checks = 0;
    g_allow = true;
    r = RunWithInput({Input(WM_LBUTTONDOWN)});
    EXPECT_TRUE(r.endedByWindow);
    EXPECT_EQ(g_checks, 1);
    // The check is shared by the whole process, so it is removed before other tests run.
    SetSaverEndCheck(nullptr);
}

// One leading slash or dash is optional, and a single letter in either case must be all that
// follows. Anything else, null included, falls back to the dialog without an owner.
TEST(HostModeTest, TheCommandLineChoosesSaverOrDialog) {
    struct Case {
        const char* argument;
        HostMode mode;
    } cases[] = {
        {"/s", HostMode::Saver},
        {"-S", HostMode::Saver},
        {"s", HostMode::Saver},
        {"/c", HostMode::ConfigureOwned},
        {"-c", HostMode::ConfigureOwned},
        {"C", HostMode::ConfigureOwned},
        {nullptr, HostMode::ConfigureUnowned},
        {"", HostMode::ConfigureUnowned},
        {"/p", HostMode::ConfigureUnowned},
        {"/s ", HostMode::ConfigureUnowned},  // the whole argument, not a prefix
        {"/c:1234", HostMode::ConfigureUnowned},
        {"//s", HostMode::ConfigureUnowned},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostModeFromArgument(c.argument), c.mode) << (c.argument ? c.argument : "(none)");
}

}  // namespace
}  // namespace qb
