/*
 * Runs the saver's settings dialog as a message-driven editor over the global SaverSettings.
 * Opening loads the stored values, sets every control from them and keeps a few window handles in
 * g_dialog. After that, clicks on boxes and radio buttons change SaverSettings at once, while the
 * number edits are read only when OK is pressed, which also checks them and writes the settings
 * file. The file buttons fill the chooser's shared buffers, run it modally and build a full name
 * from the directory it leaves current. The drive table built at opening lets the chooser find its
 * list entry for CurrentDrive.
 */
#include "config/config_dialog.h"

#include <cstdio>
#include <cstring>

#include "base/numeric.h"
#include "base/text_numbers.h"
#include "config/file_chooser.h"
#include "platform/dlg/dir_list.h"
#include "platform/dlg/help.h"
#include "platform/dlg/password_dialogs.h"
#include "platform/profile/profile.h"
#include "resources/dialogs.h"
#include "saver/settings.h"
#include "saver/shared_strings.h"

namespace qb {

// Set at opening and changed when a drive is picked in the chooser, so a second run of the chooser
// selects the drive picked in the first.
int16_t CurrentDrive;
int8_t DriveIndexTable[DriveTableSize];

namespace {

constexpr int kEditCapacity = 20;  // at most 19 characters of an edit are read
// Fixes the block of radio button identifiers: modes 1 to 7 are controls 150 to 156.
constexpr int kModeCount = 7;
constexpr const char* kHelpFile = "qb.hlp";

// The handles fetched at opening, and the help message of the host's F1 hook.
struct ConfigDialogState {
    // The three buttons are kept because their check boxes enable and disable them; ok is kept to
    // take the focus after the password dialog.
    HWND choosePdb, chooseAtomTypes, setPassword, ok;
    // 0 means not registered yet. The dialog procedure tests for that first, because otherwise a
    // message numbered 0 would open the help.
    UINT helpMessage = 0;
};
ConfigDialogState g_dialog;

// Converts between the flag in memory, 0 or -1, and the number in the settings file, 0 or 1. The
// negation is done in 64 bits, so -32768 does not overflow before it is wrapped.
int16_t Negated(int16_t flag) {
    return WrapInt16(-static_cast<int64_t>(flag));
}

UINT CheckState(bool on) {
    return on ? BST_CHECKED : BST_UNCHECKED;
}

void SetNumber(HWND dialog, int id, int16_t value) {
    // The longest value, "-32768", takes 7 bytes with its terminator.
    char text[8];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    SetDlgItemText(dialog, id, text);
}

// The decimal number an edit's text begins with (ParseSignedPrefix: blanks and tabs, an
// optional sign, digits); no digit gives 0; modulo 65536 as a signed 16-bit value.
int16_t ReadNumber(HWND dialog, int id) {
    char text[kEditCapacity];
    GetDlgItemText(dialog, id, text, kEditCapacity);
    // For example "12abc" gives 12, an empty edit gives 0, and "70000" gives 70000 - 65536 = 4464.
    // Callers check the range of the wrapped value, not of the typed one.
    return WrapInt16(ParseSignedPrefix(text).value);
}

// Toggles a flag held as 0 or -1 and shows it in its check box.
void ToggleFlag(HWND dialog, int id, int16_t* flag) {
    *flag = *flag == 0 ? int16_t{-1} : int16_t{0};
    CheckDlgButton(dialog, id, CheckState(*flag != 0));
}

// Fills the controls in one pass from SaverSettings. The settings section has to be loaded before
// the later steps, since its name is also the name under which the help message is registered.
void OpenDialog(HWND dialog) {
    char directory[ChosenFileNameCapacity];
    GetCurrentDirectory(ChosenFileNameCapacity, directory);
    CurrentDrive = static_cast<int16_t>(GetCurrentDriveNumber());
    BuildDriveIndexTable();
    if (!SettingsSectionLoaded())
        LoadSettingsSection();
    LoadSharedStrings();
    ReadSettings();
    const SaverSettingsState& s = SaverSettings;

    // A stored mode outside 1 to 7 checks no radio button, which keeps the identifier inside the
    // block; mode 3 gives 150 - 1 + 3 = 152.
    if (s.DisplayMode >= 1 && s.DisplayMode <= kModeCount)
        CheckDlgButton(dialog, IdConfigFirstMode - 1 + s.DisplayMode, BST_CHECKED);
    CheckDlgButton(dialog, IdConfigRotateX, CheckState(s.RotateX != 0));
    CheckDlgButton(dialog, IdConfigRotateX + 1, CheckState(s.RotateY != 0));
    CheckDlgButton(dialog, IdConfigRotateX + 2, CheckState(s.RotateZ != 0));
    CheckDlgButton(dialog, IdConfigRotateX + 3, CheckState(s.RandomRotation != 0));
    SetNumber(dialog, IdConfigAngleX, s.AngleX);
    SetNumber(dialog, IdConfigAngleX + 1, s.AngleY);
    SetNumber(dialog, IdConfigAngleX + 2, s.AngleZ);
    SetNumber(dialog, IdConfigBondWidth, s.BondWidth);
    SetNumber(dialog, IdConfigSphereSize, s.SphereSize);

    g_dialog.choosePdb = GetDlgItem(dialog, IdConfigChoosePdb);
    g_dialog.chooseAtomTypes = GetDlgItem(dialog, IdConfigChooseAtomTypes);
    g_dialog.setPassword = GetDlgItem(dialog, IdConfigSetPassword);
    CheckDlgButton(dialog, IdConfigInvert, CheckState(s.InvertBackground != 0));
    CheckDlgButton(dialog, IdConfigUsePdb, CheckState(s.UsePdbFile != 0));
    // A choose button is usable only while its box is checked; Command repeats this pairing on
    // every toggle.
    EnableWindow(g_dialog.choosePdb, s.UsePdbFile != 0);
    CheckDlgButton(dialog, IdConfigUseAtomTypes, CheckState(s.UseAtomTypeFile != 0));
    EnableWindow(g_dialog.chooseAtomTypes, s.UseAtomTypeFile != 0);
    CheckDlgButton(dialog, IdConfigProtect, CheckState(s.PasswordProtected != 0));
    EnableWindow(g_dialog.setPassword, s.PasswordProtected != 0);

    g_dialog.ok = GetDlgItem(dialog, IDOK);
    // RegisterWindowMessage returns the same number for the same string throughout the system, so
    // a sender that registers the section name reaches this dialog.
    g_dialog.helpMessage = RegisterWindowMessage(SettingsSection);
}

// Runs the file chooser for one kind of file; on 1 the name becomes the current directory
// joined with the chosen name. The settings file is not touched.
void ChooseFile(HWND dialog, const char* typeLabel, const char* pattern, char* fileName) {
    // With no directory in front of the pattern, the chooser's first listing starts in the current
    // directory.
    ChooserDirectory[0] = '\0';
    std::snprintf(ChooserTypeLabel, sizeof ChooserTypeLabel, "%s", typeLabel);
    std::snprintf(ChooserPattern, sizeof ChooserPattern, "%s", pattern);
    // The chooser ends with 1 for an accepted name and 0 for Cancel; on anything but 1 the stored
    // name stays as it was.
    if (DialogBox(DlgReadFile, dialog, &ReadFileDialogProc) != 1)
        return;
    char directory[FileNameCapacity];
    char joined[FileNameCapacity];
    // Read after the chooser has closed, because moving between directories there changes the
    // current directory. fileName must have room for FileNameCapacity bytes, the limit the joined
    // name is checked against.
    const int length = GetCurrentDirectory(FileNameCapacity, directory);
    // The chooser accepts only names that fit; a name that does not is left as it was.
    if (length > 0 && length < FileNameCapacity &&
        JoinDirectoryAndName(directory, ChosenFileName, joined, FileNameCapacity))
        std::memcpy(fileName, joined, std::strlen(joined) + 1);
}

void WriteFileName(const char* key, const char* name) {
    WritePrivateProfileString(SettingsSection, key, name, SettingsFile);
}

// Reads and corrects the edits before the first write, so the file gets the corrected numbers. The
// check boxes other than password protection need no reading here, as Command has already stored
// their state.
void Confirm(HWND dialog) {
    SaverSettingsState& s = SaverSettings;
    s.AngleX = ReadNumber(dialog, IdConfigAngleX);
    s.AngleY = ReadNumber(dialog, IdConfigAngleX + 1);
    s.AngleZ = ReadNumber(dialog, IdConfigAngleX + 2);
    s.BondWidth = ReadNumber(dialog, IdConfigBondWidth);
    // A value out of range is replaced by the default, not moved to the nearest limit: 0, 31 and
    // an empty edit all become 6.
    if (s.BondWidth < 1 || s.BondWidth > 30)
        s.BondWidth = 6;
    s.SphereSize = ReadNumber(dialog, IdConfigSphereSize);
    if (s.SphereSize < 5 || s.SphereSize > 100)
        s.SphereSize = 25;
    // Must follow the range check, which rules out a division by zero and keeps the result between
    // 1 and 20; the default size 25 gives 4.
    s.SphereDivisor = ToFloat(100.0 / s.SphereSize);
    // This flag is held as 0 or 1, unlike the 0 or -1 of the others, so it is written below
    // without Negated.
    s.PasswordProtected = IsDlgButtonChecked(dialog, IdConfigProtect) == BST_CHECKED ? 1 : 0;

    const char* section = SettingsSection;
    WriteSettingNumber(section, "表示モード", s.DisplayMode);
    WriteSettingNumber(section, "Ｘ軸回転", Negated(s.RotateX));
    WriteSettingNumber(section, "Ｙ軸回転", Negated(s.RotateY));
    WriteSettingNumber(section, "Ｚ軸回転", Negated(s.RotateZ));
    WriteSettingNumber(section, "おまかせ", Negated(s.RandomRotation));
    WriteSettingNumber(section, "Ｘ軸角度", s.AngleX);
    WriteSettingNumber(section, "Ｙ軸角度", s.AngleY);
    WriteSettingNumber(section, "Ｚ軸角度", s.AngleZ);
    WriteSettingNumber(section, "結合", s.BondWidth);
    WriteSettingNumber(section, "球面", s.SphereSize);
    WriteSettingNumber(section, "背景", Negated(s.InvertBackground));
    WriteSettingNumber(section, "分子選択", Negated(s.UsePdbFile));
    // With the box unchecked, the name entry is not written, so an earlier one in the file stays
    // for later use.
    if (s.UsePdbFile != 0)
        WriteFileName("pdbfile", s.PdbFileName);
    WriteSettingNumber(section, "原子選択", Negated(s.UseAtomTypeFile));
    if (s.UseAtomTypeFile != 0)
        WriteFileName("wfwfile", s.AtomTypeFileName);
    WriteSettingNumber(section, PasswordKey, s.PasswordProtected);
    EndDialog(dialog, TRUE);
}

void OpenHelp(HWND dialog) {
    WinHelp(dialog, kHelpFile, HELP_INDEX, 0);
}

// Returns TRUE for the controls it handles and FALSE for others. Apart from OK, the commands that
// change a setting change it in memory only.
BOOL Command(HWND dialog, int id) {
    SaverSettingsState& s = SaverSettings;
    if (id >= IdConfigFirstMode && id < IdConfigFirstMode + kModeCount) {
        // The inverse of the mapping used at opening: button 152 gives 152 - 149 = mode 3.
        s.DisplayMode = static_cast<int16_t>(id - (IdConfigFirstMode - 1));
        return TRUE;
    }
    switch (id) {
        case IdConfigRotateX:
            ToggleFlag(dialog, id, &s.RotateX);
            return TRUE;
        case IdConfigRotateX + 1:
            ToggleFlag(dialog, id, &s.RotateY);
            return TRUE;
        case IdConfigRotateX + 2:
            ToggleFlag(dialog, id, &s.RotateZ);
            return TRUE;
        case IdConfigRotateX + 3:
            ToggleFlag(dialog, id, &s.RandomRotation);
            return TRUE;
        case IdConfigInvert:
            ToggleFlag(dialog, id, &s.InvertBackground);
            return TRUE;
        case IdConfigUsePdb:
            ToggleFlag(dialog, id, &s.UsePdbFile);
            EnableWindow(g_dialog.choosePdb, s.UsePdbFile != 0);
            return TRUE;
        case IdConfigUseAtomTypes:
            ToggleFlag(dialog, id, &s.UseAtomTypeFile);
            EnableWindow(g_dialog.chooseAtomTypes, s.UseAtomTypeFile != 0);
            return TRUE;
        case IdConfigProtect:
            // Toggled between 0 and 1 instead of through ToggleFlag, whose -1 would fail the == 1
            // test below and be stored as -1.
            s.PasswordProtected = s.PasswordProtected == 0 ? 1 : 0;
            CheckDlgButton(dialog, id, CheckState(s.PasswordProtected != 0));
            EnableWindow(g_dialog.setPassword, s.PasswordProtected == 1);
            return TRUE;
        case IdConfigSetPassword:
            DialogBox(DlgChangePassword, dialog, &DLGCHANGEPASSWORD);
            // With TRUE as the last argument, the second one is the handle of the control that
            // gets the focus, here OK.
            SendMessage(dialog, WM_NEXTDLGCTL, g_dialog.ok.value, TRUE);
            return TRUE;
        case IdConfigChoosePdb:
            ChooseFile(dialog, "pdbfile", "*.pdb", s.PdbFileName);
            return TRUE;
        case IdConfigChooseAtomTypes:
            ChooseFile(dialog, "allatm.wfw", "*.wfw", s.AtomTypeFileName);
            return TRUE;
        case IdConfigHelp:
            OpenHelp(dialog);
            return TRUE;
        case IDCANCEL:
            // The file is left alone, but changes already made to SaverSettings are not rolled
            // back in memory.
            EndDialog(dialog, FALSE);
            return TRUE;
        case IDOK:
            Confirm(dialog);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

BOOL RegisterDialogClasses() {
    return TRUE;
}

void BuildDriveIndexTable() {
    int8_t position = 0;
    for (int drive = 0; drive < DriveTableSize; ++drive) {
        // Types 0 and 1 stand for no usable drive. The position advances only for existing drives:
        // with A, C and D present, the entries are A 0, C 1 and D 2, matching a drive list in
        // letter order.
        if (GetDriveType(drive) > 1)
            DriveIndexTable[drive] = position++;
    }
}

BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        OpenDialog(dialog);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        // Buttons and boxes notify BN_CLICKED; the edits' own notifications are not commands.
        const UINT code = static_cast<UINT>(GET_WM_COMMAND_CMD(wParam));
        if (code != BN_CLICKED)
            return FALSE;
        return Command(dialog, GET_WM_COMMAND_ID(wParam));
    }
    if (g_dialog.helpMessage != 0 && message == g_dialog.helpMessage) {
        OpenHelp(dialog);
        return TRUE;
    }
    return FALSE;
}

}  // namespace qb
