// The configuration dialog, dialog 2003: SCREENSAVERCONFIGUREDIALOG, the host's exported
// dialog procedure of the configuration process, with the drive table the file chooser uses.
//
// Opening reads the settings (LoadSharedStrings, ReadSettings) into SaverSettings and shows
// them; the commands change SaverSettings only; OK validates the edits, writes every setting
// the dialog offers in a fixed order and ends the dialog with TRUE; Cancel and the close box
// end it with FALSE and write nothing. "スピード" and "結合色" are neither shown nor written.
// The two "選択" buttons run the file chooser (file_chooser.h) and take the current directory
// joined with the chosen name; the password button runs the host's dialog 2000; the help
// button, and the help message of the host's F1 hook, open "qb.hlp" at its index.
//
// The settings section (LoadSettingsSection) is the host's to load before the dialog opens;
// opening loads it when the host has not.
#pragma once

#include <cstdint>

#include "platform/dlg/dialog.h"

namespace qb {

// Controls of dialog 2003 besides OK (1) and Cancel (2).
constexpr int IdConfigHelp = 120;
constexpr int IdConfigProtect = 125;      // check box: password protection
constexpr int IdConfigSetPassword = 126;  // runs the change-password dialog
constexpr int IdConfigFirstMode = 150;    // radio button of DisplayMode 1; 149 + mode
constexpr int IdConfigRotateX = 160;      // 161 Y, 162 Z, 163 random
constexpr int IdConfigAngleX = 164;       // edits: 165 Y, 166 Z
constexpr int IdConfigBondWidth = 170;    // edit
constexpr int IdConfigSphereSize = 171;   // edit
constexpr int IdConfigInvert = 172;       // check box: white background
constexpr int IdConfigUsePdb = 180;       // check box; 181 chooses the PDB file
constexpr int IdConfigChoosePdb = 181;
constexpr int IdConfigUseAtomTypes = 182;  // check box; 183 chooses the atom-type file
constexpr int IdConfigChooseAtomTypes = 183;

constexpr int DriveTableSize = 20;  // drives A to T

extern int16_t CurrentDrive;                    // drive of the current directory, 0 = A
extern int8_t DriveIndexTable[DriveTableSize];  // position of each drive in the chooser's list

// The dialog procedure of dialog 2003; TRUE from WM_INITDIALOG.
BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The program's dialog-class callback, which the host calls before it shows the dialog: the
// dialog uses no control class of its own, so it registers nothing and returns TRUE.
BOOL RegisterDialogClasses();
// For each drive A to T that exists, in letter order, its position among the existing drives;
// the entries of missing drives are left as they are.
void BuildDriveIndexTable();

}  // namespace qb
