/*
 * Runs the modal dialog that picks a file by drive, directory and pattern. Its state is in global
 * buffers: the caller sets the directory, pattern and type label beforehand and reads
 * ChosenFileName after a result of 1. Each move builds ChooserPathSpec from a directory and the
 * pattern and hands it to the directory-list functions, which refill the lists and change the
 * current directory. A name with a wildcard becomes a new pattern to list, while a plain name ends
 * the dialog once it is known to fit together with the current directory. The path helpers at the
 * end do the splitting and joining, the latter also for the configuration dialog.
 */
#include "config/file_chooser.h"

#include <cstring>
#include <string>

#include "config/config_dialog.h"
#include "platform/dlg/dir_list.h"

namespace qb {

// A directory waiting to be applied by the next FillFileLists, which empties it. It is put
// directly in front of the pattern, so it has to end in a separator or a drive colon.
char ChooserDirectory[ChooserDirectoryCapacity];
// Stays in force while the user changes drive or directory, until another pattern is typed or the
// caller sets a new one.
char ChooserPattern[ChooserPatternCapacity];
char ChooserTypeLabel[ChooserTypeLabelCapacity];
char ChooserPathSpec[ChooserPathSpecCapacity];
// Holds the name as typed, without the current directory; the caller joins the two.
char ChosenFileName[ChosenFileNameCapacity];

namespace {

constexpr UINT kDirectoriesOnly = DDL_EXCLUSIVE | DDL_DIRECTORY;  // 0x8010
constexpr UINT kDrivesOnly = DDL_EXCLUSIVE | DDL_DRIVES;          // 0xC000
constexpr int kDriveEntryCapacity = 20;                           // 19 characters are read
// Enough to tell a field too long for ChosenFileName from one that fits.
constexpr int kFieldCapacity = 4 * ChosenFileNameCapacity;

constexpr const char* kCaption = "Read File";
constexpr const char* kNameTooLong =
    "ファイル名が長すぎます。\n\n"
    "ディレクトリ名とファイル名を合わせて 127 バイト (半角 127 文字) 以内にしてください。";
constexpr const char* kPatternTooLong =
    "ファイル名のパターンが長すぎます。\n\n13 バイト (半角 13 文字) 以内で指定してください。";
constexpr const char* kDirectoryTooLong =
    "ディレクトリ名が長すぎます。\n\n"
    "ディレクトリ名は 127 バイト、パターンと合わせて 131 バイト (半角の文字数) "
    "以内にしてください。";

void Refuse(HWND dialog, const char* text) {
    MessageBox(dialog, text, kCaption, MB_OK | MB_ICONEXCLAMATION);
}

// Decides whether the text in the name field is a pattern to list or a file to accept.
bool HasWildcard(const char* text) {
    return std::strpbrk(text, "*?") != nullptr;
}

// Copies text into a buffer of capacity bytes; false (buffer untouched) when it does not fit.
bool CopyWhole(std::string_view text, char* buffer, int capacity) {
    // The extra 1 is for the terminator: a capacity of 14 takes at most 13 characters.
    if (text.size() + 1 > static_cast<size_t>(capacity))
        return false;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return true;
}

// ChooserPathSpec = first followed by second, when both fit.
bool SetPathSpec(std::string_view first, std::string_view second) {
    // Checked before anything is stored, so a refused path leaves the previous ChooserPathSpec in
    // place. No separator is added between the two parts.
    if (first.size() + second.size() + 1 > static_cast<size_t>(ChooserPathSpecCapacity))
        return false;
    std::string joined(first);
    joined.append(second);
    return CopyWhole(joined, ChooserPathSpec, ChooserPathSpecCapacity);
}

// Selects the drive list's entry of CurrentDrive: its place in the drive table, or for a
// drive beyond the table the entry that names it.
void SelectCurrentDrive(HWND dialog) {
    // Stays -1 when CurrentDrive is outside both ranges; CB_SETCURSEL with -1 clears the
    // selection.
    int entry = -1;
    if (CurrentDrive >= 0 && CurrentDrive < DriveTableSize) {
        entry = DriveIndexTable[CurrentDrive];
    } else if (CurrentDrive >= 0 && CurrentDrive < DriveCount) {
        // Drive entries have the form "[-c-]", so drive 2 searches for that text. The search
        // starts at the top of the list, and a failed one returns -1, which again clears the
        // selection.
        const char name[] = {'[', '-', static_cast<char>('a' + CurrentDrive), '-', ']', '\0'};
        entry = static_cast<int>(
            SendDlgItemMessage(dialog, IdChooserDrives, CB_FINDSTRING, WPARAM(-1), name));
    }
    SendDlgItemMessage(dialog, IdChooserDrives, CB_SETCURSEL, static_cast<WPARAM>(entry),
                       LPARAM{0});
}

void InitDialog(HWND dialog) {
    SendDlgItemMessage(dialog, IdChooserTypeLabel, CB_RESETCONTENT, 0, LPARAM{0});
    SendDlgItemMessage(dialog, IdChooserTypeLabel, CB_ADDSTRING, 0, ChooserTypeLabel);
    SendDlgItemMessage(dialog, IdChooserTypeLabel, CB_SETCURSEL, 0, LPARAM{0});
    // The drive list must be filled before the next call can select an entry in it.
    FillFileLists(dialog, true);
    SelectCurrentDrive(dialog);
    SetDlgItemText(dialog, IdChooserFileName, ChooserPattern);
}

void DriveChosen(HWND dialog) {
    const LRESULT selection =
        SendDlgItemMessage(dialog, IdChooserDrives, CB_GETCURSEL, 0, LPARAM{0});
    char entry[kDriveEntryCapacity] = {};
    // Covers both no selection and a failed read, whose result is negative, and makes sure that
    // entry[2] exists: in "[-d-]" it is the letter d.
    if (selection < 0 ||
        SendDlgItemMessage(dialog, IdChooserDrives, CB_GETLBTEXT, static_cast<WPARAM>(selection),
                           entry, kDriveEntryCapacity) < 3)
        return;
    const char letter = entry[2];
    if (letter < 'a' || letter > 'z')
        return;
    const char drive[] = {letter, ':', '\0'};
    // A drive with no separator means that drive's own current directory: "d:" and "*.pdb" give
    // "d:*.pdb". CurrentDrive changes only after the path is known to fit.
    if (!SetPathSpec(drive, ChooserPattern))
        return;
    CurrentDrive = static_cast<int16_t>(letter - 'a');
    DlgDirList(dialog, ChooserPathSpec, IdChooserDirectories, IdChooserPath, kDirectoriesOnly);
    DlgDirListComboBox(dialog, ChooserPathSpec, IdChooserFileName, IdChooserPath, 0);
}

void DirectoryChosen(HWND dialog) {
    // Larger than ChooserPathSpec, so a directory name too long for it is told, not cut.
    char chosen[4 * ChooserPathSpecCapacity];
    // Returns 0 when the selection is not a directory, and then nothing changes. A directory name
    // comes back with its trailing separator, so the pattern can follow directly.
    if (!DlgDirSelect(dialog, chosen, static_cast<int>(sizeof chosen), IdChooserDirectories))
        return;
    if (!SetPathSpec(chosen, ChooserPattern)) {
        Refuse(dialog, kDirectoryTooLong);
        return;
    }
    DlgDirListComboBox(dialog, ChooserPathSpec, IdChooserFileName, IdChooserPath, 0);
    DlgDirList(dialog, ChooserPathSpec, IdChooserDirectories, IdChooserPath, kDirectoriesOnly);
}

// A typed pattern, perhaps with a directory: checks that every part fits, then lists it.
void PatternTyped(HWND dialog, const char* typed) {
    // For example "sub\*.ent" splits into the directory "sub\" and the pattern "*.ent". All
    // lengths are checked before either buffer is written, so a refusal keeps the old pattern and
    // directory.
    const PathSpecParts parts = SplitPathSpec(typed);
    if (parts.name.size() + 1 > static_cast<size_t>(ChooserPatternCapacity)) {
        Refuse(dialog, kPatternTooLong);
        return;
    }
    // A pattern typed alone is measured with the waiting directory, which is empty once a listing
    // has used it.
    const std::string_view directory = parts.directory.empty() ? ChooserDirectory : parts.directory;
    if (directory.size() + 1 > static_cast<size_t>(ChooserDirectoryCapacity) ||
        directory.size() + parts.name.size() + 1 > static_cast<size_t>(ChooserPathSpecCapacity)) {
        Refuse(dialog, kDirectoryTooLong);
        return;
    }
    CopyWhole(parts.name, ChooserPattern, ChooserPatternCapacity);
    if (!parts.directory.empty())
        CopyWhole(parts.directory, ChooserDirectory, ChooserDirectoryCapacity);
    // The drives are not listed again, since a new pattern does not change which ones exist.
    FillFileLists(dialog, false);
}

// Handles OK and a double click on a name alike. An empty field does nothing, a wildcard starts a
// new listing, and a name that is too long is refused with the dialog left open.
void NameAccepted(HWND dialog) {
    char field[kFieldCapacity];
    GetDlgItemText(dialog, IdChooserFileName, field, kFieldCapacity);
    if (field[0] == '\0')
        return;
    if (HasWildcard(field)) {
        PatternTyped(dialog, field);
        return;
    }
    // The name must fit the settings together with the directory it will be joined to.
    char directory[ChosenFileNameCapacity];
    // Used only to test the length: the joined path is dropped and the caller builds it again from
    // the current directory and ChosenFileName.
    char joined[ChosenFileNameCapacity];
    const int length = GetCurrentDirectory(ChosenFileNameCapacity, directory);
    // The order matters: the copy into ChosenFileName comes last, so it takes place only when the
    // directory was read and the joined path fits.
    if (length <= 0 || length >= ChosenFileNameCapacity ||
        !JoinDirectoryAndName(directory, field, joined, ChosenFileNameCapacity) ||
        !CopyWhole(field, ChosenFileName, ChosenFileNameCapacity)) {
        Refuse(dialog, kNameTooLong);
        return;
    }
    EndDialog(dialog, 1);
}

}  // namespace

// Returns false when the path does not fit, with the lists untouched, or when the directory
// listing fails; in the second case the remaining lists are still refreshed.
bool FillFileLists(HWND dialog, bool withDrives) {
    if (!SetPathSpec(ChooserDirectory, ChooserPattern))
        return false;
    // Comes first because this call makes the directory current, and the file names below are to
    // come from there.
    const int listed =
        DlgDirList(dialog, ChooserPathSpec, IdChooserDirectories, IdChooserPath, kDirectoriesOnly);
    // The directory is current now (or does not exist): it is not applied a second time.
    ChooserDirectory[0] = '\0';
    if (withDrives)
        DlgDirListComboBox(dialog, ChooserPathSpec, IdChooserDrives, IdChooserPath, kDrivesOnly);
    DlgDirListComboBox(dialog, ChooserPathSpec, IdChooserFileName, IdChooserPath, 0);
    // Puts the bare pattern back in the field, so a directory typed in front of it disappears once
    // it has been used.
    SetDlgItemText(dialog, IdChooserFileName, ChooserPattern);
    return listed != 0;
}

BOOL ReadFileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            InitDialog(dialog);
            return TRUE;
        case WM_CLOSE:
            // Sends the close box down the same path as the Cancel button, so the dialog ends with
            // 0 in one place.
            PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return TRUE;
        case WM_COMMAND: {
            const int id = GET_WM_COMMAND_ID(wParam);
            const UINT code = static_cast<UINT>(GET_WM_COMMAND_CMD(wParam));
            if (id == IdChooserDrives && code == CBN_SELCHANGE) {
                DriveChosen(dialog);
            } else if (id == IdChooserDirectories && code == LBN_DBLCLK) {
                DirectoryChosen(dialog);
            } else if ((id == IdChooserFileName && code == CBN_DBLCLK) ||
                       (id == IDOK && code == BN_CLICKED)) {
                NameAccepted(dialog);
            } else if (id == IDCANCEL) {
                // Accepted with any notification code, unlike the OK button, which must report a
                // click.
                EndDialog(dialog, 0);
            } else {
                return FALSE;
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// Returns views into path, so the caller's text must outlive them. With neither a separator nor a
// drive, the directory part is empty.
PathSpecParts SplitPathSpec(std::string_view path) {
    const char* begin = path.data();
    const char* end = begin + path.size();
    for (const char* q = end; q > begin;) {
        // Steps back by whole characters, because in a double-byte code page such as Shift-JIS the
        // second byte of a character can have the value of a backslash.
        const char* previous = AnsiPrev(begin, q);
        if (*previous == PathSeparator) {
            // The separator stays with the directory: "c:\data\*.pdb" is cut at 8 into "c:\data\"
            // and "*.pdb".
            const size_t cut = static_cast<size_t>(previous + 1 - begin);
            return {path.substr(0, cut), path.substr(cut)};
        }
        q = previous;
    }
    // Reached only without a separator, as in "d:*.pdb", which gives "d:" and "*.pdb".
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
    if (drive)
        return {path.substr(0, 2), path.substr(2)};
    return {std::string_view(), path};
}

// Returns false for a null pointer, a size below 1 or a result that does not fit, and leaves out
// unchanged in each case.
bool JoinDirectoryAndName(const char* directory, const char* name, char* out, int size) {
    if (!directory || !name || !out || size <= 0)
        return false;
    std::string_view rest = name;
    // A leading "c:" is dropped, so "C:water.pdb" is joined as "water.pdb".
    if (rest.size() >= 2 && (rest[0] == 'c' || rest[0] == 'C') && rest[1] == ':')
        rest.remove_prefix(2);
    std::string joined;
    // A name that starts at the root replaces the directory: "c:\mol\a.pdb" becomes "\mol\a.pdb".
    if (!rest.empty() && rest.front() == PathSeparator) {
        joined = rest;
    } else {
        joined = directory;
        // A root directory such as "c:\" already ends in a separator, and a second one must not be
        // added.
        if (joined.empty() || joined.back() != PathSeparator)
            joined += PathSeparator;
        joined.append(rest);
    }
    return CopyWhole(joined, out, size);
}

}  // namespace qb
