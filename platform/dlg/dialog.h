// The dialog service: dialog templates as data, the modal DialogBox loop, the state of the
// controls and the calls dialog procedures use (CheckDlgButton, GetDlgItemText,
// SendDlgItemMessage, EndDialog, ...). Names and constants are the old windowing system's.
//
// A dialog is built from a DialogTemplate whose controls, in template order, carry their id,
// kind, text, position and size in dialog units, and style bits. DialogBox runs a nested
// modal loop: it sends WM_INITDIALOG to the dialog procedure, then takes the user's actions
// from the installed dialog view (dialog_view.h; the scripted user of scripted_user.h when no
// view is installed), applies them to the controls, sends the procedure the WM_COMMAND
// messages they cause, and keeps dispatching every window's messages (the owner's timers too)
// until the procedure calls EndDialog. Dialogs nest (a dialog may open another).
//
// WM_COMMAND from a control: wParam = MAKEWPARAM(control id, notification code), lParam = the
// control's window handle value.
//
// Automatic check boxes toggle themselves and automatic radio buttons check themselves and
// clear the other automatic radio buttons of their group (the controls from one WS_GROUP
// control to the next) before the procedure sees BN_CLICKED; plain check boxes and radio
// buttons only notify. List boxes notify only with LBS_NOTIFY; combo boxes always notify.
//
// Keyboard: Tab and Shift+Tab move the focus among the enabled WS_TABSTOP controls in
// template order (into a radio group at its checked button); Enter sends the command of the
// focused push button, else of the default push button (IDOK when there is none); Escape
// sends IDCANCEL; Space clicks the focused button or box; the arrow keys step through a radio
// group (checking automatic buttons) or a list's selection; Alt with the letter after "&" in a
// control's text clicks that button, or focuses the control that follows that label.
//
// Dialog and control handles come from a range of their own; the window service hands
// SendMessage and PostMessage for them to SendDialogMessage and PostDialogMessage. Every call
// on a handle that is not an open dialog or one of its controls returns 0 and does nothing.
// Single-threaded, like the message loop.
#pragma once

#include <cstdint>

#include "platform/win/win.h"

namespace qb {

// ---- Procedures, kinds and styles ---------------------------------------------------------

using DLGPROC = BOOL (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

enum class ControlKind : uint8_t {
    PushButton,
    DefPushButton,    // the default push button: Enter sends its command
    CheckBox,         // plain: the procedure sets the state
    AutoCheckBox,     // toggles itself when clicked
    RadioButton,      // plain
    AutoRadioButton,  // checks itself and clears the others of its group
    GroupBox,
    Text,  // static text; "&" marks a mnemonic unless SS_NOPREFIX
    Icon,  // the text names the icon ("password" draws a key)
    Edit,  // one line of text
    ListBox,
    SimpleComboBox,  // an edit field over an always open list
    DropDownList,    // a list that opens on demand; its text is the selected entry
};

constexpr int IDC_STATIC = -1;  // id of controls the procedure never addresses

constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_VISIBLE = 0x10000000u;
constexpr uint32_t WS_DISABLED = 0x08000000u;
constexpr uint32_t WS_CAPTION = 0x00C00000u;
constexpr uint32_t WS_SYSMENU = 0x00080000u;
constexpr uint32_t WS_GROUP = 0x00020000u;
constexpr uint32_t WS_TABSTOP = 0x00010000u;
constexpr uint32_t DS_MODALFRAME = 0x0080u;
constexpr uint32_t ES_PASSWORD = 0x0020u;  // shows its characters masked
constexpr uint32_t ES_AUTOHSCROLL = 0x0080u;
constexpr uint32_t LBS_NOTIFY = 0x0001u;
constexpr uint32_t LBS_SORT = 0x0002u;
constexpr uint32_t CBS_SORT = 0x0100u;
constexpr uint32_t SS_NOPREFIX = 0x0080u;

// ---- Templates ----------------------------------------------------------------------------

// One control: position and size in dialog units (x: 1/4, y: 1/8 of the font's base size).
struct DialogItemTemplate {
    int id;
    ControlKind kind;
    const char* text;  // UTF-8; "" for none
    int x, y, cx, cy;
    uint32_t style;  // WS_TABSTOP, WS_GROUP, WS_DISABLED, ES_PASSWORD, LBS_SORT, ...
};

struct DialogTemplate {
    int id;
    const char* caption;
    int cx, cy;  // client size in dialog units
    uint32_t style;
    const DialogItemTemplate* items;
    int itemCount;
};

// The table DialogBox looks template ids up in (not copied; must outlive every dialog).
void SetDialogTemplates(const DialogTemplate* templates, int count);
const DialogTemplate* FindDialogTemplate(int id);  // nullptr when unknown
// The table given to SetDialogTemplates (nullptr and 0 when none), e.g. for a view that
// prepares the glyphs of every text it may show.
const DialogTemplate* InstalledDialogTemplates(int* count);

// ---- Messages, notifications and keys -----------------------------------------------------

constexpr WPARAM MAKEWPARAM(int low, int high) {
    return (static_cast<WPARAM>(low) & 0xFFFFu) | ((static_cast<WPARAM>(high) & 0xFFFFu) << 16);
}
constexpr int GET_WM_COMMAND_ID(WPARAM wParam) {
    return static_cast<int>(wParam & 0xFFFFu);
}
constexpr int GET_WM_COMMAND_CMD(WPARAM wParam) {
    return static_cast<int>((wParam >> 16) & 0xFFFFu);
}

constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT EN_CHANGE = 0x0300;

constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;

constexpr UINT EM_LIMITTEXT = 0x00C5;  // wParam: most characters the user may type, 0 = no limit
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT CB_ERR = -1;

constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_F1 = 0x70;

// ---- Running a dialog ---------------------------------------------------------------------

// Runs the dialog of templateId modally and returns what the procedure gave EndDialog; -1
// when the template is unknown, the procedure is null, or dialogs nest too deeply.
int DialogBox(int templateId, HWND owner, DLGPROC procedure);
int DialogBoxIndirect(const DialogTemplate* dialogTemplate, HWND owner, DLGPROC procedure);
// Ends the dialog once the current message has been handled; FALSE for a non-dialog.
BOOL EndDialog(HWND dialog, int result);
// The host's message filter for dialogs: called with MSGF_DIALOGBOX and each key the user
// presses in a dialog (WM_KEYDOWN, WM_SYSKEYDOWN with Alt; hwnd the focused control, else the
// dialog) before the dialog handles it; returning TRUE takes the key away from the dialog.
using MSGFILTERPROC = BOOL (*)(int code, const MSG* msg);
constexpr int MSGF_DIALOGBOX = 0;
void SetDialogMessageFilter(MSGFILTERPROC filter);  // nullptr: none
// A modal message box built from the dialog machinery, for back ends that show one for real:
// the text (lines split at "\n"), OK (and Cancel for MB_OKCANCEL); returns IDOK or IDCANCEL.
int DialogMessageBox(HWND owner, const char* text, const char* caption, UINT type);
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;

// ---- Controls -----------------------------------------------------------------------------

HWND GetDlgItem(HWND dialog, int id);  // the first control with that id
int GetDlgCtrlID(HWND control);        // 0 for a non-control
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks the button check and clears every other button with an id from first to last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
// Copies at most size - 1 bytes (never half a UTF-8 character) and a terminating NUL;
// returns the number of bytes copied.
int GetDlgItemText(HWND dialog, int id, char* buffer, int size);
// Enables or disables a control (a disabled one takes no input and no focus); returns TRUE
// when it was disabled before.
BOOL EnableWindow(HWND control, BOOL enable);
BOOL IsWindowEnabled(HWND control);
HWND SetFocus(HWND control);  // returns the control that had the focus
HWND GetFocus();              // the focused control of the top dialog

// Control messages with numeric arguments (EM_LIMITTEXT, BM_*, LB_SETCURSEL, LB_GETCURSEL,
// LB_GETCOUNT, LB_RESETCONTENT, LB_GETTEXTLEN, CB_ likewise). LB_ERR for a bad index.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// With a text argument: LB_ADDSTRING and CB_ADDSTRING (return the new entry's index; sorted
// lists keep case-insensitive order), LB_FINDSTRING and CB_FINDSTRING (the first entry from
// wParam + 1 on that begins with the text, case-insensitively).
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, const char* text);
// With a result buffer: LB_GETTEXT and CB_GETLBTEXT copy entry wParam as GetDlgItemText does
// and return its length in bytes, or LB_ERR.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, char* buffer,
                           int size);

// ---- The window service's side ------------------------------------------------------------

bool IsDialogWindow(HWND window);  // an open dialog or one of its controls
// Messages to a dialog go to its procedure; WM_NEXTDLGCTL (wParam a control handle when
// lParam is non-zero, else 0 for the next and 1 for the previous tab stop) moves the focus.
// Messages to a control are the control messages above.
LRESULT SendDialogMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message for the dialog; the innermost modal loop delivers the messages of every
// open dialog in order, so one posted to an owner arrives while a dialog it opened runs.
BOOL PostDialogMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The modal loops open right now; for the window service and tests.
int OpenDialogDepth();
void ResetDialogService();  // forgets templates, dialogs and the view; for tests

}  // namespace qb
