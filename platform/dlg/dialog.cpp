/*
 * Runs modal dialogs from templates, following the function names and messages of the Windows
 * dialog API. DialogBoxIndirect builds a DialogState, pushes it on the stack of open dialogs and
 * loops until EndDialog has marked it: posted messages first, then pending window messages, then
 * one turn of the view. User input enters through ApplyDialogAction, which updates the controls
 * and calls the dialog procedure synchronously. Handles are resolved by searching the stack, so
 * those of a closed dialog are no longer found.
 */
#include "platform/dlg/dialog.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dlg/dialog_view.h"
#include "platform/dlg/scripted_user.h"
#include "platform/dlg/utf8.h"

namespace qb {

namespace {

// Deeper nesting than this is a runaway procedure (a dialog opening itself), not a user.
constexpr int kMaxDialogDepth = 8;
// Dialog and control handles, in a range the window service never hands out.
constexpr uint32_t kFirstDialogHandle = 0x40000000u;

// The process-wide state behind the free functions. The templates, the view and the filter are
// borrowed pointers that must outlive their use here; the open dialogs are owned, with the topmost
// one last.
struct DialogService {
    const DialogTemplate* templates = nullptr;
    int templateCount = 0;
    // Held by pointer so that a DialogState keeps its address when a nested dialog makes the
    // vector grow; DialogBoxIndirect holds a reference to its own across the whole loop.
    std::vector<std::unique_ptr<DialogState>> open;
    DialogView* view = nullptr;
    MSGFILTERPROC filter = nullptr;
    // ResetDialogService leaves this counter alone, so a handle from before a reset does not match
    // a dialog opened after it.
    uint32_t lastHandle = kFirstDialogHandle;
};

DialogService& Service() {
    static DialogService service;
    return service;
}

HWND NewHandle() {
    return HWND(++Service().lastHandle);
}

struct Found {
    DialogState* dialog = nullptr;
    ControlState* control = nullptr;  // null when the handle is the dialog itself
};

// Resolves a handle to a dialog, or to a control together with its dialog. The pointers are good
// only while that dialog is on the stack; a null or stale handle gives an empty Found.
Found Lookup(HWND window) {
    if (!window)
        return {};
    for (auto& d : Service().open) {
        if (d->window == window)
            return {d.get(), nullptr};
        for (ControlState& c : d->controls)
            if (c.window == window)
                return {d.get(), &c};
    }
    return {};
}

int IndexOf(const DialogState& d, const ControlState* c) {
    // The subtraction is valid only when c points into the controls of this same dialog.
    return c ? static_cast<int>(c - d.controls.data()) : -1;
}

bool IsPushButton(const ControlState& c) {
    return c.item->kind == ControlKind::PushButton || c.item->kind == ControlKind::DefPushButton;
}
bool IsRadio(const ControlState& c) {
    return c.item->kind == ControlKind::RadioButton || c.item->kind == ControlKind::AutoRadioButton;
}
bool IsButtonKind(const ControlState& c) {
    switch (c.item->kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
        case ControlKind::CheckBox:
        case ControlKind::AutoCheckBox:
        case ControlKind::RadioButton:
        case ControlKind::AutoRadioButton:
            return true;
        default:
            return false;
    }
}
bool IsCombo(const ControlState& c) {
    return c.item->kind == ControlKind::SimpleComboBox || c.item->kind == ControlKind::DropDownList;
}

// The controls from the nearest WS_GROUP control at or before index to the next one.
void GroupBounds(const DialogState& d, int index, int* first, int* last) {
    // With WS_GROUP on controls 0 and 4 of seven, index 2 gives 0..3 and index 5 gives 4..6.
    // Without such a control before index the group starts at 0.
    const int n = static_cast<int>(d.controls.size());
    int f = index;
    while (f > 0 && !(d.controls[f].item->style & WS_GROUP))
        --f;
    int l = index + 1;
    while (l < n && !(d.controls[l].item->style & WS_GROUP))
        ++l;
    *first = f;
    *last = l - 1;
}

bool SameGroup(const DialogState& d, int a, int b) {
    int first, last;
    GroupBounds(d, a, &first, &last);
    return b >= first && b <= last;
}

// Where Tab enters a radio group: its checked enabled button, else its first enabled one;
// -1 when no button of the group is a tab stop.
int RadioGroupEntry(const DialogState& d, int index) {
    int first, last;
    GroupBounds(d, index, &first, &last);
    int checked = -1, firstEnabled = -1;
    bool tabStop = false;
    for (int i = first; i <= last; ++i) {
        const ControlState& c = d.controls[i];
        if (!IsRadio(c))
            continue;
        // One WS_TABSTOP anywhere in the group is enough, and it counts even on a disabled button,
        // which is why this comes before the enabled test.
        tabStop = tabStop || (c.item->style & WS_TABSTOP);
        if (!c.enabled)
            continue;
        if (firstEnabled < 0)
            firstEnabled = i;
        if (checked < 0 && c.check == BST_CHECKED)
            checked = i;
    }
    if (!tabStop)
        return -1;
    return checked >= 0 ? checked : firstEnabled;
}

// The next (step 1) or previous (step -1) tab stop after from (-1: from the start).
int NextTabStop(const DialogState& d, int from, int step) {
    const int n = static_cast<int>(d.controls.size());
    for (int k = 1; k <= n; ++k) {
        // The double modulo keeps the index non-negative: with n = 5, from = 1, step = -1 and k =
        // 3 the first remainder is -2 and the result 3. As k runs up to n, the starting control
        // itself is tried last.
        int i = from < 0 ? (step > 0 ? k - 1 : n - k) : ((from + step * k) % n + n) % n;
        const ControlState& c = d.controls[i];
        if (!c.enabled || !CanTakeFocus(c))
            continue;
        if (IsRadio(c)) {
            // Tab leaves a radio group as a whole; moving inside it is left to the arrow keys in
            // StepRadio.
            if (from >= 0 && IsRadio(d.controls[from]) && SameGroup(d, from, i))
                continue;
            // Another group is entered only at the one button that RadioGroupEntry picks,
            // whichever of its buttons the walk reaches first.
            if (RadioGroupEntry(d, i) != i)
                continue;
        } else if (!(c.item->style & WS_TABSTOP)) {
            continue;
        }
        return i;
    }
    return -1;
}

// Calls the procedure at once with the control's id, the notification code and the control's
// handle. The procedure may end the dialog, but EndDialog only marks it, so d and c are still
// there when the call returns; callers with more to do have to check ended.
LRESULT Notify(DialogState& d, ControlState& c, UINT code) {
    return d.procedure(d.window, WM_COMMAND, MAKEWPARAM(c.item->id, static_cast<int>(code)),
                       static_cast<LPARAM>(c.window.value));
}

// Acts as if the button with this id had been pressed. A disabled control swallows the command, so
// Escape does nothing while Cancel is greyed. With no such control the procedure still receives
// the id, with a null handle.
void SendCommand(DialogState& d, int id) {
    ControlState* c = FindControl(d.window, id);
    if (c) {
        if (c->enabled)
            Notify(d, *c, BN_CLICKED);
        return;
    }
    d.procedure(d.window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// Only automatic radio buttons are changed. Plain ones in the same group keep their check until
// the procedure sets it.
void CheckInGroup(DialogState& d, int index) {
    int first, last;
    GroupBounds(d, index, &first, &last);
    for (int i = first; i <= last; ++i)
        if (d.controls[i].item->kind == ControlKind::AutoRadioButton)
            d.controls[i].check = (i == index) ? BST_CHECKED : BST_UNCHECKED;
}

void Focus(DialogState& d, int index) {
    // An index of -1, a disabled control or one that cannot take the focus leaves the old focus in
    // place.
    if (index >= 0 && d.controls[index].enabled && CanTakeFocus(d.controls[index]))
        d.focus = index;
}

// Focus and check state change before the notification, so the procedure already reads the new
// state when it is called.
void Click(DialogState& d, int index) {
    ControlState& c = d.controls[index];
    if (!c.enabled)
        return;
    Focus(d, index);
    switch (c.item->kind) {
        case ControlKind::AutoCheckBox:
            c.check = c.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
            Notify(d, c, BN_CLICKED);
            break;
        case ControlKind::AutoRadioButton:
            CheckInGroup(d, index);
            Notify(d, c, BN_CLICKED);
            break;
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
        // The two non-automatic kinds only notify; their check mark changes when the procedure
        // asks for it, for example through CheckDlgButton.
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            Notify(d, c, BN_CLICKED);
            break;
        default:
            break;
    }
}

// Expects a valid entry index or -1. A combo box also takes over the entry's text, and -1 empties
// it; a list box keeps its text.
void SetComboSelection(ControlState& c, int index) {
    c.selection = index;
    if (IsCombo(c))
        c.text = index >= 0 ? c.entries[index] : std::string();
}

// A selection made by the user; notifies only when it changed.
void UserSelect(DialogState& d, int index, int entry) {
    ControlState& c = d.controls[index];
    if (entry < 0 || entry >= static_cast<int>(c.entries.size()))
        return;
    Focus(d, index);
    // A combo box goes on even when the entry is already selected, because text may have been
    // typed over it. The entry's text is then restored without a notification.
    if (c.selection == entry && !IsCombo(c))
        return;
    const bool changed = c.selection != entry;
    SetComboSelection(c, entry);
    if (!changed)
        return;
    if (c.item->kind == ControlKind::ListBox) {
        // Without LBS_NOTIFY the selection has still moved, but the procedure is not told.
        if (c.item->style & LBS_NOTIFY)
            Notify(d, c, LBN_SELCHANGE);
    } else {
        Notify(d, c, CBN_SELCHANGE);
    }
}

void StepSelection(DialogState& d, int index, int step) {
    const ControlState& c = d.controls[index];
    const int n = static_cast<int>(c.entries.size());
    if (n == 0)
        return;
    // With nothing selected, either direction picks entry 0. At the ends the clamp gives the
    // current entry again, and UserSelect then sends no notification.
    int entry = c.selection < 0 ? 0 : std::clamp(c.selection + step, 0, n - 1);
    UserSelect(d, index, entry);
}

void StepRadio(DialogState& d, int index, int step) {
    int first, last;
    GroupBounds(d, index, &first, &last);
    const int size = last - first + 1;
    // Wraps inside the group: with buttons 2..4, index 4 and step 1 the offset is (2 + 1) % 3 = 0,
    // so button 2 follows. k stops below size, so the starting button is not notified again when
    // no other one is enabled.
    for (int k = 1; k < size; ++k) {
        int i = first + ((index - first + step * k) % size + size) % size;
        ControlState& c = d.controls[i];
        if (!IsRadio(c) || !c.enabled)
            continue;
        d.focus = i;
        if (c.item->kind == ControlKind::AutoRadioButton)
            CheckInGroup(d, i);
        Notify(d, c, BN_CLICKED);
        return;
    }
}

char UpperAscii(char ch) {
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// The mnemonic letter of a control's text, upper-cased, or 0.
char MnemonicOf(const ControlState& c) {
    // With SS_NOPREFIX an ampersand in a label is plain text, so it names no letter.
    if (c.item->kind == ControlKind::Text && (c.item->style & SS_NOPREFIX))
        return 0;
    if (!IsButtonKind(c) && c.item->kind != ControlKind::Text &&
        c.item->kind != ControlKind::GroupBox)
        return 0;
    int at = -1;
    // The position refers to the stripped text: "Save &As" becomes "Save As" with position 5,
    // which gives 'A'.
    std::string shown = StripMnemonic(c.text, &at);
    return at >= 0 ? UpperAscii(shown[at]) : 0;
}

// Carries out a mnemonic letter and returns whether a control carries it. A button is clicked,
// while a label or group box passes the focus on to a control after it.
bool Mnemonic(DialogState& d, char letter) {
    const int n = static_cast<int>(d.controls.size());
    for (int k = 1; k <= n; ++k) {
        // Starts after the focused control and comes to it last, so controls sharing a letter take
        // turns. With no focus (-1) the first index is 0.
        int i = ((d.focus < 0 ? -1 : d.focus) + k + n) % n;
        ControlState& c = d.controls[i];
        if (MnemonicOf(c) != letter)
            continue;
        if (IsButtonKind(c)) {
            if (c.enabled)
                Click(d, i);
            // A disabled button still uses up the letter; later controls with the same one are not
            // tried.
            return true;
        }
        // A label: the focus goes to the control after it.
        for (int j = i + 1; j < n; ++j) {
            if (!CanTakeFocus(d.controls[j]))
                continue;
            // A radio group is entered at its entry button. If the first focusable control after
            // the label is disabled, the focus stays where it was.
            const int entry = IsRadio(d.controls[j]) ? RadioGroupEntry(d, j) : j;
            if (d.controls[j].enabled)
                d.focus = entry >= 0 ? entry : j;
            break;
        }
        return true;
    }
    return false;
}

// Enter goes to the focused push button, else to the first default button of the template, else it
// is sent as IDOK.
void PressEnter(DialogState& d) {
    if (d.focus >= 0 && IsPushButton(d.controls[d.focus])) {
        Click(d, d.focus);
        return;
    }
    for (ControlState& c : d.controls) {
        // Notified directly instead of through Click, so the focus stays in the field where Enter
        // was pressed. A disabled default button ends the search, and IDOK is not sent in its
        // place.
        if (c.item->kind == ControlKind::DefPushButton) {
            if (c.enabled)
                Notify(d, c, BN_CLICKED);
            return;
        }
    }
    SendCommand(d, IDOK);
}

void PressKey(DialogState& d, const DialogAction& a) {
    const int focus = d.focus;
    ControlState* focused = focus >= 0 ? &d.controls[focus] : nullptr;
    switch (a.key) {
        case VK_TAB: {
            int next = NextTabStop(d, focus, a.shift ? -1 : 1);
            if (next >= 0)
                d.focus = next;
            return;
        }
        case VK_RETURN:
            PressEnter(d);
            return;
        case VK_ESCAPE:
            SendCommand(d, IDCANCEL);
            return;
        case VK_F1:
            // Help is the host's message filter's key. Its code is also a lower-case 'p',
            // which only counts as that letter with Alt (the views give letters in upper case).
            if (!a.alt)
                return;
            break;
        // Space stops here whatever has the focus. Text fields change through SetText actions, not
        // through single keys.
        case VK_SPACE:
            if (focused && IsButtonKind(*focused))
                Click(d, focus);
            return;
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        case VK_RIGHT: {
            if (!focused)
                return;
            const int step = (a.key == VK_UP || a.key == VK_LEFT) ? -1 : 1;
            // Arrows move a radio group, a list box or a drop-down list; for other focused
            // controls, a simple combo box included, they do nothing.
            if (IsRadio(*focused))
                StepRadio(d, focus, step);
            else if (focused->item->kind == ControlKind::ListBox ||
                     focused->item->kind == ControlKind::DropDownList)
                StepSelection(d, focus, step);
            return;
        }
        default:
            break;
    }
    // The mask can turn a larger code into a letter, 0xC1 into 'A' for instance, so codes above
    // 0x7F are turned away just below.
    const char letter = UpperAscii(static_cast<char>(a.key & 0x7F));
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= '0' && letter <= '9');
    if (!isLetter || a.key > 0x7F)
        return;
    // Without Alt a letter is typed text while an edit field has the focus.
    if (!a.alt && focused && TakesText(*focused))
        return;
    Mnemonic(d, letter);
}

// Offers WM_CLOSE to the procedure first. Left unhandled it becomes a Cancel command, unless the
// procedure has ended the dialog and still returned FALSE; the ended test prevents a second
// command then.
void CloseBox(DialogState& d) {
    BOOL handled = d.procedure(d.window, WM_CLOSE, 0, 0);
    if (!handled && !d.ended)
        SendCommand(d, IDCANCEL);
}

int FindEntry(const ControlState& c, int32_t start, const char* text) {
    const int n = static_cast<int>(c.entries.size());
    if (n == 0)
        return -1;
    const size_t len = std::strlen(text);
    // The search begins after start and wraps, with start itself last: for 4 entries and start 2
    // the order is 3, 0, 1, 2. A start out of range begins at entry 0.
    int from = (start < 0 || start >= n) ? -1 : start;
    for (int k = 1; k <= n; ++k) {
        int i = (from + k) % n;
        const std::string& e = c.entries[i];
        // Matches a prefix; an entry shorter than the text is ruled out before the comparison.
        if (e.size() >= len && CompareNoCase(e.substr(0, len), text) == 0)
            return i;
    }
    return -1;
}

// Carries out a control message on the stored state without calling the dialog procedure. The
// first switch handles text limits and check marks; the second serves list and combo boxes
// together, after messages sent to the wrong kind have been refused. text and buffer are null
// unless the caller used the matching overload.
LRESULT ControlMessage(ControlState& c, UINT message, WPARAM wParam, const char* text, char* buffer,
                       int size) {
    const ControlKind kind = c.item->kind;
    const bool list = kind == ControlKind::ListBox;
    const bool combo = IsCombo(c);
    // The narrowing brings a -1 passed as WPARAM back as -1, which validIndex then rejects.
    const int32_t index = static_cast<int32_t>(wParam);
    const int count = static_cast<int>(c.entries.size());
    auto validIndex = [&] { return index >= 0 && index < count; };
    switch (message) {
        case EM_LIMITTEXT:
            if (kind != ControlKind::Edit)
                return 0;
            // Capped so that it stays positive as an int. A limit of 0 means no limit, since
            // ApplyDialogAction cuts text only for values above 0.
            c.limit = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFFu));
            return 1;
        case CB_LIMITTEXT:
            if (kind != ControlKind::SimpleComboBox)
                return CB_ERR;
            c.limit = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFFu));
            return 1;
        case BM_GETCHECK:
            return IsButtonKind(c) ? static_cast<LRESULT>(c.check) : 0;
        case BM_SETCHECK:
            // Push buttons have no check state to set. The other radio buttons of the group are
            // not cleared here.
            if (IsButtonKind(c) && !IsPushButton(c))
                c.check = wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
            return 0;
        default:
            break;
    }
    // Depends on the numeric order of the message constants: a list or combo message added to the
    // switch below has to lie inside one of these ranges to get the kind check.
    const bool listMessage = message >= LB_ADDSTRING && message <= LB_FINDSTRING;
    const bool comboMessage = message >= CB_LIMITTEXT && message <= CB_SETCURSEL;
    if ((listMessage && !list) || (comboMessage && !combo))
        return LB_ERR;
    switch (message) {
        case LB_ADDSTRING:
        case CB_ADDSTRING: {
            if (!text)
                return LB_ERR;
            int at = count;
            const bool sorted =
                (list && (c.item->style & LBS_SORT)) || (combo && (c.item->style & CBS_SORT));
            if (sorted) {
                at = 0;
                // Using <= puts a new entry behind its equals, so equal entries keep the order in
                // which they were added.
                while (at < count && CompareNoCase(c.entries[at], text) <= 0)
                    ++at;
            }
            c.entries.insert(c.entries.begin() + at, text);
            // Keeps the same entry selected: with selection 2, an insertion at 1 makes it 3. A
            // selection of -1 is left alone, because at is not below 0.
            if (c.selection >= at)
                ++c.selection;
            return at;
        }
        case LB_DELETESTRING:
        case CB_DELETESTRING:
            if (!validIndex())
                return LB_ERR;
            c.entries.erase(c.entries.begin() + index);
            // Deleting the selected entry leaves nothing selected; deleting an earlier one moves
            // the index down with its entry. The text of a combo box is not touched.
            if (c.selection == index)
                c.selection = -1;
            else if (c.selection > index)
                --c.selection;
            // count was taken before the erase, so this is the number of entries left.
            return count - 1;
        case LB_RESETCONTENT:
        case CB_RESETCONTENT:
            c.entries.clear();
            c.selection = -1;
            if (combo)
                c.text.clear();
            return 0;
        case LB_SETCURSEL:
        case CB_SETCURSEL:
            if (!validIndex()) {
                // An index out of range clears the selection, so a caller that passes -1 to clear
                // it gets LB_ERR as well.
                SetComboSelection(c, -1);
                return LB_ERR;
            }
            SetComboSelection(c, index);
            return index;
        case LB_GETCURSEL:
        case CB_GETCURSEL:
            return c.selection;
        case LB_GETCOUNT:
        case CB_GETCOUNT:
            return count;
        case LB_GETTEXTLEN:
        case CB_GETLBTEXTLEN:
            return validIndex() ? static_cast<LRESULT>(c.entries[index].size()) : LB_ERR;
        case LB_GETTEXT:
        case CB_GETLBTEXT:
            if (!validIndex() || !buffer || size <= 0)
                return LB_ERR;
            return CopyText(c.entries[index], buffer, size);
        case LB_FINDSTRING:
        case CB_FINDSTRING:
            return text ? FindEntry(c, index, text) : LB_ERR;
        default:
            return 0;
    }
}

void DeliverPosted(DialogState& d) {
    // Only what was queued before this round, so a procedure that posts to itself cannot
    // keep the loop from its other work.
    size_t pending = d.posted.size();
    // The empty test is needed besides the count, because a nested dialog opened by a message
    // delivers from this queue too and may have drained it. Once the dialog has ended, the
    // remaining messages are not delivered.
    while (pending-- > 0 && !d.posted.empty() && !d.ended) {
        // Copied and removed before delivery, since the procedure may post to this queue or start
        // a nested loop that reads it.
        MSG m = d.posted.front();
        d.posted.pop_front();
        SendDialogMessage(m.hwnd, m.message, m.wParam, m.lParam);
    }
}

// The messages posted to every open dialog, bottom to top, as the old system's one message
// queue delivered an owner's messages during a nested modal loop.
void DeliverAllPosted() {
    // Goes by index and asks for the count again each time, because a delivered message can open a
    // dialog and make the vector reallocate.
    for (int i = 0; i < OpenDialogCount(); ++i)
        DeliverPosted(*OpenDialogAt(i));
}

// Offers a key to the host's message filter; true when the filter took it.
bool FilteredKey(DialogState& d, const DialogAction& a) {
    if (!Service().filter)
        return false;
    // The message names the focused control, or the dialog itself when nothing has the focus.
    const HWND target = d.focus >= 0 ? d.controls[d.focus].window : d.window;
    const MSG msg{target, a.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, a.key, 0};
    return Service().filter(MSGF_DIALOGBOX, &msg) != FALSE;
}

// Edits that held a password are overwritten before their memory is given back.
void WipeSecrets(DialogState& d) {
    for (ControlState& c : d.controls) {
        if (c.item->kind == ControlKind::Edit && (c.item->style & ES_PASSWORD)) {
            // volatile keeps the compiler from dropping writes to memory that is not read again
            // before it is freed.
            volatile char* p = c.text.data();
            for (size_t i = 0; i < c.text.size(); ++i)
                p[i] = 0;
            c.text.clear();
        }
    }
}

}  // namespace

// ---- Templates ----------------------------------------------------------------------------

void SetDialogTemplates(const DialogTemplate* templates, int count) {
    // The table is not copied and has to stay alive while it is installed. A null table or a
    // negative count leaves no templates to find.
    Service().templates = templates;
    Service().templateCount = templates ? std::max(count, 0) : 0;
}

const DialogTemplate* FindDialogTemplate(int id) {
    for (int i = 0; i < Service().templateCount; ++i)
        if (Service().templates[i].id == id)
            return &Service().templates[i];
    return nullptr;
}

const DialogTemplate* InstalledDialogTemplates(int* count) {
    if (count)
        *count = Service().templateCount;
    return Service().templates;
}

// ---- Open dialogs -------------------------------------------------------------------------

int OpenDialogCount() {
    return static_cast<int>(Service().open.size());
}
int OpenDialogDepth() {
    return OpenDialogCount();
}
DialogState* OpenDialogAt(int index) {
    if (index < 0 || index >= OpenDialogCount())
        return nullptr;
    return Service().open[index].get();
}
DialogState* TopDialog() {
    return Service().open.empty() ? nullptr : Service().open.back().get();
}
DialogState* FindDialog(HWND dialog) {
    Found f = Lookup(dialog);
    // The handle of a control is refused here, even though Lookup finds its dialog.
    return f.control ? nullptr : f.dialog;
}

void InstallDialogView(DialogView* view) {
    Service().view = view;
}
DialogView* CurrentDialogView() {
    return Service().view ? Service().view : ScriptedUserView();
}

// Destroys the open dialogs without telling their procedures or the view. It must not run inside a
// dialog's loop, because DialogBoxIndirect would go on using the destroyed state.
void ResetDialogService() {
    Service().open.clear();
    Service().templates = nullptr;
    Service().templateCount = 0;
    Service().view = nullptr;
    Service().filter = nullptr;
}

// ---- Running a dialog ---------------------------------------------------------------------

int DialogBox(int templateId, HWND owner, DLGPROC procedure) {
    return DialogBoxIndirect(FindDialogTemplate(templateId), owner, procedure);
}

// Returns only when the dialog has ended, with the value given to EndDialog. A missing template or
// procedure, or eight dialogs already open, gives -1 without calling the procedure.
int DialogBoxIndirect(const DialogTemplate* t, HWND owner, DLGPROC procedure) {
    if (!t || !procedure || OpenDialogCount() >= kMaxDialogDepth)
        return -1;
    auto made = std::make_unique<DialogState>();
    DialogState& d = *made;
    d.dialogTemplate = t;
    d.window = NewHandle();
    d.owner = owner;
    d.procedure = procedure;
    const int itemCount = t->items ? std::max(t->itemCount, 0) : 0;
    d.controls.reserve(itemCount);
    for (int i = 0; i < itemCount; ++i) {
        ControlState c;
        // Points into the template, so the template must stay alive until the dialog has closed.
        c.item = &t->items[i];
        c.window = NewHandle();
        c.text = c.item->text ? c.item->text : "";
        c.enabled = !(c.item->style & WS_DISABLED);
        d.controls.push_back(std::move(c));
    }
    // On the stack before WM_INITDIALOG is sent, so that the procedure can already reach its
    // controls by handle and id.
    Service().open.push_back(std::move(made));
    BeginModalLoop();

    const int first = NextTabStop(d, -1, 1);
    const WPARAM firstWindow = first >= 0 ? d.controls[first].window.value : 0;
    // The procedure is told the default focus. Returning TRUE accepts it; after FALSE the focus it
    // set itself is kept, provided that one was set and its control is still enabled.
    const BOOL focusDefault = d.procedure(d.window, WM_INITDIALOG, firstWindow, 0);
    if (focusDefault || d.focus < 0 || !d.controls[d.focus].enabled)
        d.focus = NextTabStop(d, -1, 1);

    // Fetched once, so a view installed while this dialog runs applies to dialogs opened later.
    DialogView* view = CurrentDialogView();
    // Opened and Closed form a pair even when the procedure ended the dialog during WM_INITDIALOG;
    // the loop body is then skipped.
    view->Opened(d);
    while (!d.ended) {
        DeliverAllPosted();
        // Checked after each step, because a message may have called EndDialog and the view must
        // not get a turn on an ended dialog.
        if (d.ended)
            break;
        PumpPendingMessages();
        if (d.ended)
            break;
        view->Turn(d);
    }
    EndModalLoop();
    view->Closed(d);
    // Copied out now, because erasing the stack entry below destroys d. The view has had its
    // Closed call while the texts were still in place.
    const int result = d.result;
    WipeSecrets(d);
    auto& open = Service().open;
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->get() == &d) {
            open.erase(it);
            break;
        }
    }
    return result;
}

void SetDialogMessageFilter(MSGFILTERPROC filter) {
    Service().filter = filter;
}

// Only marks the dialog; its own loop removes it. A lower dialog can be ended this way too, but it
// closes only after the dialogs nested above it have returned. A second call before that replaces
// the result.
BOOL EndDialog(HWND dialog, int result) {
    DialogState* d = FindDialog(dialog);
    if (!d)
        return FALSE;
    d->ended = true;
    d->result = result;
    return TRUE;
}

// ---- User actions -------------------------------------------------------------------------

void ApplyDialogAction(DialogState& d, const DialogAction& a) {
    if (d.ended)
        return;
    int index = -1;
    if (a.kind != DialogActionKind::Key && a.kind != DialogActionKind::Close) {
        ControlState* c = FindControl(d.window, a.control);
        if (!c || !c->enabled)
            return;
        index = IndexOf(d, c);
    }
    switch (a.kind) {
        case DialogActionKind::SetText: {
            ControlState& c = d.controls[index];
            if (!TakesText(c))
                return;
            Focus(d, index);
            // The limit binds only what the user enters; SetDlgItemText can store a longer text.
            std::string text = c.limit > 0 ? TruncateCharacters(a.text, c.limit) : a.text;
            // Entering the same text again sends no change notification.
            if (text == c.text)
                return;
            c.text = std::move(text);
            Notify(d, c, c.item->kind == ControlKind::Edit ? EN_CHANGE : CBN_EDITCHANGE);
            return;
        }
        case DialogActionKind::Click:
            Click(d, index);
            return;
        case DialogActionKind::Select:
            UserSelect(d, index, a.index);
            return;
        case DialogActionKind::DoubleClick: {
            ControlState& c = d.controls[index];
            // On a button a double click counts as a single click.
            if (IsButtonKind(c)) {
                Click(d, index);
                return;
            }
            if (a.index < 0 || a.index >= static_cast<int>(c.entries.size()))
                return;
            // The selection comes first, so the procedure learns of a changed entry before the
            // double click. If it ends the dialog on that, the double click is not sent.
            UserSelect(d, index, a.index);
            if (d.ended)
                return;
            if (c.item->kind == ControlKind::ListBox && (c.item->style & LBS_NOTIFY))
                Notify(d, c, LBN_DBLCLK);
            else if (c.item->kind == ControlKind::SimpleComboBox)
                Notify(d, c, CBN_DBLCLK);
            return;
        }
        case DialogActionKind::Focus:
            Focus(d, index);
            return;
        case DialogActionKind::Key:
            // The host's filter sees the key first; a key it takes does not reach the dialog.
            if (!FilteredKey(d, a))
                PressKey(d, a);
            return;
        case DialogActionKind::Close:
            CloseBox(d);
            return;
        case DialogActionKind::Wait:
        case DialogActionKind::Call:
            return;
    }
}

// ---- Controls -----------------------------------------------------------------------------

HWND GetDlgItem(HWND dialog, int id) {
    ControlState* c = FindControl(dialog, id);
    return c ? c->window : HWND();
}

int GetDlgCtrlID(HWND control) {
    Found f = Lookup(control);
    return f.control ? f.control->item->id : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    ControlState* c = FindControl(dialog, id);
    if (!c || !IsButtonKind(*c) || IsPushButton(*c))
        return FALSE;
    // Changes this one control without a notification. Other radio buttons of the group keep their
    // check; CheckRadioButton is the call that clears them.
    c->check = check == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    ControlState* c = FindControl(dialog, id);
    return (c && IsButtonKind(*c)) ? c->check : BST_UNCHECKED;
}

// Works on a range of ids and ignores WS_GROUP. When check lies outside the range, every checkable
// button in it is cleared.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    DialogState* d = FindDialog(dialog);
    if (!d)
        return FALSE;
    for (ControlState& c : d->controls) {
        const int id = c.item->id;
        if (id >= first && id <= last && IsButtonKind(c) && !IsPushButton(c))
            c.check = id == check ? BST_CHECKED : BST_UNCHECKED;
    }
    return TRUE;
}

// Replaces the text without a notification, so a procedure that sets a field while handling
// EN_CHANGE does not call itself again. A null text empties the control.
BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
    ControlState* c = FindControl(dialog, id);
    if (!c)
        return FALSE;
    c->text = text ? text : "";
    return TRUE;
}

int GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
    ControlState* c = FindControl(dialog, id);
    if (!buffer || size <= 0)
        return 0;
    // An unknown id still leaves an empty string in the buffer, so the caller can read it without
    // testing the result.
    if (!c) {
        buffer[0] = '\0';
        return 0;
    }
    return CopyText(c->text, buffer, size);
}

BOOL EnableWindow(HWND control, BOOL enable) {
    Found f = Lookup(control);
    if (!f.control)
        return FALSE;
    // The result is the earlier state, TRUE when the control was disabled, and not a sign of
    // success.
    const BOOL wasDisabled = f.control->enabled ? FALSE : TRUE;
    // Set before the focus is moved, so that NextTabStop passes over this control. With no other
    // tab stop the focus becomes -1.
    f.control->enabled = enable != FALSE;
    // A control that loses its input also loses the focus, to the next tab stop.
    if (!enable && f.dialog->focus == IndexOf(*f.dialog, f.control))
        f.dialog->focus = NextTabStop(*f.dialog, f.dialog->focus, 1);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND control) {
    Found f = Lookup(control);
    if (!f.dialog)
        return FALSE;
    // A handle that names the dialog itself counts as enabled.
    return (!f.control || f.control->enabled) ? TRUE : FALSE;
}

// Moves the focus within the dialog that owns the control, which need not be the topmost one. The
// previous focus is returned even when the control refuses the new one.
HWND SetFocus(HWND control) {
    Found f = Lookup(control);
    if (!f.control)
        return HWND();
    DialogState& d = *f.dialog;
    HWND previous = d.focus >= 0 ? d.controls[d.focus].window : HWND();
    Focus(d, IndexOf(d, f.control));
    return previous;
}

// Reports the topmost dialog only; the focus remembered by the dialogs below it is not seen here.
HWND GetFocus() {
    DialogState* d = TopDialog();
    return (d && d->focus >= 0) ? d->controls[d->focus].window : HWND();
}

// The numeric lParam is dropped. Messages that carry a string or fill a buffer need the overloads
// below; adding a string through this one gives LB_ERR.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM) {
    ControlState* c = FindControl(dialog, id);
    return c ? ControlMessage(*c, message, wParam, nullptr, nullptr, 0) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, const char* text) {
    ControlState* c = FindControl(dialog, id);
    return c ? ControlMessage(*c, message, wParam, text, nullptr, 0) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, char* buffer,
                           int size) {
    ControlState* c = FindControl(dialog, id);
    return c ? ControlMessage(*c, message, wParam, nullptr, buffer, size) : 0;
}

// ---- The window service's side ------------------------------------------------------------

bool IsDialogWindow(HWND window) {
    return Lookup(window).dialog != nullptr;
}

LRESULT SendDialogMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Found f = Lookup(window);
    if (!f.dialog)
        return 0;
    // Control handles are served from the stored state, and the dialog procedure does not see
    // these messages.
    if (f.control)
        return ControlMessage(*f.control, message, wParam, nullptr, nullptr, 0);
    DialogState& d = *f.dialog;
    if (message == WM_NEXTDLGCTL) {
        // lParam decides how wParam is read: nonzero makes it the handle of the control to focus,
        // zero makes it a direction, with 0 for the next and any other value for the previous tab
        // stop.
        if (lParam != 0) {
            Found target = Lookup(HWND(static_cast<uint32_t>(wParam)));
            if (target.dialog == &d && target.control)
                Focus(d, IndexOf(d, target.control));
        } else {
            int next = NextTabStop(d, d.focus, wParam == 0 ? 1 : -1);
            if (next >= 0)
                d.focus = next;
        }
        return 0;
    }
    return d.procedure(d.window, message, wParam, lParam);
}

BOOL PostDialogMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Found f = Lookup(window);
    if (!f.dialog)
        return FALSE;
    // A message for a control waits in the queue of its dialog. The handle is looked up again on
    // delivery.
    f.dialog->posted.push_back(MSG{window, message, wParam, lParam});
    return TRUE;
}

// ---- Helpers for views --------------------------------------------------------------------

std::string StripMnemonic(const std::string& text, int* mnemonic) {
    int at = -1;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && at < 0)
                at = static_cast<int>(out.size());
        }
        out += text[i];
    }
    if (mnemonic)
        *mnemonic = at;
    return out;
}

// Horizontal units are quarters of baseX and vertical ones eighths of baseY: with a base of 8 by
// 16, x = 10 and cx = 50 give left 20 and right 120.
RECT MapDialogUnits(int x, int y, int cx, int cy, int baseX, int baseY) {
    const int64_t bx = baseX, by = baseY;
    // The products are formed in 64 bits and clamped to 2^28 either way, so extreme template
    // values cannot overflow an int.
    auto px = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -1 << 28, 1 << 28)); };
    const int left = px(x * bx / 4), top = px(y * by / 8);
    return RECT{left, top, px(left + cx * bx / 4), px(top + cy * by / 8)};
}

// The first match in template order wins, so a later control with the same id cannot be reached by
// id. The pointer holds while the dialog is open.
ControlState* FindControl(HWND dialog, int id) {
    DialogState* d = FindDialog(dialog);
    if (!d)
        return nullptr;
    for (ControlState& c : d->controls)
        if (c.item->id == id)
            return &c;
    return nullptr;
}

bool TakesText(const ControlState& c) {
    return c.item->kind == ControlKind::Edit || c.item->kind == ControlKind::SimpleComboBox;
}

bool CanTakeFocus(const ControlState& c) {
    switch (c.item->kind) {
        case ControlKind::GroupBox:
        case ControlKind::Text:
        case ControlKind::Icon:
            return false;
        // A new control kind takes the focus unless it is added to the cases above.
        default:
            return true;
    }
}

}  // namespace qb
