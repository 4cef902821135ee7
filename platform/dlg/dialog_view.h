// What a dialog view sees and does: the state of the open dialogs and the user's actions.
//
// A view shows the open dialogs (the desktop draws them; the headless scripted user shows
// nothing) and turns what the user does into DialogActions, which ApplyDialogAction carries
// out exactly as the keyboard and mouse rules of dialog.h say, so every view produces the
// same WM_COMMANDs. The modal loop calls the view's Turn once per round, between dispatching
// the windows' pending messages; a turn may wait a little for input but must return soon
// (within about 10 ms) so the owner's timers keep running.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/dlg/dialog.h"

namespace qb {

struct ControlState {
    const DialogItemTemplate* item = nullptr;
    HWND window;
    std::string text;  // caption of buttons and labels, contents of edits and combo fields
    UINT check = BST_UNCHECKED;
    bool enabled = true;
    int limit = 0;  // most characters the user may type into an edit; 0 = no limit
    std::vector<std::string> entries;  // list and combo boxes
    int selection = -1;
};

struct DialogState {
    const DialogTemplate* dialogTemplate = nullptr;
    HWND window;
    HWND owner;
    DLGPROC procedure = nullptr;
    std::vector<ControlState> controls;  // in template order
    int focus = -1;                      // index into controls, -1 for none
    bool ended = false;
    int result = 0;
    std::deque<MSG> posted;  // PostDialogMessage, delivered by the modal loop in order
};

// The open dialogs, bottom (first opened) to top; only the top one takes input.
int OpenDialogCount();
DialogState* OpenDialogAt(int index);
DialogState* TopDialog();
DialogState* FindDialog(HWND dialog);
ControlState* FindControl(HWND dialog, int id);  // its first control with id; nullptr if none

// ---- User actions -------------------------------------------------------------------------

enum class DialogActionKind : uint8_t {
    SetText,      // the user typed: the edit (or combo field) now holds text
    Click,        // a mouse click on the control
    Select,       // a click on entry index of a list or combo box
    DoubleClick,  // a double click on entry index (on a button: a click)
    Focus,        // the control takes the focus (a click into an edit)
    Key,          // a key press: key (VK_*, or an ASCII letter or digit), shift, alt
    Close,        // the close box of the caption
    Wait,         // scripted user only: milliseconds pass on the clock
    Call,         // scripted user only: call inspect with the dialog (a test looks at it)
};

struct DialogAction {
    DialogActionKind kind = DialogActionKind::Click;
    int dialogId = 0;  // scripted user: the template id this action is meant for, 0 = any
    int control = 0;   // control id
    std::string text;
    int index = -1;
    UINT key = 0;
    bool shift = false;
    bool alt = false;
    uint32_t milliseconds = 0;
    std::function<void(HWND dialog)> inspect;
};

// Carries out one user action on dialog (normally the top one): the controls change, then the
// procedure gets its messages. Actions on unknown or disabled controls do nothing.
void ApplyDialogAction(DialogState& dialog, const DialogAction& action);

// ---- Views --------------------------------------------------------------------------------

class DialogView {
  public:
    virtual ~DialogView() = default;
    virtual void Opened(DialogState& dialog) = 0;  // after WM_INITDIALOG
    virtual void Closed(DialogState& dialog) = 0;  // after EndDialog, before it is freed
    // One round of the modal loop for the top dialog: show it, deliver the user's actions.
    virtual void Turn(DialogState& dialog) = 0;
};

void InstallDialogView(DialogView* view);  // not owned; nullptr: the scripted user
DialogView* CurrentDialogView();

// ---- Helpers for views --------------------------------------------------------------------

// The text as shown: "&x" becomes "x" with *mnemonic the byte offset of x in the result (or
// -1), "&&" becomes "&". Texts with SS_NOPREFIX are shown as they stand instead.
std::string StripMnemonic(const std::string& text, int* mnemonic);
// Dialog units to pixels for base units of baseX by baseY pixels (x / 4, y / 8, truncated).
RECT MapDialogUnits(int x, int y, int cx, int cy, int baseX, int baseY);
// True when the control's kind can hold the keyboard focus (buttons, boxes, edits, lists).
bool CanTakeFocus(const ControlState& control);
// True for the fields the user types into: edits and the edit field of a simple combo box.
bool TakesText(const ControlState& control);

}  // namespace qb
