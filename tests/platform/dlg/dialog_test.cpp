// The dialog machinery driven by the scripted user: control state, keyboard rules, control
// messages, the modal loop and its timers.
#include "platform/dlg/dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/dlg/scripted_user.h"
#include "platform/headless/headless_backend.h"

namespace qb {
namespace {

using K = ControlKind;

// A dialog with one of everything; ids chosen so each kind is easy to address.
constexpr DialogItemTemplate kItems[] = {
    {IDC_STATIC, K::Text, "&Name", 4, 4, 40, 8, 0},
    {10, K::Edit, "", 50, 4, 60, 12, WS_TABSTOP},
    {11, K::AutoRadioButton, "One", 4, 20, 40, 10, WS_TABSTOP | WS_GROUP},
    {12, K::AutoRadioButton, "Two", 4, 30, 40, 10, 0},
    {13, K::AutoRadioButton, "Three", 4, 40, 40, 10, 0},
    {20, K::AutoRadioButton, "Other group", 50, 20, 40, 10, WS_TABSTOP | WS_GROUP},
    {21, K::AutoRadioButton, "Its second", 50, 30, 40, 10, 0},
    {30, K::RadioButton, "Plain radio", 4, 50, 40, 10, WS_TABSTOP | WS_GROUP},
    {40, K::AutoCheckBox, "Auto box", 4, 60, 40, 10, WS_TABSTOP},
    {41, K::CheckBox, "Plain box", 50, 60, 40, 10, WS_TABSTOP},
    {50, K::ListBox, "", 4, 70, 60, 30, WS_TABSTOP | LBS_SORT | LBS_NOTIFY},
    {51, K::ListBox, "", 70, 70, 60, 30, WS_TABSTOP},
    {52, K::DropDownList, "", 4, 100, 60, 40, WS_TABSTOP | CBS_SORT},
    {53, K::SimpleComboBox, "", 70, 100, 60, 40, WS_TABSTOP},
    {IDOK, K::DefPushButton, "OK", 140, 4, 40, 14, WS_TABSTOP},
    {IDCANCEL, K::PushButton, "Cancel", 140, 20, 40, 14, WS_TABSTOP},
    {60, K::PushButton, "&Help", 140, 36, 40, 14, WS_TABSTOP},
};
// Scripted actions name the dialog they are meant for by this id.
constexpr int kDialogId = 7;
const DialogTemplate kTemplate{
    kDialogId, "Test", 200, 150, WS_CAPTION, kItems, static_cast<int>(std::size(kItems))};

// The comparison lets a test check the whole recorded sequence at once: ids, notification codes,
// order and the absence of extra commands.
struct Command {
    int id, code;
    friend bool operator==(const Command&, const Command&) = default;
};
// The dialog procedure is a plain function and cannot capture anything, so it shares its record
// and its settings with the tests through these globals.
std::vector<Command> g_commands;
// Runs during WM_INITDIALOG, which makes it the place to set up controls before the first scripted
// action.
std::function<void(HWND)> g_onInit;
bool g_endOnCommand = true;  // IDOK and IDCANCEL end the dialog with their id

// Stands in for a program's dialog procedure: it notes each WM_COMMAND and leaves the other
// messages, apart from WM_INITDIALOG, to the dialog's own handling by returning FALSE. The close
// box test relies on that.
BOOL RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        if (g_onInit)
            g_onInit(dialog);
        // As in Win32, TRUE leaves the initial focus to the dialog, which puts it on the first tab
        // stop, the edit 10.
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = GET_WM_COMMAND_ID(wParam);
    // Recorded before the dialog is ended, so the closing command is part of the expected
    // sequences too.
    g_commands.push_back({id, GET_WM_COMMAND_CMD(wParam)});
    if (g_endOnCommand && (id == IDOK || id == IDCANCEL))
        EndDialog(dialog, id);
    return TRUE;
}

class DialogTest : public ::testing::Test {
  protected:
    // The script, the templates and the globals outlive a single test, so each test begins by
    // setting them afresh.
    void SetUp() override {
        ResetDialogService();
        ClearDialogScript();
        SetDialogTemplates(&kTemplate, 1);
        g_commands.clear();
        g_onInit = nullptr;
        g_endOnCommand = true;
    }
    // The timer test installs a backend that is a local variable, so the pointer to it must not
    // stay behind for the next test.
    void TearDown() override {
        ClearDialogScript();
        ResetDialogService();
        InstallBackend(nullptr);
    }
    // Runs the test dialog with the script; the last action should end it.
    int Run(std::vector<DialogAction> script) {
        // The script has to be in place first: DialogBox returns only after the dialog has ended,
        // and what it returns is the value given to EndDialog.
        ScriptDialogActions(script);
        return DialogBox(kDialogId, HWND(), &RecordingProc);
    }
    static DialogAction Key(UINT key, bool shift = false, bool alt = false) {
        return PressKey(kDialogId, key, shift, alt);
    }
    // Checks run as script actions because the controls exist only while DialogBox is running. A
    // check sees the state left by the actions before it.
    static DialogAction Expect(std::function<void(HWND)> check) {
        return Inspect(kDialogId, std::move(check));
    }
    // Moves the focus without a click, so nothing is recorded and an automatic button keeps its
    // state.
    static DialogAction FocusOn(int control) {
        DialogAction a;
        a.kind = DialogActionKind::Focus;
        a.dialogId = kDialogId;
        a.control = control;
        return a;
    }
    static int Focused() { return GetDlgCtrlID(GetFocus()); }
};

// Automatic buttons change their own state and also notify; the plain kinds only notify and leave
// the change to the program. Checking an automatic radio button clears the others of its group,
// and a group runs from one WS_GROUP control to the next, so 11 to 13 do not affect 20.
TEST_F(DialogTest, ButtonsCheckThemselvesOnlyWhenAutomatic) {
    // Button 20 starts checked so that a click in the first group would show if it reached into
    // the second.
    g_onInit = [](HWND d) { CheckDlgButton(d, 20, BST_CHECKED); };
    Run({ClickOn(kDialogId, 12), ClickOn(kDialogId, 30), ClickOn(kDialogId, 40),
         ClickOn(kDialogId, 41), Key(VK_DOWN) /* focus is on 41: no radio moves */,
         Expect([](HWND d) {
             EXPECT_EQ(IsDlgButtonChecked(d, 11), BST_UNCHECKED);
             EXPECT_EQ(IsDlgButtonChecked(d, 12), BST_CHECKED);
             EXPECT_EQ(IsDlgButtonChecked(d, 20), BST_CHECKED) << "another group is untouched";
             EXPECT_EQ(IsDlgButtonChecked(d, 30), BST_UNCHECKED) << "a plain radio only notifies";
             EXPECT_EQ(IsDlgButtonChecked(d, 40), BST_CHECKED);
             EXPECT_EQ(IsDlgButtonChecked(d, 41), BST_UNCHECKED) << "a plain box only notifies";
         }),
         ClickOn(kDialogId, 12), Key(VK_DOWN), Key(VK_DOWN) /* wraps within the group */,
         Expect([](HWND d) {
             // From 12, the first Down goes to 13 and the second wraps to 11, not on to 20, which
             // begins the next group.
             EXPECT_EQ(IsDlgButtonChecked(d, 11), BST_CHECKED);
             EXPECT_EQ(IsDlgButtonChecked(d, 13), BST_UNCHECKED);
             EXPECT_EQ(IsDlgButtonChecked(d, 20), BST_CHECKED);
         }),
         ClickOn(kDialogId, IDCANCEL)});
    // The arrow keys count as clicks: after the second click on 12 they add 13 and 11. The earlier
    // Down, pressed on the plain box 41, adds nothing.
    const std::vector<Command> expected = {
        {12, BN_CLICKED}, {30, BN_CLICKED}, {40, BN_CLICKED}, {41, BN_CLICKED},
        {12, BN_CLICKED}, {13, BN_CLICKED}, {11, BN_CLICKED}, {IDCANCEL, BN_CLICKED}};
    EXPECT_EQ(g_commands, expected);
}

// A radio group is a single stop for Tab. Button 12 has no WS_TABSTOP of its own and is reached
// only because it is the checked one of its group.
TEST_F(DialogTest, TabVisitsEnabledTabStopsAndEntersARadioGroupAtItsCheckedButton) {
    g_onInit = [](HWND d) {
        CheckDlgButton(d, 12, BST_CHECKED);
        EnableWindow(GetDlgItem(d, 41), FALSE);
    };
    // The script actions fill these by reference, which works because Run does not return before
    // the dialog has ended.
    std::vector<int> forward, backward;
    std::vector<DialogAction> script;
    script.push_back(Expect([&](HWND) { forward.push_back(Focused()); }));
    // The starting focus and 13 Tabs give 14 entries: twelve distinct stops, then 10 and 12 again
    // to show the wrap at the end.
    for (int i = 0; i < 13; ++i) {
        script.push_back(Key(VK_TAB));
        script.push_back(Expect([&](HWND) { forward.push_back(Focused()); }));
    }
    for (int i = 0; i < 2; ++i) {
        // Starts from 12, where the forward walk stopped: back to 10, then around the front to 60,
        // the last tab stop.
        script.push_back(Key(VK_TAB, true));
        script.push_back(Expect([&](HWND) { backward.push_back(Focused()); }));
    }
    // Without a closing action the script would run out with the dialog still open.
    script.push_back(Key(VK_ESCAPE));
    Run(script);
    // 41 is disabled; the first group is entered at 12, the second at its first button.
    const std::vector<int> expectedForward = {10, 12, 20, 30, 40, 50, 51, 52, 53, 1, 2, 60, 10, 12};
    EXPECT_EQ(forward, expectedForward);
    EXPECT_EQ(backward, (std::vector<int>{10, 60}));
}

// A click made by key carries the code 0, the same as BN_CLICKED. Shift+Tab moves from the edit to
// the Help button, where Enter presses that button and not the default one.
TEST_F(DialogTest, KeysSendTheCommandsOfTheirButtons) {
    struct Case {
        const char* name;
        std::vector<DialogAction> keys;  // pressed with the focus on the edit 10
        std::vector<Command> commands;
        // Tells a key that only sends a command from one that also moves the focus: Alt+H leaves
        // it on 60, while Enter in the edit leaves it on 10. For Alt+N the case first tabs away
        // from 10, or the return to it would not show.
        int focusAfter;
    } cases[] = {
        {"Enter in an edit: the default button", {Key(VK_RETURN)}, {{IDOK, 0}}, 10},
        {"Enter on a push button: that button", {Key(VK_TAB, true), Key(VK_RETURN)}, {{60, 0}}, 60},
        {"Escape: cancel", {Key(VK_ESCAPE)}, {{IDCANCEL, 0}}, 10},
        {"Alt and a button's letter clicks it", {Key('h', false, true)}, {{60, 0}}, 60},
        {"Alt and a label's letter focuses what follows",
         {Key(VK_TAB), Key('N', false, true)},
         {},
         10},
        {"a letter in an edit is text", {Key('H')}, {}, 10},
        {"Space clicks a focused box", {FocusOn(40), Key(VK_SPACE)}, {{40, 0}}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_commands.clear();
        // The dialog must outlive IDOK and IDCANCEL, because the focus is read after the keys. The
        // script therefore ends it with EndDialog.
        g_endOnCommand = false;
        int focus = -1;
        std::vector<DialogAction> script = c.keys;
        script.push_back(Expect([&](HWND) { focus = Focused(); }));
        script.push_back(Expect([](HWND d) { EndDialog(d, 0); }));
        Run(script);
        EXPECT_EQ(g_commands, c.commands);
        EXPECT_EQ(focus, c.focusAfter);
        EXPECT_EQ(DialogScriptMisses(), 0);
    }
}

// All three kinds of input are tried on disabled controls: a click, typing, and Enter meant for
// the default button. None may leave a command, so the list holds only the final Escape.
TEST_F(DialogTest, DisabledControlsTakeNoInput) {
    g_onInit = [](HWND d) {
        EnableWindow(GetDlgItem(d, 40), FALSE);
        EnableWindow(GetDlgItem(d, IDOK), FALSE);
        EnableWindow(GetDlgItem(d, 10), FALSE);
    };
    Run({ClickOn(kDialogId, 40), TypeInto(kDialogId, 10, "x"), Key(VK_RETURN), Expect([](HWND d) {
             EXPECT_EQ(IsDlgButtonChecked(d, 40), BST_UNCHECKED);
             char text[8];
             EXPECT_EQ(GetDlgItemText(d, 10, text, sizeof text), 0);
             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK)));
             // EnableWindow returns the state before the call, and TRUE means the window was
             // disabled.
             EXPECT_TRUE(EnableWindow(GetDlgItem(d, IDOK), TRUE)) << "it was disabled";
             // Control 10 is the first tab stop and would have the initial focus if it were
             // enabled.
             EXPECT_NE(Focused(), 10) << "a disabled edit does not keep the focus";
         }),
         Key(VK_ESCAPE)});
    EXPECT_EQ(g_commands, (std::vector<Command>{{IDCANCEL, 0}}));
}

// The limit counts characters, while lengths and buffer sizes count bytes. Each of these letters
// takes three bytes in UTF-8, so a limit of 3 lets nine bytes through.
TEST_F(DialogTest, EditsKeepTheirLimitAndNeverCutACharacter) {
    g_onInit = [](HWND d) { SendDlgItemMessage(d, 10, EM_LIMITTEXT, 3, 0); };
    Run({TypeInto(kDialogId, 10, "あいうえお"), TypeInto(kDialogId, 10, "あいうえお"),
         Expect([](HWND d) {
             char text[32];
             EXPECT_EQ(GetDlgItemText(d, 10, text, sizeof text), 9);
             EXPECT_STREQ(text, "あいう");
             // Six bytes leave five for text beside the terminator. One letter needs three and two
             // would need six, so only the first is copied and the count is 3.
             EXPECT_EQ(GetDlgItemText(d, 10, text, 6), 3) << "room for one and a half";
             EXPECT_STREQ(text, "あ");
             // A buffer of one byte has room for the terminator alone.
             EXPECT_EQ(GetDlgItemText(d, 10, text, 1), 0);
             EXPECT_EQ(GetDlgItemText(d, 999, text, sizeof text), 0);
             EXPECT_STREQ(text, "");
             // The program may set any text; the limit is for typing.
             EXPECT_TRUE(SetDlgItemText(d, 10, "abcdef"));
             EXPECT_EQ(GetDlgItemText(d, 10, text, sizeof text), 6);
         }),
         Key(VK_ESCAPE)});
    // The second identical text is no change.
    EXPECT_EQ(g_commands, (std::vector<Command>{{10, static_cast<int>(EN_CHANGE)}, {IDCANCEL, 0}}));
}

// Three rules are at work: a sorted list ignores case, a selection stays with its entry and not
// with its index, and an index out of range gives LB_ERR.
TEST_F(DialogTest, ListAndComboMessages) {
    Run({Expect([](HWND d) {
             EXPECT_EQ(SendDlgItemMessage(d, 50, LB_ADDSTRING, 0, "beta"), 0);
             EXPECT_EQ(SendDlgItemMessage(d, 50, LB_ADDSTRING, 0, "Delta"), 1);
             EXPECT_EQ(SendDlgItemMessage(d, 50, LB_SETCURSEL, 1, 0), 1);
             // ALPHA goes in front of beta, which moves Delta from index 1 to 2; the selection
             // must move with it.
             EXPECT_EQ(SendDlgItemMessage(d, 50, LB_ADDSTRING, 0, "ALPHA"), 0) << "sorted";
             EXPECT_EQ(SendDlgItemMessage(d, 50, LB_GETCURSEL, 0, 0), 2) << "still Delta";
             EXPECT_EQ(SendDlgItemMessage(d, 50, LB_GETCOUNT, 0, 0), 3);
             char text[8];
             EXPECT_EQ(SendDlgItemMessage(d, 50, LB_GETTEXT, 2, text, sizeof text), 5);
             EXPECT_STREQ(text, "Delta");
             // The extra argument is the buffer size: three bytes hold "De" and the terminator,
             // and the return value counts what was copied.
             EXPECT_EQ(SendDlgItemMessage(d, 50, LB_GETTEXT, 2, text, 3), 2);
             EXPECT_STREQ(text, "De");
             EXPECT_EQ(SendDlgItemMessage(d, 50, LB_GETTEXT, 3, text, sizeof text), LB_ERR);
             EXPECT_EQ(
                 SendDlgItemMessage(d, 50, LB_GETTEXT, static_cast<WPARAM>(-1), text, sizeof text),
                 LB_ERR);
             // A start of -1 searches from the first entry. The text is a prefix and case does not
             // matter, so "de" finds Delta.
             EXPECT_EQ(SendDlgItemMessage(d, 50, LB_FINDSTRING, static_cast<WPARAM>(-1), "de"), 2);
             // A failed selection is not without effect: it clears the selection that was there,
             // as the next check shows.
             EXPECT_EQ(SendDlgItemMessage(d, 50, LB_SETCURSEL, 9, 0), LB_ERR);
             EXPECT_EQ(SendDlgItemMessage(d, 50, LB_GETCURSEL, 0, 0), LB_ERR);
             EXPECT_EQ(SendDlgItemMessage(d, 50, CB_ADDSTRING, 0, "x"), CB_ERR) << "wrong kind";
             SendDlgItemMessage(d, 51, LB_ADDSTRING, 0, "zeta");
             SendDlgItemMessage(d, 51, LB_ADDSTRING, 0, "eta");
             // The match must be at the start of an entry, so "zeta" is passed over although it
             // contains "eta".
             EXPECT_EQ(SendDlgItemMessage(d, 51, LB_FINDSTRING, static_cast<WPARAM>(-1), "eta"), 1)
                 << "unsorted keeps the order added";
             SendDlgItemMessage(d, 52, CB_ADDSTRING, 0, "[-c-]");
             EXPECT_EQ(SendDlgItemMessage(d, 52, CB_SETCURSEL, 0, 0), 0);
             EXPECT_EQ(GetDlgItemText(d, 52, text, sizeof text), 5) << "the selected entry";
             // Emptying the list also takes away the selected text, not only the entries.
             SendDlgItemMessage(d, 52, CB_RESETCONTENT, 0, 0);
             EXPECT_EQ(SendDlgItemMessage(d, 52, CB_GETCOUNT, 0, 0), 0);
             EXPECT_EQ(GetDlgItemText(d, 52, text, sizeof text), 0);
             SendDlgItemMessage(d, 53, CB_ADDSTRING, 0, "a.pdb");
             SendDlgItemMessage(d, 53, CB_ADDSTRING, 0, "b.pdb");
         }),
         DoubleClickEntry(kDialogId, 50, 0), DoubleClickEntry(kDialogId, 51, 1),
         SelectEntry(kDialogId, 53, 1), SelectEntry(kDialogId, 53, 7), Expect([](HWND d) {
             // Selecting entry 7 of a list of two changes nothing: the text stays at b.pdb and no
             // second CBN_SELCHANGE is recorded.
             char text[8];
             GetDlgItemText(d, 53, text, sizeof text);
             EXPECT_STREQ(text, "b.pdb") << "choosing an entry fills the field";
         }),
         Key(VK_ESCAPE)});
    // The list without LBS_NOTIFY changes its selection silently.
    const std::vector<Command> expected = {{50, static_cast<int>(LBN_SELCHANGE)},
                                           {50, static_cast<int>(LBN_DBLCLK)},
                                           {53, static_cast<int>(CBN_SELCHANGE)},
                                           {IDCANCEL, 0}};
    // A double click first selects and then reports itself, hence two commands from list 50. List
    // 51 got the same action and sends none.
    EXPECT_EQ(g_commands, expected);
}

TEST_F(DialogTest, TheWindowServiceRoutesMessagesToDialogs) {
    // The posted IDCANCEL would otherwise end the dialog before the second check could see that it
    // arrived.
    g_endOnCommand = false;
    Run({Expect([](HWND d) {
             // With TRUE as the last argument the first one is the handle of the control to focus.
             // With FALSE it is a direction, and 1 means the previous tab stop, which from 60 is
             // Cancel.
             SendMessage(d, WM_NEXTDLGCTL, GetDlgItem(d, 60).value, TRUE);
             EXPECT_EQ(Focused(), 60);
             SendMessage(d, WM_NEXTDLGCTL, 1, FALSE);
             EXPECT_EQ(Focused(), IDCANCEL);
             EXPECT_EQ(SendMessage(GetDlgItem(d, 40), BM_GETCHECK, 0, 0), 0);
             EXPECT_TRUE(PostMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0));
             EXPECT_TRUE(g_commands.empty()) << "posted: delivered by the modal loop";
         }),
         Expect([](HWND d) {
             // The posted message is delivered between two script actions, so it has arrived by
             // the time of this one.
             EXPECT_EQ(g_commands.size(), 1u);
             EndDialog(d, 5);
         })});
    EXPECT_EQ(g_commands, (std::vector<Command>{{IDCANCEL, 0}}));
}

// The procedure returns FALSE for the close message, so the dialog turns it into an IDCANCEL
// command, and that command ends it.
TEST_F(DialogTest, TheCloseBoxIsCancelUnlessTheProcedureHandlesIt) {
    EXPECT_EQ(Run({CloseBox(kDialogId)}), IDCANCEL);
    EXPECT_EQ(g_commands, (std::vector<Command>{{IDCANCEL, 0}}));
}

// A dialog without a script must not block the test run. It gets Escape first, and if the
// procedure ignores that, it is ended with -1.
TEST_F(DialogTest, AnUnexpectedDialogEndsInsteadOfHanging) {
    EXPECT_EQ(DialogBox(kDialogId, HWND(), &RecordingProc), IDCANCEL) << "Escape is pressed";
    EXPECT_EQ(DialogScriptMisses(), 1);
    g_endOnCommand = false;
    EXPECT_EQ(DialogBox(kDialogId, HWND(), &RecordingProc), -1) << "then it is ended by force";
    EXPECT_EQ(DialogBox(12345, HWND(), &RecordingProc), -1) << "unknown template";
    EXPECT_EQ(DialogBox(kDialogId, HWND(), nullptr), -1);
    // Only the two calls that opened a dialog are listed; the unknown template and the missing
    // procedure failed before showing one.
    EXPECT_EQ(DialogsShown(), (std::vector<int>{kDialogId, kDialogId}));
}

int g_depthReached = 0;
// Opens the same dialog again from its own WM_INITDIALOG, before any scripted action can close it.
// The recursion ends when DialogBox refuses a further level, and each level hands the inner result
// to its own EndDialog, so the -1 travels out to the first call.
BOOL SelfOpeningProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        g_depthReached = std::max(g_depthReached, OpenDialogDepth());
        EndDialog(dialog, DialogBox(kDialogId, dialog, &SelfOpeningProc));
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogTest, RunawayNestingStops) {
    EXPECT_EQ(DialogBox(kDialogId, HWND(), &SelfOpeningProc), -1);
    // Shows that nesting did happen, without fixing the limit. The depth must then be back at 0,
    // so the refused level has not left a count behind.
    EXPECT_GT(g_depthReached, 1);
    EXPECT_EQ(OpenDialogDepth(), 0);
}

int g_ticks = 0;
// Starts its own timer on creation; with no callback given, the ticks come as WM_TIMER messages to
// this procedure.
LRESULT TickingProc(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CREATE)
        SetTimer(window, 1, 50, nullptr);
    if (message == WM_TIMER)
        ++g_ticks;
    return 0;
}

// While a dialog is open the owner's code waits inside DialogBox, so its timer can only fire if
// the modal loop serves other windows too.
TEST_F(DialogTest, TheOwnersTimersKeepTickingBehindTheDialog) {
    HeadlessBackend backend;
    InstallBackend(&backend);
    const HWND owner = CreateAppWindow("Owner", &TickingProc, 8, 8);
    ASSERT_TRUE(owner);
    // Set to zero before the dialog opens, so that only ticks from the modal loop are counted.
    g_ticks = 0;
    bool modal = false;
    ScriptDialogActions({WaitMilliseconds(kDialogId, 500),
                         Expect([&](HWND) { modal = InModalLoop(); }), Key(VK_ESCAPE)});
    DialogBox(kDialogId, owner, &RecordingProc);
    // Waiting 500 ms with a timer of 50 ms gives exactly 500 / 50 = 10 ticks.
    EXPECT_EQ(g_ticks, 10);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(InModalLoop());
    // The window goes while its backend, a local of this test, is still alive.
    DestroyWindow(owner);
}

// A message box answers to dialog id 0 in the script. One with only an OK button returns IDOK for
// Escape as well, since it has no Cancel to report.
TEST_F(DialogTest, MessageBoxesAreDialogsToo) {
    struct Case {
        UINT type;
        UINT key;
        int answer;
    } cases[] = {
        {MB_OK, VK_RETURN, IDOK},
        {MB_OK, VK_ESCAPE, IDOK},
        {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, VK_RETURN, IDOK},
    };
    for (const Case& c : cases) {
        std::string shown;
        ScriptDialogActions({Inspect(0,
                                     [&](HWND d) {
                                         char text[256];
                                         GetDlgItemText(d, IDC_STATIC, text, sizeof text);
                                         shown = text;
                                     }),
                             PressKey(0, c.key)});
        EXPECT_EQ(DialogMessageBox(HWND(), "Too Many Atom Types !", nullptr, c.type), c.answer);
        // With an icon the first static control is the icon; the text follows it.
        if (!(c.type & MB_ICONEXCLAMATION)) {
            EXPECT_EQ(shown, "Too Many Atom Types !");
        }
    }
    EXPECT_EQ(DialogScriptMisses(), 0);
}

}  // namespace
}  // namespace qb
