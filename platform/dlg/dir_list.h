// Directory listings for dialogs: DlgDirList, DlgDirListComboBox and DlgDirSelect, the drive
// calls and the current directory, with the old windowing system's conventions on this
// system's file tree.
//
// Drives: this system has one drive, C (number 2, 0 = A), whose root is "/". A path
// pattern may begin with a drive, "c:" (either case); any other letter is a drive that
// does not exist, and the listing fails. The separator is "/"; "\" is an ordinary character of
// a file name here.
//
// A listing of a path pattern ("[drive:][directory/]pattern"):
//   1. makes the directory part current (chdir), relative to the current directory unless it
//      starts with "/"; when that fails, or the drive does not exist, the call returns 0 and
//      changes nothing (neither the current directory, the list, the text nor the buffer);
//   2. a name part without "*" or "?" that names a directory is entered as well and lists "*";
//      an empty name part lists "*";
//   3. fills the list with, in this order before the list's own sorting: the files whose name
//      matches the pattern, "[name]" for each subdirectory and "[..]" for the parent (none at
//      the root), and "[-c-]" for each drive, as the type flags ask (see below); each kind is
//      sorted case-insensitively and holds at most MaxListedEntries names;
//   4. shows the current drive and directory, "c:" and the directory's path ("c:/home/mol"),
//      in the text control staticId (none when staticId is 0); a path wider than the control
//      (half-width characters 4 dialog units, others 8) shows as "c:..." and the end that
//      fits, from a "/" where it can ("c:.../mol");
//   5. leaves the path pattern buffer holding only its pattern (no drive, no directory).
// Patterns: "*" matches any run of characters, "?" one whole character (UTF-8), other
// characters themselves, ASCII letters in either case; "*.*" matches every name, as it did.
// Files are regular files (symbolic links followed); names starting with "." are hidden and
// listed only with DDL_HIDDEN; names holding control characters (a line break in a name) are
// never listed, since no dialog field or settings line could hold them. A read-only file is an
// ordinary file here: the program only reads the files it lists.
// Type flags: DDL_DIRECTORY adds the subdirectories, DDL_DRIVES the drives, DDL_HIDDEN the
// hidden names; DDL_EXCLUSIVE leaves the ordinary files out, so 0x8010 lists directories only
// and 0xC000 drives only. The other flags are accepted and change nothing.
// A combo box keeps the text of its edit field (a simple combo box) across a listing; a
// drop-down list loses its selection.
//
// DlgDirSelect reads the selected entry of a list filled by DlgDirList back in a form that can
// be put in front of a pattern: "name/" for a directory, "../" for the parent, "c:" for a
// drive (only when that list was given drives), the bare name for a file.
#pragma once

#include "platform/dlg/dialog.h"

namespace qb {

constexpr UINT DDL_READWRITE = 0x0000;
constexpr UINT DDL_READONLY = 0x0001;
constexpr UINT DDL_HIDDEN = 0x0002;
constexpr UINT DDL_SYSTEM = 0x0004;
constexpr UINT DDL_DIRECTORY = 0x0010;
constexpr UINT DDL_ARCHIVE = 0x0020;
constexpr UINT DDL_POSTMSGS = 0x2000;
constexpr UINT DDL_DRIVES = 0x4000;
constexpr UINT DDL_EXCLUSIVE = 0x8000;

constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;

constexpr int DriveCount = 26;  // A to Z
constexpr int SystemDrive = 2;  // C, the one drive, whose root is "/"
constexpr char PathSeparator = '/';
constexpr int MaxListedEntries = 5000;  // of each kind per listing, so a list stays usable

// Fills list box listBoxId from pathSpec as described above; non-zero on success.
int DlgDirList(HWND dialog, char* pathSpec, int listBoxId, int staticId, UINT fileType);
// The same for the combo box comboBoxId.
int DlgDirListComboBox(HWND dialog, char* pathSpec, int comboBoxId, int staticId, UINT fileType);
// Copies the selected entry of list listBoxId (in the forms above) into buffer of size bytes,
// never cut inside a character; TRUE for a directory or drive, FALSE for a file or no
// selection (buffer then "").
BOOL DlgDirSelect(HWND dialog, char* buffer, int size, int listBoxId);

// The type of drive number drive (0 = A): DRIVE_FIXED for C, 0 (no such drive) for any other.
UINT GetDriveType(int drive);
// The drive of the current directory (0 = A): always SystemDrive.
int GetCurrentDriveNumber();
// Copies the current directory's path ("/home/mol") into buffer and returns its length; when
// it does not fit in size - 1 bytes, copies nothing and returns the size needed (NUL
// included); 0 when the current directory cannot be read.
int GetCurrentDirectory(int size, char* buffer);

// The start of the character before current in the UTF-8 text starting at start (start when
// current is start); a malformed byte counts as one character.
const char* AnsiPrev(const char* start, const char* current);
// True when name matches the listing pattern as described above.
bool MatchesFilePattern(const char* name, const char* pattern);

}  // namespace qb
