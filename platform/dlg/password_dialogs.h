// The screen-saver host's password protection: its three dialog procedures and the check
// that runs before the saver ends.
//
// The password is at most MaxPasswordCharacters characters and is stored only as a salted
// one-way hash (password_hash.h) under the host's own key: section string 1002, key string
// 1003, in the settings file string 1001. Protection is on while the key string 1000 in the
// settings section string 1007 holds a non-zero number. A stored hash that cannot be read
// counts as no password set: nothing is asked then. The edits of these dialogs show their
// characters masked, and their contents are overwritten once read.
//
// The help button of dialog 2000 opens the host's help file (string 1009) at its index.
//
// The host takes its texts (1000 to 1009) from the program's string table through the loader
// given to SetHostStringLoader, as the host of the old system loaded the saver's resources.
#pragma once

#include "platform/dlg/dialog.h"

namespace qb {

constexpr int MaxPasswordCharacters = 20;

// Dialog templates and controls of the host's dialogs.
constexpr int DlgChangePassword = 2000;   // old, new and retyped password
constexpr int DlgGetPassword = 2001;      // the prompt before the saver ends
constexpr int DlgInvalidPassword = 2002;  // "wrong password"
constexpr int IdOldPassword = 104;
constexpr int IdNewPassword = 105;
constexpr int IdRetypePassword = 106;
constexpr int IdPasswordEntry = 107;
constexpr int IdPasswordIcon = 108;
constexpr int IdPasswordHelp = 109;

// Loads string id into buffer as the program's LoadString does; returns the bytes copied.
using HostStringLoader = int (*)(int id, char* buffer, int size);
void SetHostStringLoader(HostStringLoader loader);  // nullptr: every host text is empty

// Dialog 2000: checks the old password (when one is set), that the new one was typed the same
// twice, then stores the new hash; ends with TRUE when it was stored. Help opens control.hlp.
BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog 2001: ends with TRUE for the right password; a wrong one shows dialog 2002 and ends
// with FALSE.
BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog 2002: the "wrong password" notice; OK ends it.
BOOL DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The saver's end check (SetSaverEndCheck): true at once when protection is off or no
// readable password is stored; else shows dialog 2001 owned by the saver window, with the
// cursor shown while it is open, and is true only for the right password.
bool CheckSaverPassword(HWND saverWindow);
// True when protection is on and a readable password hash is stored.
bool SaverPasswordRequired();

}  // namespace qb
