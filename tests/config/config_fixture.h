// Shared set-up of the configuration tests: a temporary Windows directory for control.ini, a
// temporary file tree for the chooser (the tests change the current directory; it is put back
// after each test), the dialog templates, the host's strings and the headless back end, which
// records message boxes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config_dialog.h"
#include "config/file_chooser.h"
#include "platform/dlg/dialog_view.h"
#include "platform/dlg/dir_list.h"
#include "platform/dlg/help.h"
#include "platform/dlg/password_dialogs.h"
#include "platform/dlg/scripted_user.h"
#include "platform/headless/headless_backend.h"
#include "platform/profile/profile.h"
#include "resources/dialogs.h"
#include "resources/strings.h"
#include "saver/frame_driver.h"
#include "saver/settings.h"
#include "saver/shared_strings.h"
#include "tests/support/scratch.h"

namespace qb::test {

class ConfigFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        previousDirectory_ = std::filesystem::current_path();
        char pattern[] = "/tmp/qb-config-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The canonical path, as getcwd reports it once the listings move into it.
        root_ = std::filesystem::canonical(pattern).string();
        windows_ = root_ + "/windows";
        tree_ = root_ + "/tree";
        std::filesystem::create_directories(windows_);
        std::filesystem::create_directories(tree_);
        SetWindowsDirectory(windows_);
        ResetDialogService();
        ClearDialogScript();
        ClearHelpRequests();
        InstallDialogTemplates();
        SetHostStringLoader(&LoadString);
        InstallBackend(&backend_);
        ResetSaverSettings();
        ResetSharedStrings();
        LoadSettingsSection();
        ASSERT_EQ(chdir(tree_.c_str()), 0);
    }
    void TearDown() override {
        std::filesystem::current_path(previousDirectory_);
        InstallBackend(nullptr);
        SetHostStringLoader(nullptr);
        SetDialogMessageFilter(nullptr);
        SetHelpDirectory("");
        ClearDialogScript();
        ResetDialogService();
        SetWindowsDirectory("");
        std::filesystem::remove_all(root_);
    }

    // control.ini as bytes ("" when missing).
    std::string SettingsText() const { return ReadWholeFile(windows_ + "/control.ini"); }
    void WriteSettings(const std::string& text) const {
        WriteWholeFile(windows_ + "/control.ini", text);
    }
    std::string Stored(const char* key) const {
        char value[256];
        GetPrivateProfileString("ScreenSaver.QUILLORBAN", key, "<missing>", value, sizeof value,
                                "control.ini");
        return value;
    }
    // A file (or, ending in "/", a directory) below the tree.
    void Make(const std::string& relative, const std::string& content = "") const {
        const std::filesystem::path path = tree_ + "/" + relative;
        if (relative.back() == '/') {
            std::filesystem::create_directories(path);
            return;
        }
        std::filesystem::create_directories(path.parent_path());
        WriteWholeFile(path.string(), content);
    }
    static std::string Cwd() { return std::filesystem::current_path().string(); }

    // The configuration dialog with the script; the script's last action should end it.
    int RunConfigure(const std::vector<DialogAction>& script) {
        ScriptDialogActions(script);
        return DialogBox(DlgConfigure, HWND(), &SCREENSAVERCONFIGUREDIALOG);
    }
    // The chooser alone, as the configuration dialog opens it.
    int RunChooser(const std::vector<DialogAction>& script, const char* pattern = "*.pdb",
                   const char* label = "pdbfile") {
        ChooserDirectory[0] = '\0';
        snprintf(ChooserPattern, sizeof ChooserPattern, "%s", pattern);
        snprintf(ChooserTypeLabel, sizeof ChooserTypeLabel, "%s", label);
        CurrentDrive = static_cast<int16_t>(GetCurrentDriveNumber());
        BuildDriveIndexTable();
        ScriptDialogActions(script);
        return DialogBox(DlgReadFile, HWND(), &ReadFileDialogProc);
    }

    std::string root_, windows_, tree_;
    std::filesystem::path previousDirectory_;
    HeadlessBackend backend_;
};

// The text of a control.
inline std::string TextOf(HWND dialog, int id) {
    char text[1024];
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// The entries of a list or combo box.
inline std::vector<std::string> EntriesOf(HWND dialog, int id) {
    const ControlState* c = FindControl(dialog, id);
    return c ? c->entries : std::vector<std::string>();
}

inline bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

inline bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

}  // namespace qb::test
