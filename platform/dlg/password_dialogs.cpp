#include "platform/dlg/password_dialogs.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/dlg/help.h"
#include "platform/dlg/utf8.h"
#include "platform/password/password_hash.h"
#include "platform/profile/profile.h"

namespace qb {

namespace {

// The program's string ids the host reads.
constexpr int kFlagKey = 1000;
constexpr int kSettingsFile = 1001;
constexpr int kHostSection = 1002;
constexpr int kHostPasswordKey = 1003;
constexpr int kMismatchText = 1004;
constexpr int kChangeCaption = 1005;
constexpr int kOldWrongText = 1006;
constexpr int kSettingsSection = 1007;
constexpr int kHostHelpFile = 1009;

// Shown when the new hash could not be made or written; the program's table has no text for
// it, and closing the dialog as if the password were set would mislead.
constexpr const char* kNotStoredText = "パスワードを保存できませんでした。";

// Enough for MaxPasswordCharacters characters of up to 4 bytes, and a byte to spare.
constexpr int kEntryBytes = MaxPasswordCharacters * 4 + 2;

HostStringLoader g_loader = nullptr;

std::string HostString(int id) {
    char buffer[512] = {};
    if (g_loader == nullptr)
        return std::string();
    g_loader(id, buffer, static_cast<int>(sizeof buffer));
    buffer[sizeof buffer - 1] = '\0';
    return std::string(buffer);
}

// A password read from an edit; wiped when it goes out of scope.
struct Secret {
    std::string text;
    Secret() = default;
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    ~Secret() { SecureZero(text.data(), text.size()); }
};

void ReadSecret(HWND dialog, int id, Secret* secret) {
    char buffer[kEntryBytes];
    GetDlgItemText(dialog, id, buffer, kEntryBytes);
    secret->text.reserve(kEntryBytes);  // one allocation: no stray copies left by growing
    secret->text.assign(buffer);
    SecureZero(buffer, sizeof buffer);
    if (CountCharacters(secret->text) > MaxPasswordCharacters)
        secret->text.resize(TruncateCharacters(secret->text, MaxPasswordCharacters).size());
}

// A setting of the host's: section and key from the program's strings, in the settings file.
struct HostSetting {
    std::string section, key, file;
    bool known() const { return !section.empty() && !key.empty(); }
};

HostSetting HostSettingOf(int sectionId, int keyId) {
    return {HostString(sectionId), HostString(keyId), HostString(kSettingsFile)};
}

// The stored hash text; empty when there is none or the host's texts are missing.
std::string StoredHash() {
    const HostSetting where = HostSettingOf(kHostSection, kHostPasswordKey);
    if (!where.known())
        return std::string();
    char buffer[256] = {};
    GetPrivateProfileString(where.section.c_str(), where.key.c_str(), "", buffer,
                            static_cast<int>(sizeof buffer), where.file.c_str());
    return std::string(buffer);
}

bool ProtectionOn() {
    const HostSetting where = HostSettingOf(kSettingsSection, kFlagKey);
    return where.known() && GetPrivateProfileInt(where.section.c_str(), where.key.c_str(), 0,
                                                 where.file.c_str()) != 0;
}

bool StorePassword(const std::string& password) {
    const HostSetting where = HostSettingOf(kHostSection, kHostPasswordKey);
    std::string hash;
    if (!where.known() || !HashPassword(password, &hash))
        return false;
    return WritePrivateProfileString(where.section.c_str(), where.key.c_str(), hash.c_str(),
                                     where.file.c_str()) == 1;
}

void Complain(HWND dialog, int textId, const char* text) {
    const std::string caption = HostString(kChangeCaption);
    const std::string message = text ? std::string(text) : HostString(textId);
    MessageBox(dialog, message.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

void LimitEntry(HWND dialog, int id) {
    SendDlgItemMessage(dialog, id, EM_LIMITTEXT, static_cast<WPARAM>(MaxPasswordCharacters), 0);
}

// What one of the dialogs does when one of its buttons is clicked.
struct ButtonCommand {
    int id;
    void (*run)(HWND dialog);
};

// The common shape of the three procedures: the click of a listed button runs its command;
// every other command is left to the dialog service.
template <size_t N>
BOOL RunButtonCommand(HWND dialog, WPARAM wParam, const ButtonCommand (&commands)[N]) {
    if (GET_WM_COMMAND_CMD(wParam) != BN_CLICKED)
        return FALSE;
    for (const ButtonCommand& command : commands) {
        if (command.id == GET_WM_COMMAND_ID(wParam)) {
            command.run(dialog);
            return TRUE;
        }
    }
    return FALSE;
}

void Cancel(HWND dialog) {
    EndDialog(dialog, FALSE);
}

void ChangePasswordOk(HWND dialog) {
    const std::string stored = StoredHash();
    if (IsReadablePasswordHash(stored)) {
        Secret old;
        ReadSecret(dialog, IdOldPassword, &old);
        if (CheckPassword(old.text, stored) != PasswordCheck::Match) {
            Complain(dialog, kOldWrongText, nullptr);
            SetDlgItemText(dialog, IdOldPassword, "");
            SetFocus(GetDlgItem(dialog, IdOldPassword));
            return;
        }
    }
    Secret fresh, retyped;
    ReadSecret(dialog, IdNewPassword, &fresh);
    ReadSecret(dialog, IdRetypePassword, &retyped);
    if (fresh.text != retyped.text) {
        Complain(dialog, kMismatchText, nullptr);
        SetDlgItemText(dialog, IdNewPassword, "");
        SetDlgItemText(dialog, IdRetypePassword, "");
        SetFocus(GetDlgItem(dialog, IdNewPassword));
        return;
    }
    if (!StorePassword(fresh.text)) {
        Complain(dialog, 0, kNotStoredText);
        return;
    }
    EndDialog(dialog, TRUE);
}

// Dialog 2001's OK: a wrong password shows dialog 2002 and refuses.
void GetPasswordOk(HWND dialog) {
    Secret entered;
    ReadSecret(dialog, IdPasswordEntry, &entered);
    SetDlgItemText(dialog, IdPasswordEntry, "");
    if (CheckPassword(entered.text, StoredHash()) == PasswordCheck::Mismatch) {
        DialogBox(DlgInvalidPassword, dialog, DLGINVALIDPASSWORD);
        EndDialog(dialog, FALSE);
        return;
    }
    // The right password, or the stored one became unreadable meanwhile, which counts as none
    // set.
    EndDialog(dialog, TRUE);
}

void CloseNotice(HWND dialog) {
    EndDialog(dialog, TRUE);
}

bool g_asking = false;  // the prompt is open: a nested end trigger must not open another

}  // namespace

void SetHostStringLoader(HostStringLoader loader) {
    g_loader = loader;
}

BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    static constexpr ButtonCommand kCommands[] = {
        {IDOK, &ChangePasswordOk},
        {IDCANCEL, &Cancel},
        {IdPasswordHelp,
         [](HWND d) { WinHelp(d, HostString(kHostHelpFile).c_str(), HELP_INDEX, 0); }},
    };
    switch (message) {
        case WM_INITDIALOG:
            LimitEntry(dialog, IdOldPassword);
            LimitEntry(dialog, IdNewPassword);
            LimitEntry(dialog, IdRetypePassword);
            if (!IsReadablePasswordHash(StoredHash())) {
                // Nothing to confirm: the old password's field is not asked for.
                EnableWindow(GetDlgItem(dialog, IdOldPassword), FALSE);
                SetFocus(GetDlgItem(dialog, IdNewPassword));
                return FALSE;
            }
            return TRUE;
        case WM_COMMAND:
            return RunButtonCommand(dialog, wParam, kCommands);
        default:
            return FALSE;
    }
}

BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    static constexpr ButtonCommand kCommands[] = {{IDOK, &GetPasswordOk}, {IDCANCEL, &Cancel}};
    switch (message) {
        case WM_INITDIALOG:
            LimitEntry(dialog, IdPasswordEntry);
            return TRUE;
        case WM_COMMAND:
            return RunButtonCommand(dialog, wParam, kCommands);
        default:
            return FALSE;
    }
}

BOOL DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // Either button closes the notice; the saver goes on.
    static constexpr ButtonCommand kCommands[] = {{IDOK, &CloseNotice}, {IDCANCEL, &CloseNotice}};
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            return RunButtonCommand(dialog, wParam, kCommands);
        default:
            return FALSE;
    }
}

bool SaverPasswordRequired() {
    return ProtectionOn() && IsReadablePasswordHash(StoredHash());
}

bool CheckSaverPassword(HWND saverWindow) {
    if (!SaverPasswordRequired())
        return true;
    if (g_asking)
        return false;
    g_asking = true;
    ShowCursor(TRUE);
    const int answer = DialogBox(DlgGetPassword, saverWindow, DLGGETPASSWORD);
    ShowCursor(FALSE);
    g_asking = false;
    return answer == TRUE;
}

}  // namespace qb
