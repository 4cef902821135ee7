// The program's string table: string resources 1000 to 1009 in UTF-8, and LoadString, which
// copies one into a caller's buffer as the old system's string resources were loaded.
//
// 1000 to 1009 are the texts the screen-saver host and the settings share: the password flag's
// key, the settings file, the host's section and password key, the texts of the host's
// password dialogs, the settings section and the host's help file.
#pragma once

namespace qb {

constexpr int StrPasswordKey = 1000;            // "PWProtected"
constexpr int StrSettingsFile = 1001;           // "control.ini"
constexpr int StrHostSection = 1002;            // "ScreenSaver"
constexpr int StrHostPasswordKey = 1003;        // the host's password key
constexpr int StrPasswordMismatch = 1004;       // new and retyped passwords differ
constexpr int StrChangePasswordCaption = 1005;  // caption of the change-password boxes
constexpr int StrOldPasswordWrong = 1006;       // the old password is wrong
constexpr int StrSettingsSection = 1007;        // "ScreenSaver.QUILLORBAN"
constexpr int StrHelpNoMemory = 1008;           // not enough memory to start help
constexpr int StrHostHelpFile = 1009;           // "control.hlp"

struct StringResource {
    int id;
    const char* text;  // UTF-8, NUL-terminated
};
constexpr int StringCount = 10;
extern const StringResource StringTable[StringCount];  // in ascending id order

// Copies at most size - 1 bytes of string id into buffer and terminates it; returns the bytes
// copied. An unknown id copies "" and returns 0; size 0 or less, or a null buffer, writes
// nothing and returns 0.
int LoadString(int id, char* buffer, int size);

}  // namespace qb
