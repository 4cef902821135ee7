// The file chooser, dialog 200 "Read File": ReadFileDialogProc, FillFileLists, SplitPathSpec
// and the values it shares with the configuration dialog.
//
// The caller sets ChooserDirectory (empty), ChooserPattern and ChooserTypeLabel, runs dialog 200
// with ReadFileDialogProc and, when it ends with 1, finds ChosenFileName, the text of the file
// name field, relative to the current directory, which the listings have moved to the
// directory shown in control 204. The directory stays where the last listing left it, after
// Cancel too.
//
// In the dialog: a typed name with "*" or "?" is a pattern and refills the lists (its directory
// part, when it has one, is listed and becomes current); any other name that is not empty ends
// the dialog with 1. Input that does not fit the shared values is refused with a message box
// owned by the dialog, which stays open, rather than cut: a name that together with the
// current directory exceeds 127 bytes (the settings hold no longer file name), a pattern over
// 13 bytes, a directory part over 127 bytes, or a listing's path over 131 bytes. A directory
// part that does not exist makes the listing fail quietly; the lists stay as they were.
//
// A directory part takes effect once: after a listing has made it current the chooser forgets
// it, so a later pattern without a directory lists the directory shown, not one relative to it.
#pragma once

#include <string_view>

#include "platform/dlg/dialog.h"

namespace qb {

// Controls of dialog 200.
constexpr int IdChooserFileName = 200;     // simple combo box: the name field and the files
constexpr int IdChooserDirectories = 201;  // list box of the subdirectories
constexpr int IdChooserTypeLabel = 202;    // drop-down list with the one type label
constexpr int IdChooserDrives = 203;       // drop-down list of the drives
constexpr int IdChooserPath = 204;         // text: the current drive and directory

constexpr int ChooserDirectoryCapacity = 128;  // 127 bytes and NUL
constexpr int ChooserPatternCapacity = 14;     // 13 bytes and NUL
constexpr int ChooserTypeLabelCapacity = 20;   // 19 bytes and NUL
constexpr int ChooserPathSpecCapacity = 132;   // 131 bytes and NUL
constexpr int ChosenFileNameCapacity = 128;    // 127 bytes and NUL

extern char ChooserDirectory[ChooserDirectoryCapacity];  // directory prefix of the listing
extern char ChooserPattern[ChooserPatternCapacity];      // wildcard pattern ("*.pdb")
extern char ChooserTypeLabel[ChooserTypeLabelCapacity];  // shown in list 202 ("pdbfile")
extern char ChooserPathSpec[ChooserPathSpecCapacity];    // scratch for the listing calls
extern char ChosenFileName[ChosenFileNameCapacity];      // the result when the dialog ends with 1

// Dialog procedure of dialog 200; ends the dialog with 1 (a name accepted) or 0 (cancelled).
BOOL ReadFileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Refills the directory list, the drives (withDrives) and the files of ChooserDirectory +
// ChooserPattern, then sets the name field to ChooserPattern; false when the directory
// listing failed or the two do not fit ChooserPathSpec (nothing changes then).
bool FillFileLists(HWND dialog, bool withDrives);

struct PathSpecParts {
    std::string_view directory;  // up to and including the last "/" (or a leading "c:")
    std::string_view name;       // the rest
};
// Splits path after its last "/", scanning back by whole UTF-8 characters; a path without
// one but with a leading drive ("c:name") splits after the colon; else all is the name.
PathSpecParts SplitPathSpec(std::string_view path);

// Joins a file name to a directory with one "/" between ("/" + "a.pdb" gives "/a.pdb"); a name
// starting with "/", or with the drive "c:" and "/", stands alone, "c:" and a relative name are
// relative to directory. Writes it to out (size bytes) and returns true when it fits.
bool JoinDirectoryAndName(const char* directory, const char* name, char* out, int size);

}  // namespace qb
