// The strings the saver, its settings and the screen-saver host share, loaded from the string
// table once per process: by LoadSharedStrings (1000 to 1006, 1008, 1009) when the saver window
// is created or the configuration dialog opens, and by LoadSettingsSection (1007), which the
// host calls at start-up.
//
// Each is a NUL-terminated UTF-8 buffer of SharedStringCapacity bytes, "" until loaded.
#pragma once

namespace qb {

constexpr int SharedStringCapacity = 256;  // every text of the table fits whole

extern char PasswordKey[SharedStringCapacity];            // 1000 "PWProtected"
extern char SettingsFile[SharedStringCapacity];           // 1001 "control.ini"
extern char HostSection[SharedStringCapacity];            // 1002 "ScreenSaver"
extern char HostPasswordKey[SharedStringCapacity];        // 1003 the host's password key
extern char PasswordMismatchText[SharedStringCapacity];   // 1004
extern char ChangePasswordCaption[SharedStringCapacity];  // 1005
extern char OldPasswordWrongText[SharedStringCapacity];   // 1006
extern char SettingsSection[SharedStringCapacity];        // 1007 "ScreenSaver.QUILLORBAN"
extern char HelpNoMemoryText[SharedStringCapacity];       // 1008
extern char HostHelpFile[SharedStringCapacity];           // 1009 "control.hlp"

void LoadSharedStrings();      // 1000 to 1006, 1008 and 1009
void LoadSettingsSection();    // 1007, the host's part
bool SettingsSectionLoaded();  // whether LoadSettingsSection has run

void ResetSharedStrings();  // every string back to "" (process start), for tests

}  // namespace qb
