// quillorban: the screen saver as the screen-saver host starts it, on the desktop.
//
//   quillorban [--windows-dir DIR] /s     the saver, full screen, until a key, a mouse button
//                                         or a mouse movement of more than 3 pixels (after
//                                         the password, when protection is on)
//   quillorban [--windows-dir DIR] [/c]   the configuration dialog
//
// The mode is read case-insensitively (HostModeFromArgument): "/s", "-s" and "s" run the
// saver; "/c", "-c" and "c" open the configuration dialog owned by the active window;
// anything else, no argument included, opens it without owner. Exit status: 0 when the saver
// ended normally or the dialog was closed (OK or Cancel), 1 when it could not start (no
// display), 2 for a usage error.
#include <cstdio>
#include <string>

#include "config/config_dialog.h"
#include "platform/dlg/dialog.h"
#include "platform/dlg/dialog_view.h"
#include "platform/dlg/help.h"
#include "platform/dlg/password_dialogs.h"
#include "platform/profile/profile.h"
#include "platform/sdl/help_view.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/win/screensaver_host.h"
#include "resources/dialogs.h"
#include "resources/strings.h"
#include "saver/frame_driver.h"
#include "saver/shared_strings.h"

namespace {

constexpr int kExitCannotStart = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: quillorban [--windows-dir DIR] [/s | /c]\n"
    "  /s                 run the screen saver full screen\n"
    "  /c                 open the configuration dialog (also without an argument)\n"
    "  --windows-dir DIR  where control.ini is kept (default $XDG_CONFIG_HOME/quillorban,\n"
    "                     else ~/.config/quillorban)\n";

// Takes the desktop for the saver or the dialog: templates, the host's texts, the settings
// section, the back end; false, having said why, when there is no display.
bool OpenDesktop(qb::SdlBackend& backend) {
    using namespace qb;
    InstallDialogTemplates();
    SetHostStringLoader(&LoadString);
    LoadSettingsSection();
    std::string error;
    if (!backend.Open(&error)) {
        std::fprintf(stderr, "quillorban: %s\n", error.c_str());
        return false;
    }
    InstallBackend(&backend);
    return true;
}

void CloseDesktop(qb::SdlBackend& backend) {
    qb::InstallBackend(nullptr);
    backend.Close();
}

int RunSaver() {
    using namespace qb;
    SdlBackend backend;
    if (!OpenDesktop(backend))
        return kExitCannotStart;
    SetSaverEndCheck(&CheckSaverPassword);
    const HWND window = CreateAppWindow("WindowsScreenSaverClass", &SCREENSAVERPROC,
                                        backend.DisplayWidth(), backend.DisplayHeight());
    int status = kExitCannotStart;
    if (window) {
        ShowAppWindow(window);
        status = RunMessageLoop();
        if (IsWindow(window))
            DestroyWindow(window);
    } else {
        std::fprintf(stderr, "quillorban: cannot create the saver window\n");
    }
    SetSaverEndCheck(nullptr);
    CloseDesktop(backend);
    return status;
}

// The window of this process the user works in: the top dialog while one is open. The
// configuration process has none when it starts, so there the owned dialog has no owner as
// well, as on the old system, where the active window belongs to the asking thread.
qb::HWND ActiveWindow() {
    const qb::DialogState* top = qb::TopDialog();
    return top ? top->window : qb::HWND();
}

// The configuration dialog, with help beside it and the host's F1 hook.
int RunConfigure(bool owned) {
    using namespace qb;
    SdlBackend backend;
    if (!OpenDesktop(backend))
        return kExitCannotStart;
    SetHelpViewer(&ShowHelpWindow);
    InstallHelpMessageHook(SettingsSection);
    const HWND owner = owned ? ActiveWindow() : HWND();
    int status = kExitCannotStart;
    if (RegisterDialogClasses() &&
        DialogBox(DlgConfigure, owner, &SCREENSAVERCONFIGUREDIALOG) != -1)
        status = 0;
    else
        std::fprintf(stderr, "quillorban: cannot open the configuration dialog\n");
    SetDialogMessageFilter(nullptr);
    SetHelpViewer(nullptr);
    CloseDesktop(backend);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--windows-dir") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fputs("quillorban: --windows-dir needs a directory\n", stderr);
                std::fputs(kUsage, stderr);
                return kExitUsage;
            }
            qb::SetWindowsDirectory(argv[++i]);
            continue;
        }
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // The mode; the arguments after it are not used.
        mode = argv[i];
        break;
    }
    switch (qb::HostModeFromArgument(mode)) {
        case qb::HostMode::Saver:
            return RunSaver();
        case qb::HostMode::ConfigureOwned:
            return RunConfigure(true);
        case qb::HostMode::ConfigureUnowned:
            break;
    }
    return RunConfigure(false);
}
