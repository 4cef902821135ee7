/*
 * Fills the fixed global buffers from the string table by walking one list of id and buffer pairs,
 * which resetting walks too. The settings section stands outside that list and has its own loader,
 * so the two loads can happen at different times. ReadSettings needs both done first, as it takes
 * the file name from one and the section name from the other.
 */
#include "saver/shared_strings.h"

#include "resources/strings.h"

namespace qb {

char PasswordKey[SharedStringCapacity];
char SettingsFile[SharedStringCapacity];
char HostSection[SharedStringCapacity];
char HostPasswordKey[SharedStringCapacity];
char PasswordMismatchText[SharedStringCapacity];
char ChangePasswordCaption[SharedStringCapacity];
char OldPasswordWrongText[SharedStringCapacity];
char SettingsSection[SharedStringCapacity];
char HelpNoMemoryText[SharedStringCapacity];
char HostHelpFile[SharedStringCapacity];

namespace {

struct SharedString {
    int id;
    char* buffer;
};

// The strings LoadSharedStrings loads; 1007 is the host's own.
const SharedString kShared[] = {
    {StrPasswordKey, PasswordKey},
    {StrSettingsFile, SettingsFile},
    {StrHostSection, HostSection},
    {StrHostPasswordKey, HostPasswordKey},
    {StrPasswordMismatch, PasswordMismatchText},
    {StrChangePasswordCaption, ChangePasswordCaption},
    {StrOldPasswordWrong, OldPasswordWrongText},
    {StrHelpNoMemory, HelpNoMemoryText},
    {StrHostHelpFile, HostHelpFile},
};

}  // namespace

void LoadSharedStrings() {
    for (const SharedString& s : kShared)
        LoadString(s.id, s.buffer, SharedStringCapacity);
}

void LoadSettingsSection() {
    LoadString(StrSettingsSection, SettingsSection, SharedStringCapacity);
}

// Judged by the first byte, so a section text that loaded as "" counts as not loaded.
bool SettingsSectionLoaded() {
    return SettingsSection[0] != '\0';
}

void ResetSharedStrings() {
    for (const SharedString& s : kShared)
        s.buffer[0] = '\0';
    SettingsSection[0] = '\0';
}

}  // namespace qb
