/*
 * Drives dialogs from one process-wide object that holds a queue of actions, the template ids of
 * opened dialogs and a miss count. The builder functions make actions and ScriptDialogActions
 * appends them. At each Turn the front action runs if it fits the dialog at hand; otherwise that
 * dialog gets Escape and, on a further unexpected turn, is ended. Waits and callbacks are carried
 * out here, and other actions go through ApplyDialogAction.
 */
#include "platform/dlg/scripted_user.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "platform/win/backend.h"

namespace qb {

namespace {

class ScriptedUser final : public DialogView {
  public:
    void Opened(DialogState& dialog) override { shown.push_back(dialog.dialogTemplate->id); }
    void Closed(DialogState& dialog) override {
        // Forgets the handle, so a later dialog given the same handle value still gets its own
        // Escape and miss.
        if (escaped.window == dialog.window)
            escaped = {};
    }
    void Turn(DialogState& dialog) override {
        if (!queue.empty() && Expects(queue.front(), dialog)) {
            // Taken off the queue before it runs: an action can open a nested dialog, whose turns
            // read the same queue and must start at the following action.
            DialogAction action = std::move(queue.front());
            queue.pop_front();
            Run(dialog, action);
            return;
        }
        // Not in the script: Escape first, as a person would; then end the dialog by force.
        if (escaped.window != dialog.window) {
            // Counted together with the Escape, so a dialog that closes on it is a miss too.
            ++misses;
            escaped.window = dialog.window;
            DialogAction escape;
            escape.kind = DialogActionKind::Key;
            escape.key = VK_ESCAPE;
            ApplyDialogAction(dialog, escape);
        } else {
            EndDialog(dialog.window, -1);
        }
    }

    std::deque<DialogAction> queue;
    std::vector<int> shown;
    int misses = 0;

  private:
    struct Escaped {
        HWND window;
    } escaped;

    static bool Expects(const DialogAction& action, const DialogState& dialog) {
        // Zero fits whichever dialog is on top. As Turn tests just the front, an action for 2001
        // stays queued while dialog 2000 is escaped, and holds back those behind it.
        return action.dialogId == 0 || action.dialogId == dialog.dialogTemplate->id;
    }

    static void Run(DialogState& dialog, const DialogAction& action) {
        if (action.kind == DialogActionKind::Call) {
            if (action.inspect)
                action.inspect(dialog.window);
            return;
        }
        if (action.kind != DialogActionKind::Wait) {
            ApplyDialogAction(dialog, action);
            return;
        }
        Backend* backend = CurrentBackend();
        if (!backend)
            return;
        const uint64_t target = backend->NowMilliseconds() + action.milliseconds;
        // Bounded, in case a back end's clock stands still.
        uint64_t rounds = 4ull * action.milliseconds + 16;
        // A 10 ms wait gets at most 56 rounds.
        while (!dialog.ended && rounds-- > 0) {
            PumpPendingMessages();
            const uint64_t now = backend->NowMilliseconds();
            // Messages dispatched by the pump may have ended the dialog, so that is tested again
            // before waiting.
            if (now >= target || dialog.ended)
                break;
            // To the next tick or the end of the wait, whichever comes first.
            uint64_t next = std::min(target, NextTimerDeadline());
            // An overdue timer would give a moment already past. With now 100, target 110 and a
            // timer due at 104, the wait runs to 104.
            if (next <= now)
                next = now + 1;
            InputEvent ignored;  // the dialog is modal: input meanwhile goes nowhere
            backend->WaitForInput(next, &ignored);
        }
    }
};

ScriptedUser& User() {
    // Static storage is zeroed before construction, so escaped.window starts null without an
    // initialiser.
    static ScriptedUser user;
    return user;
}

DialogAction Make(DialogActionKind kind, int dialogId, int control) {
    DialogAction a;
    a.kind = kind;
    a.dialogId = dialogId;
    a.control = control;
    return a;
}

}  // namespace

DialogView* ScriptedUserView() {
    return &User();
}

void ScriptDialogActions(const std::vector<DialogAction>& actions) {
    for (const DialogAction& a : actions)
        User().queue.push_back(a);
}

void ClearDialogScript() {
    User().queue.clear();
    User().shown.clear();
    User().misses = 0;
}

int PendingDialogActions() {
    return static_cast<int>(User().queue.size());
}

int DialogScriptMisses() {
    return User().misses;
}

// The reference is to the live list: it grows as dialogs open and is emptied by ClearDialogScript.
const std::vector<int>& DialogsShown() {
    return User().shown;
}

DialogAction TypeInto(int dialogId, int control, const std::string& text) {
    DialogAction a = Make(DialogActionKind::SetText, dialogId, control);
    a.text = text;
    return a;
}

DialogAction ClickOn(int dialogId, int control) {
    return Make(DialogActionKind::Click, dialogId, control);
}

DialogAction SelectEntry(int dialogId, int control, int index) {
    DialogAction a = Make(DialogActionKind::Select, dialogId, control);
    a.index = index;
    return a;
}

DialogAction DoubleClickEntry(int dialogId, int control, int index) {
    DialogAction a = Make(DialogActionKind::DoubleClick, dialogId, control);
    a.index = index;
    return a;
}

DialogAction PressKey(int dialogId, UINT key, bool shift, bool alt) {
    DialogAction a = Make(DialogActionKind::Key, dialogId, 0);
    a.key = key;
    a.shift = shift;
    a.alt = alt;
    return a;
}

DialogAction CloseBox(int dialogId) {
    return Make(DialogActionKind::Close, dialogId, 0);
}

DialogAction WaitMilliseconds(int dialogId, uint32_t milliseconds) {
    DialogAction a = Make(DialogActionKind::Wait, dialogId, 0);
    a.milliseconds = milliseconds;
    return a;
}

DialogAction Inspect(int dialogId, std::function<void(HWND dialog)> inspect) {
    DialogAction a = Make(DialogActionKind::Call, dialogId, 0);
    a.inspect = std::move(inspect);
    return a;
}

}  // namespace qb
