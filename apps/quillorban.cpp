// quillorban: the screen saver as the screen-saver host starts it, on the desktop.
//
//   quillorban [--windows-dir DIR] /s     the saver, full screen, until a key, a mouse button
//                                         or a mouse movement of more than 3 pixels (after
//                                         the password, when protection is on)
//   quillorban [--windows-dir DIR] [/c]   the configuration dialog
//
// The mode is read case-insensitively: "/s", "-s" and "s" run the saver; "/c", "-c", "c" and
// anything else, no argument included, mean the configuration dialog. Exit status: 0 when the
// saver ended normally or the dialog was closed (OK or Cancel), 1 when it could not start (no
// display), 2 for a usage error.
#include <cctype>
#include <cstdio>
#include <string>

#include "config/config_dialog.h"
#include "platform/dlg/dialog.h"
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

bool IsSaverMode(std::string mode) {
    for (char& c : mode)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return mode == "/s" || mode == "-s" || mode == "s";
}

int RunSaver() {
    using namespace qb;
    InstallDialogTemplates();
    SetHostStringLoader(&LoadString);
    LoadSettingsSection();

    SdlBackend backend;
    std::string error;
    if (!backend.Open(&error)) {
        std::fprintf(stderr, "quillorban: %s\n", error.c_str());
        return kExitCannotStart;
    }
    InstallBackend(&backend);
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
    InstallBackend(nullptr);
    backend.Close();
    return status;
}

// The configuration dialog, with help beside it and the host's F1 hook.
int RunConfigure() {
    using namespace qb;
    InstallDialogTemplates();
    SetHostStringLoader(&LoadString);
    LoadSettingsSection();

    SdlBackend backend;
    std::string error;
    if (!backend.Open(&error)) {
        std::fprintf(stderr, "quillorban: %s\n", error.c_str());
        return kExitCannotStart;
    }
    InstallBackend(&backend);
    SetHelpViewer(&ShowHelpWindow);
    InstallHelpMessageHook(SettingsSection);
    int status = kExitCannotStart;
    if (RegisterDialogClasses() &&
        DialogBox(DlgConfigure, HWND(), &SCREENSAVERCONFIGUREDIALOG) != -1)
        status = 0;
    else
        std::fprintf(stderr, "quillorban: cannot open the configuration dialog\n");
    SetDialogMessageFilter(nullptr);
    SetHelpViewer(nullptr);
    InstallBackend(nullptr);
    backend.Close();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode;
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
        // The mode; what follows it (the host's window handle of "/c:1234") is not used.
        mode = arg;
        break;
    }
    if (IsSaverMode(mode))
        return RunSaver();
    return RunConfigure();
}
