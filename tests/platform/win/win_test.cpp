// The window service on the headless back end: message order, timers, modal boxes,
// destruction, device contexts and the trace of its drawing calls.
#include "platform/win/win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"

namespace qb {
namespace {

struct Seen {
    UINT message;
    WPARAM wParam;
    uint32_t tick;  // GetTickCount when it arrived
    bool modal;     // InModalLoop() then
};

std::vector<Seen> g_seen;
// What the test procedure does on its WM_TIMER and WM_CREATE, set per test.
LRESULT (*g_onTimer)(HWND) = nullptr;
// Zero accepts the window, and -1 makes its creation fail.
LRESULT g_createResult = 0;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before the handler runs, so the tick is the time of arrival even if the handler
    // moves the clock, and nested messages come after their cause. A handler can thus recognise
    // the first message by a size of 1.
    g_seen.push_back(Seen{message, wParam, GetTickCount(), InModalLoop()});
    if (message == WM_CREATE)
        return g_createResult;
    if (message == WM_TIMER && g_onTimer != nullptr)
        return g_onTimer(window);
    return DefWindowProc(window, message, wParam, lParam);
}

std::vector<UINT> MessagesSeen() {
    std::vector<UINT> out;
    for (const Seen& s : g_seen)
        out.push_back(s.message);
    return out;
}

class WindowServiceTest : public ::testing::Test {
  protected:
    // The recording, the handlers and the message queue are shared by the whole process, so each
    // is reset here. A quit request or posted message left by an earlier test would otherwise
    // reach this one.
    void SetUp() override {
        g_seen.clear();
        g_onTimer = nullptr;
        g_createResult = 0;
        SetDisplay(DisplayConfig{});
        InstallBackend(&backend);
        DiscardPendingMessages();
    }
    // Windows go first, while the back end is still installed. Their destruction may leave
    // messages, which are dropped next, and the back end is uninstalled before the fixture that
    // owns it is destroyed.
    void TearDown() override {
        for (HWND w : windows) {
            // Some tests destroy their own windows, and a failed Create stores a null handle. Both
            // are skipped here.
            if (IsWindow(w))
                DestroyWindow(w);
        }
        DiscardPendingMessages();
        InstallBackend(nullptr);
    }
    HWND Create(int width = 32, int height = 16) {
        const HWND w = CreateAppWindow("Test", &RecordingProc, width, height);
        windows.push_back(w);
        return w;
    }
    // Runs the loop until `count` messages have been dispatched or GetMessage gives up.
    int Pump(int count) {
        MSG msg{};
        int n = 0;
        // The count is tested first. One more GetMessage could move the virtual clock on and take
        // a message that the test still wants to see.
        while (n < count && GetMessage(&msg)) {
            DispatchMessage(&msg);
            ++n;
        }
        return n;
    }
    // 1000 is the starting value of GetClockSeconds. GetTickCount starts at 0 regardless, which is
    // why a 50 ms timer first fires at tick 50.
    HeadlessBackend backend{1000};
    std::vector<HWND> windows;
};

TEST_F(WindowServiceTest, CreateSendsCreateAndKeepsTheClientSize) {
    const HWND w = Create(640, 480);
    ASSERT_TRUE(w);
    EXPECT_EQ(MessagesSeen(), std::vector<UINT>{WM_CREATE});
    // Starts at -1 so that the zeros for left and top must really have been written.
    RECT r{-1, -1, -1, -1};
    ASSERT_TRUE(GetClientRect(w, &r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);
    char name[8];
    // Returns the length without the terminator.
    EXPECT_EQ(GetClassName(w, name, sizeof name), 4);
    EXPECT_STREQ(name, "Test");
}

TEST_F(WindowServiceTest, RejectsSizesOutsideTheLimits) {
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{0, 10}, {10, 0}, {-5, 10}, {kMaxWindowSize + 1, 10}}) {
        EXPECT_FALSE(CreateAppWindow("Test", &RecordingProc, width, height))
            << width << "x" << height;
    }
    EXPECT_FALSE(CreateAppWindow("Test", nullptr, 10, 10));
    // A refused size or a null procedure is caught before any message is sent, so no WM_CREATE
    // arrives.
    EXPECT_TRUE(g_seen.empty());
}

// The window already exists when WM_CREATE is answered, so it still gets WM_DESTROY, and the
// caller receives a null handle.
TEST_F(WindowServiceTest, CreateAnsweredWithMinusOneDestroysTheWindow) {
    g_createResult = -1;
    EXPECT_FALSE(Create());
    EXPECT_EQ(MessagesSeen(), (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
}

TEST_F(WindowServiceTest, SendIsImmediatePostIsQueuedInOrderBeforeTimers) {
    const HWND w = Create();
    ASSERT_NE(SetTimer(w, 7, 50, nullptr), 0u);
    g_seen.clear();
    ASSERT_TRUE(PostMessage(w, WM_USER + 1, 0, 0));
    ASSERT_TRUE(PostMessage(w, WM_USER + 2, 0, 0));
    // Calls the procedure directly, passing the two messages already queued.
    EXPECT_EQ(SendMessage(w, WM_USER + 3, 0, 0), 0);
    EXPECT_EQ(MessagesSeen(), std::vector<UINT>{WM_USER + 3});
    // The posted messages need no waiting. With the queue empty, the third GetMessage moves the
    // clock to 50 and delivers the timer, whose id arrives in wParam.
    EXPECT_EQ(Pump(3), 3);
    EXPECT_EQ(MessagesSeen(), (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2, WM_TIMER}));
    EXPECT_EQ(g_seen.back().wParam, 7u);
}

// GetMessage moves the virtual clock to the next deadline instead of sleeping, so the tick values
// are exact and can be compared for equality.
TEST_F(WindowServiceTest, TicksComeOnePerIntervalOnTheVirtualClock) {
    const HWND w = Create();
    ASSERT_EQ(SetTimer(w, 200, 50, nullptr), 200u);
    g_seen.clear();
    EXPECT_EQ(Pump(4), 4);
    std::vector<uint32_t> ticks;
    for (const Seen& s : g_seen)
        ticks.push_back(s.tick);
    EXPECT_EQ(ticks, (std::vector<uint32_t>{50, 100, 150, 200}));
    EXPECT_EQ(GetClockSeconds(), 1000);  // 200 ms are not yet a second
}

TEST_F(WindowServiceTest, ASlowFrameDelaysTheNextTickInsteadOfQueueingABacklog) {
    const HWND w = Create();
    ASSERT_NE(SetTimer(w, 1, 50, nullptr), 0u);
    // A lambda that becomes a plain function pointer cannot capture, so it reaches the back end
    // through this static pointer.
    static HeadlessBackend* clock;
    clock = &backend;
    g_onTimer = [](HWND) -> LRESULT {
        if (g_seen.size() == 1)  // the first tick takes as long as five intervals
            clock->AdvanceClock(250);
        return 0;
    };
    g_seen.clear();
    MSG msg{};
    // Arrives at 50, and its handler then moves the clock by 250 to 300.
    ASSERT_TRUE(GetMessage(&msg));
    DispatchMessage(&msg);
    // 300 ms now: five intervals have passed, but only one WM_TIMER is pending.
    ASSERT_TRUE(PeekMessage(&msg));
    EXPECT_EQ(msg.message, WM_TIMER);
    DispatchMessage(&msg);
    // PeekMessage does not move the clock. Since the late tick was delivered at 300, the next is
    // due at 350, and it takes the GetMessage inside Pump to get there.
    EXPECT_FALSE(PeekMessage(&msg));
    EXPECT_EQ(Pump(1), 1);
    std::vector<uint32_t> ticks;
    for (const Seen& s : g_seen)
        ticks.push_back(s.tick);
    EXPECT_EQ(ticks, (std::vector<uint32_t>{50, 300, 350}));
}

TEST_F(WindowServiceTest, SetTimerChoices) {
    const HWND w = Create();
    EXPECT_EQ(SetTimer(HWND(), 1, 50, nullptr), 0u);        // no window
    EXPECT_EQ(SetTimer(HWND(999999), 1, 50, nullptr), 0u);  // stale handle
    EXPECT_EQ(SetTimer(w, 0, 50, nullptr), 0u);             // id 0
    int callback = 0;
    EXPECT_EQ(SetTimer(w, 1, 50, &callback), 0u);  // callback form
    // UINT64_MAX means that no timer is running, so none of the refused calls left one behind.
    EXPECT_EQ(NextTimerDeadline(), UINT64_MAX);

    ASSERT_EQ(SetTimer(w, 3, 0, nullptr), 3u);  // 0 ms runs at the minimum interval
    // The clock still stands at 0, so a deadline equals its interval. That also shows that the
    // restart replaced the first timer: its earlier deadline would otherwise still come first.
    EXPECT_EQ(NextTimerDeadline(), kMinTimerInterval);
    ASSERT_EQ(SetTimer(w, 3, 80, nullptr), 3u);  // the same id restarts with the new interval
    EXPECT_EQ(NextTimerDeadline(), 80u);
    EXPECT_TRUE(KillTimer(w, 3));
    EXPECT_FALSE(KillTimer(w, 3));
    EXPECT_EQ(NextTimerDeadline(), UINT64_MAX);
}

TEST_F(WindowServiceTest, GetMessageGivesUpWhenNothingCanArrive) {
    Create();
    MSG msg{};
    EXPECT_FALSE(GetMessage(&msg));  // no timer, no input: returns instead of hanging
    EXPECT_EQ(msg.message, WM_QUIT);
}

// WM_QUIT ends the loop without being dispatched, so the procedure sees just the posted message,
// and the loop returns the 5 given to PostQuitMessage.
TEST_F(WindowServiceTest, QuitEndsTheLoopWithItsCodeAfterPostedMessages) {
    const HWND w = Create();
    g_seen.clear();
    PostMessage(w, WM_USER, 0, 0);
    PostQuitMessage(5);
    EXPECT_EQ(RunMessageLoop(), 5);
    EXPECT_EQ(MessagesSeen(), std::vector<UINT>{WM_USER});
}

TEST_F(WindowServiceTest, InputGoesToItsWindowAndComesBeforeATickDueAtTheSameTime) {
    const HWND first = Create();
    const HWND second = Create();
    ASSERT_NE(SetTimer(first, 1, 50, nullptr), 0u);
    backend.QueueInputAt(50, InputEvent{HWND(), WM_KEYDOWN, 65, 0});  // null: newest window
    // Queued after the key press but due earlier, so delivery has to follow the time and not the
    // order of the calls.
    backend.QueueInputAt(10, InputEvent{first, WM_LBUTTONDOWN, 0, 0});
    g_seen.clear();
    MSG msg{};
    std::vector<std::pair<UINT, uint32_t>> got;  // message, window handle value
    // Nothing is dispatched, so this checks the addressing alone. At 50 both the key and the timer
    // are due, and the key comes first.
    for (int i = 0; i < 3 && GetMessage(&msg); ++i)
        got.emplace_back(msg.message, msg.hwnd.value);
    EXPECT_EQ(got, (std::vector<std::pair<UINT, uint32_t>>{{WM_LBUTTONDOWN, first.value},
                                                           {WM_KEYDOWN, second.value},
                                                           {WM_TIMER, first.value}}));
}

// The first tick opens a box whose scripted user lets two ticks through before answering.
TEST_F(WindowServiceTest, MessageBoxKeepsDispatchingTicksWhileOpen) {
    const HWND w = Create();
    ASSERT_NE(SetTimer(w, 200, 50, nullptr), 0u);
    backend.QueueBoxAnswer(HeadlessBoxAnswer{2, IDCANCEL});
    // Static because the lambda below has to be a plain function pointer and cannot capture a
    // local.
    static int answer;
    answer = 0;
    g_onTimer = [](HWND window) -> LRESULT {
        if (g_seen.size() == 1)  // only the outermost first tick opens the box
            answer = MessageBox(window, "Too Many Atom Types !", nullptr, MB_OK);
        return 0;
    };
    g_seen.clear();
    // Two dispatches produce four ticks. The one at 50 opens the box, whose own loop delivers 100
    // and 150 before it is answered, and the outer loop then delivers 200.
    EXPECT_EQ(Pump(2), 2);
    // The scripted answer comes back as it is, although an MB_OK box has no cancel button.
    EXPECT_EQ(answer, IDCANCEL);
    ASSERT_EQ(g_seen.size(), 4u);
    const std::vector<std::pair<uint32_t, bool>> expected{
        {50, false}, {100, true}, {150, true}, {200, false}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(g_seen[i].message, WM_TIMER);
        EXPECT_EQ(g_seen[i].tick, expected[i].first) << i;
        EXPECT_EQ(g_seen[i].modal, expected[i].second) << i;
    }
    EXPECT_FALSE(InModalLoop());
    ASSERT_EQ(backend.Boxes().size(), 1u);
    const HeadlessBox& box = backend.Boxes()[0];
    EXPECT_EQ(box.owner, w);
    EXPECT_EQ(box.text, "Too Many Atom Types !");
    // A null caption is recorded as missing, which keeps it apart from an empty one.
    EXPECT_FALSE(box.hasCaption);
    EXPECT_EQ(box.type, MB_OK);
    EXPECT_EQ(box.ticksWhileOpen, 2);
}

// The scripted user would wait for five ticks and answer IDOK. The first tick inside the box
// destroys the owner, so the box closes at once with IDCANCEL and a count of one.
TEST_F(WindowServiceTest, ABoxEndsWhenATickInsideDestroysItsOwner) {
    const HWND w = Create();
    ASSERT_NE(SetTimer(w, 1, 50, nullptr), 0u);
    backend.QueueBoxAnswer(HeadlessBoxAnswer{5, IDOK});
    static int answer;
    answer = 0;
    g_onTimer = [](HWND window) -> LRESULT {
        if (g_seen.size() == 1)
            answer = MessageBox(window, "x", "y", MB_OK);
        else
            DestroyWindow(window);
        return 0;
    };
    g_seen.clear();
    EXPECT_EQ(Pump(1), 1);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(backend.Boxes()[0].ticksWhileOpen, 1);
}

TEST_F(WindowServiceTest, DestroyWindowEndsEverythingOfTheWindow) {
    const HWND w = Create();
    ASSERT_NE(SetTimer(w, 1, 50, nullptr), 0u);
    // Left open on purpose: the count of zero further down shows that destroying the window also
    // frees its device contexts.
    const HDC forgotten = GetDC(w);  // never released by its procedure
    ASSERT_TRUE(forgotten);
    PostMessage(w, WM_USER, 0, 0);
    g_seen.clear();
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_EQ(MessagesSeen(), std::vector<UINT>{WM_DESTROY});
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_EQ(NextTimerDeadline(), UINT64_MAX);
    EXPECT_EQ(GetWindowSurface(w), 0u);
    EXPECT_EQ(GetGdiObjectCounts().dcs, 0);
    // A message to a destroyed window returns 0 without reaching the procedure, and posting to it
    // fails.
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
    MSG msg{};
    EXPECT_FALSE(PeekMessage(&msg));  // the message posted before was dropped
    EXPECT_EQ(MessagesSeen(), std::vector<UINT>{WM_DESTROY});

    const HWND next = Create();
    EXPECT_NE(next.value, w.value);  // handles are never reused
}

TEST_F(WindowServiceTest, DestroyWindowDuringDestroyIsRefused) {
    static BOOL inner;
    // Starts as TRUE, so it can end as FALSE only if the nested call ran and was refused.
    inner = TRUE;
    const HWND w = CreateAppWindow(
        "Test",
        [](HWND window, UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message == WM_DESTROY)
                inner = DestroyWindow(window);
            return 0;
        },
        8, 8);
    ASSERT_TRUE(w);
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(inner);
}

TEST_F(WindowServiceTest, EraseOnFirstShowAndPresentAfterBlockTransfers) {
    static int erases;
    erases = 0;
    const HWND w = CreateAppWindow(
        "Test",
        [](HWND window, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
            // wParam carries the device context to erase with, so the handler neither gets nor
            // releases one.
            if (message == WM_ERASEBKGND) {
                ++erases;
                RECT r;
                GetClientRect(window, &r);
                HBRUSH white = HBRUSH::From(GetStockObject(WHITE_BRUSH));
                FillRect(HDC(static_cast<uint32_t>(wParam)), &r, white);
            }
            return 0;
        },
        4, 3);
    windows.push_back(w);
    ASSERT_TRUE(w);
    EXPECT_TRUE(ShowAppWindow(w));
    EXPECT_TRUE(ShowAppWindow(w));
    // The second show finds the window already visible: it neither erases nor presents again.
    EXPECT_EQ(erases, 1);
    EXPECT_EQ(backend.PresentCount(), 1);
    SurfaceView view;
    ASSERT_TRUE(GetWindowSurfaceView(GetWindowSurface(w), &view));
    // The mask leaves the 24 colour bits, so the top byte of the pixel does not matter.
    EXPECT_EQ(RawToRgb(static_cast<const uint32_t*>(view.pixels)[0]) & 0xFFFFFFu, 0xFFFFFFu);

    const HDC dc = GetDC(w);
    PatBlt(dc, 0, 0, 4, 3, BLACKNESS);
    // The transfer itself presents the window, with no message loop or release in between.
    EXPECT_EQ(backend.PresentCount(), 2);
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    EXPECT_EQ(ReleaseDC(w, dc), 0);  // already released
}

TEST_F(WindowServiceTest, DrawingCallsOfTheServiceAreTraced) {
    const HWND w = Create();
    const HWND other = Create();
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    // Set after both windows exist, so their creation does not appear in the expected text.
    SetGdiTrace(sink);
    const HDC dc = GetDC(w);
    // The call fails, yet the trace must hold it with both handles, as its second expected line
    // shows.
    EXPECT_EQ(ReleaseDC(other, dc), 0);  // not a DC of that window
    ReleaseDC(w, dc);
    MessageBeep(0);
    MessageBox(w, "Too Many Atom Types !", nullptr, MB_OK);
    // The quotes, the line break and the backslash are written as escapes, which keeps one call on
    // one line. The empty caption appears as "", while the null one above is NULL.
    MessageBox(w, "say \"hi\"\n\\", "", 48);
    GetClientRect(w, nullptr);  // not a drawing call: not traced
    // Detached before the file is read back and closed, so no later call writes to a closed
    // stream.
    SetGdiTrace(nullptr);

    std::rewind(sink);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, sink))
        text += buffer;
    std::fclose(sink);
    const std::string hw = "h" + std::to_string(w.value);
    const std::string expected =
        "GetDC " + hw + "\n" + "ReleaseDC h" + std::to_string(other.value) + " h" +
        std::to_string(dc.value) + "\n" + "ReleaseDC " + hw + " h" + std::to_string(dc.value) +
        "\n" + "MessageBeep 0\n" + "MessageBox " + hw + " \"Too Many Atom Types !\" NULL 0\n" +
        "MessageBox " + hw + " \"say \\\"hi\\\"\\n\\\\\" \"\" 48\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(backend.Beeps(), std::vector<UINT>{0});
}

// A trace names windows and drawing objects by their values alone, so no two may share one,
// and a destroyed window's value must not come back.
TEST_F(WindowServiceTest, WindowsAndDrawingObjectsNeverShareAHandleValue) {
    std::vector<uint32_t> values;
    for (int stock : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN,
                      SYSTEM_FONT, DEFAULT_PALETTE})
        values.push_back(GetStockObject(stock).value);
    // Windows and drawing objects are created in turn, so two separate counters would soon give
    // the same value to one of each kind.
    const HWND first = Create();
    const HDC dc = GetDC(first);
    const HPEN pen = CreatePen(PS_SOLID, 1, 0);
    const HWND second = Create();
    const HDC memory = CreateCompatibleDC(dc);
    values.insert(values.end(), {first.value, dc.value, pen.value, second.value, memory.value});
    ASSERT_TRUE(DestroyWindow(first));
    const HWND third = Create();
    values.push_back(third.value);
    std::vector<uint32_t> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // Sorting brings equal values next to each other, so finding no equal neighbours proves that
    // they all differ.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // Zero is the null handle, so this also shows that none of the creations failed.
    EXPECT_EQ(std::count(values.begin(), values.end(), 0u), 0);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
    EXPECT_TRUE(IsWindow(third));
    // The context from GetDC ended with its window, so just the memory context and the pen are
    // left to free.
    DeleteDC(memory);
    DeleteObject(pen);
}

TEST_F(WindowServiceTest, InvalidArgumentsAreIgnored) {
    EXPECT_FALSE(GetDC(HWND(123456)));
    EXPECT_FALSE(GetClientRect(HWND(), nullptr));
    EXPECT_FALSE(GetMessage(nullptr));
    EXPECT_FALSE(PeekMessage(nullptr));
    EXPECT_EQ(DispatchMessage(nullptr), 0);
    char name[4] = "abc";
    EXPECT_EQ(GetClassName(HWND(), name, sizeof name), 0);
    EXPECT_FALSE(ShowAppWindow(HWND()));
    const HWND w = Create();
    // Fills the queue exactly to its limit, and the next post is the first to fail. TearDown drops
    // the messages.
    for (size_t i = 0; i < kMaxPostedMessages; ++i)
        ASSERT_TRUE(PostMessage(w, WM_USER, 0, 0));
    EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));  // the queue is bounded
}

}  // namespace
}  // namespace qb
