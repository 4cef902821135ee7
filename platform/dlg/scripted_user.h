// The scripted user: answers dialogs without a display, from a queue of actions, so dialog
// procedures are tested headless and see the same WM_COMMANDs a person would cause.
//
// It is the dialog view whenever no other view is installed. Each modal round it takes the
// next action of the queue. An action meant for another dialog (its dialogId differs from the
// top dialog's template id), or an empty queue, means the script did not expect this dialog:
// the scripted user presses Escape once, and ends the dialog with -1 if the procedure still
// does not end it, counting a miss, so a test never hangs on an unexpected dialog.
// Wait actions advance the back end's clock in 1 ms steps, dispatching due timers as they
// come, so the owner window keeps getting its ticks behind the dialog.
#pragma once

#include <string>
#include <vector>

#include "platform/dlg/dialog_view.h"

namespace qb {

void ScriptDialogActions(const std::vector<DialogAction>& actions);  // appended to the queue
void ClearDialogScript();                                            // also clears the record below
int PendingDialogActions();
int DialogScriptMisses();  // dialogs the script did not expect
// The template ids of the dialogs opened since the last ClearDialogScript, in order.
const std::vector<int>& DialogsShown();

// Builders of actions for the dialog with template id dialogId.
DialogAction TypeInto(int dialogId, int control, const std::string& text);
DialogAction ClickOn(int dialogId, int control);
DialogAction SelectEntry(int dialogId, int control, int index);
DialogAction DoubleClickEntry(int dialogId, int control, int index);
DialogAction PressKey(int dialogId, UINT key, bool shift = false, bool alt = false);
DialogAction CloseBox(int dialogId);
DialogAction WaitMilliseconds(int dialogId, uint32_t milliseconds);
DialogAction Inspect(int dialogId, std::function<void(HWND dialog)> inspect);

DialogView* ScriptedUserView();  // the view the dialog service uses when none is installed

}  // namespace qb
