/*
 * Turns the entries of the process's current directory into the rows of a dialog's list, and a
 * selected row back into text that can start a new path pattern. Both listing calls run through
 * Listing, which takes the path apart, changes directory, collects entries from ".", fills the
 * control and then rewrites the caller's buffer. The current directory is the state that ties this
 * together: names are looked up relative to it, so it must be settled before anything is
 * collected. The second shared state is the record of lists that were given drives, written by a
 * listing and read by DlgDirSelect.
 */
#include "platform/dlg/dir_list.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dlg/dialog_view.h"
#include "platform/dlg/utf8.h"

namespace qb {

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool HasWildcard(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

// Reads the bytes as unsigned, since UTF-8 bytes from 0x80 up would be negative in a signed char
// and pass for values below 0x20.
bool HasControlCharacter(const char* name) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        if (*p < 0x20 || *p == 0x7F)
            return true;
    return false;
}

// A path taken apart: "[drive:][directory/]name".
struct PathParts {
    int drive = -1;  // -1: none given
    std::string directory;
    std::string name;
};

PathParts SplitPath(const char* path) {
    PathParts parts;
    const char* begin = path;
    const char* end = path + std::strlen(path);
    if (end - begin >= 2 && IsAsciiLetter(begin[0]) && begin[1] == ':') {
        parts.drive = LowerAscii(begin[0]) - 'a';
        begin += 2;
    }
    const char* cut = begin;  // the first byte of the name part
    for (const char* q = end; q > begin;) {
        const char* previous = AnsiPrev(begin, q);
        if (*previous == PathSeparator) {
            cut = previous + 1;
            break;
        }
        q = previous;
    }
    parts.directory.assign(begin, cut);
    parts.name.assign(cut, end);
    return parts;
}

// Doubles the buffer while getcwd reports it too small, and gives up once one above 1 MiB does not
// suffice. An empty result means the path could not be read.
std::string CurrentPath() {
    std::string path(256, '\0');
    for (;;) {
        if (getcwd(path.data(), path.size()) != nullptr) {
            path.resize(std::strlen(path.c_str()));
            return path;
        }
        if (errno != ERANGE || path.size() > (size_t{1} << 20))
            return std::string();
        path.resize(path.size() * 2);
    }
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Names that differ only in case fall back to a byte comparison, so their order is fixed and does
// not depend on the order readdir delivers them.
bool NameBefore(const std::string& a, const std::string& b) {
    const int order = CompareNoCase(a, b);
    return order != 0 ? order < 0 : a < b;
}

// Sorting comes before the cut, so the names kept are the first in order and not whichever the
// directory happened to return first.
void SortAndCap(std::vector<std::string>* names) {
    std::sort(names->begin(), names->end(), NameBefore);
    if (names->size() > static_cast<size_t>(MaxListedEntries))
        names->resize(MaxListedEntries);
}

// The entries of the current directory a listing of pattern with the type flags shows, in
// their order before the list sorts them.
std::vector<std::string> CollectEntries(const std::string& pattern, UINT fileType) {
    const bool files = !(fileType & DDL_EXCLUSIVE);
    const bool directories = (fileType & DDL_DIRECTORY) != 0;
    const bool hidden = (fileType & DDL_HIDDEN) != 0;
    std::vector<std::string> fileNames, directoryNames;
    if (files || directories) {
        if (DIR* dir = opendir(".")) {
            while (const dirent* entry = readdir(dir)) {
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                    continue;
                if ((name[0] == '.' && !hidden) || HasControlCharacter(name))
                    continue;
                struct stat info;
                // The bare name resolves against the current directory, the same one opendir(".")
                // opened. stat follows links, so a link to a directory is listed as a directory.
                if (stat(name, &info) != 0)
                    continue;  // a dangling link or a name gone meanwhile
                if (S_ISDIR(info.st_mode)) {
                    // The pattern is not applied to directories: "*.txt" still shows every visible
                    // subdirectory.
                    if (directories)
                        directoryNames.push_back(std::string("[") + name + "]");
                } else if (S_ISREG(info.st_mode) && files &&
                           MatchesFilePattern(name, pattern.c_str())) {
                    fileNames.push_back(name);
                }
            }
            closedir(dir);
        }
    }
    SortAndCap(&fileNames);
    SortAndCap(&directoryNames);
    std::vector<std::string> entries = std::move(fileNames);
    // An unreadable current directory gives "", which also differs from "/", so the parent entry
    // is still offered then.
    if (directories && CurrentPath() != "/")
        entries.push_back("[..]");
    entries.insert(entries.end(), directoryNames.begin(), directoryNames.end());
    if (fileType & DDL_DRIVES) {
        for (int drive = 0; drive < DriveCount; ++drive) {
            // Types 0 and 1 mean there is no usable drive. With GetDriveType as defined below,
            // only number 2 passes and adds "[-c-]".
            if (GetDriveType(drive) > 1)
                entries.push_back(std::string("[-") + static_cast<char>('a' + drive) + "-]");
        }
    }
    return entries;
}

// The list controls whose last listing included drives, so DlgDirSelect knows "[-c-]" for a
// drive there and for a directory of that name elsewhere. Control handles are never reused.
std::vector<HWND>& ListsWithDrives() {
    static std::vector<HWND> lists;
    return lists;
}

// Drops the list's earlier record before adding a new one, so a list appears at most once and a
// listing without drives makes it forget them. Handles that IsDialogWindow no longer accepts go at
// the same time, which keeps the record from growing as dialogs close.
void NoteDrives(HWND list, bool drives) {
    std::vector<HWND>& lists = ListsWithDrives();
    std::erase_if(lists, [&](HWND h) { return h == list || !IsDialogWindow(h); });
    if (drives)
        lists.push_back(list);
}

bool ListHasDrives(HWND list) {
    const std::vector<HWND>& lists = ListsWithDrives();
    return std::find(lists.begin(), lists.end(), list) != lists.end();
}

void FillList(HWND dialog, int id, const std::vector<std::string>& entries, bool combo) {
    ControlState* control = FindControl(dialog, id);
    if (!control)
        return;
    const bool keepText = control->item->kind == ControlKind::SimpleComboBox;
    // A copy taken before the reset, because the messages below may change the control's text.
    const std::string text = control->text;
    const UINT reset = combo ? CB_RESETCONTENT : LB_RESETCONTENT;
    const UINT add = combo ? CB_ADDSTRING : LB_ADDSTRING;
    SendDlgItemMessage(dialog, id, reset, 0, LPARAM{0});
    for (const std::string& e : entries)
        SendDlgItemMessage(dialog, id, add, 0, e.c_str());
    if (keepText)
        SetDlgItemText(dialog, id, text.c_str());
}

// Sums the width of the characters from byte offset from, which must be the start of a character.
int TextUnits(const std::string& text, size_t from = 0) {
    int units = 0;
    for (size_t i = from; i < text.size(); i += CharacterLength(text, i))
        units += CharacterDialogUnits(text, i);
    return units;
}

// "c:" and the path, or when that is wider than width dialog units, "c:..." and the end of the
// path that fits: from a "/" where one fits, else the last characters.
std::string ShownDirectory(const std::string& path, int width) {
    const std::string full = "c:" + path;
    if (width <= 0 || TextUnits(full) <= width)
        return full;
    const std::string lead = "c:...";
    const int room = width - TextUnits(lead);
    // Goes from left to right, so the first tail that fits is also the longest.
    for (size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        if (TextUnits(path, slash) <= room)
            return lead + path.substr(slash);
    // Reached when even the last component is too wide. Whole characters are taken from the end
    // until the next would exceed the room; if the room is negative, none is taken and the lead
    // stands alone.
    size_t from = path.size();
    int units = 0;
    while (from > 0) {
        const size_t previous =
            static_cast<size_t>(AnsiPrev(path.data(), path.data() + from) - path.data());
        units += CharacterDialogUnits(path, previous);
        if (units > room)
            break;
        from = previous;
    }
    return lead + path.substr(from);
}

// Checks the dialog and the drive before the first chdir, so these failures leave the current
// directory alone. A null pathSpec lists "*" in the current directory. The directory change
// outlasts the call and holds for the whole process, so relative paths used elsewhere follow it.
int Listing(HWND dialog, char* pathSpec, int id, int staticId, UINT fileType, bool combo) {
    if (!FindDialog(dialog))
        return 0;
    const PathParts parts = SplitPath(pathSpec ? pathSpec : "");
    if (parts.drive >= 0 && GetDriveType(parts.drive) <= 1)
        return 0;
    if (!parts.directory.empty() && chdir(parts.directory.c_str()) != 0)
        return 0;
    std::string pattern = parts.name.empty() ? "*" : parts.name;
    bool enteredName = false;
    // A directory that cannot be entered is no failure: its name stays the pattern and is matched
    // against file names.
    if (!HasWildcard(pattern) && IsDirectory(pattern) && chdir(pattern.c_str()) == 0) {
        pattern = "*";
        enteredName = true;
    }
    if (id != 0) {
        // Must come after both chdir calls, since CollectEntries reads whatever directory is
        // current.
        FillList(dialog, id, CollectEntries(pattern, fileType), combo);
        if (HWND list = GetDlgItem(dialog, id))
            NoteDrives(list, (fileType & DDL_DRIVES) != 0);
    }
    if (staticId != 0) {
        const ControlState* shownIn = FindControl(dialog, staticId);
        // A missing text control counts as width 0, which ShownDirectory treats as unlimited.
        const std::string shown = ShownDirectory(CurrentPath(), shownIn ? shownIn->item->cx : 0);
        SetDlgItemText(dialog, staticId, shown.c_str());
    }
    if (pathSpec) {
        // Never longer than what the buffer held: the name part is its tail, "*" replaces a
        // name of at least one character.
        const std::string left = enteredName ? std::string("*") : parts.name;
        std::memcpy(pathSpec, left.c_str(), left.size() + 1);
    }
    return 1;
}

// "[-x-]" for a drive letter x.
bool IsDriveEntry(const std::string& entry) {
    return entry.size() == 5 && entry[0] == '[' && entry[1] == '-' && IsAsciiLetter(entry[2]) &&
           entry[3] == '-' && entry[4] == ']';
}

}  // namespace

int DlgDirList(HWND dialog, char* pathSpec, int listBoxId, int staticId, UINT fileType) {
    return Listing(dialog, pathSpec, listBoxId, staticId, fileType, false);
}

int DlgDirListComboBox(HWND dialog, char* pathSpec, int comboBoxId, int staticId, UINT fileType) {
    return Listing(dialog, pathSpec, comboBoxId, staticId, fileType, true);
}

// FALSE covers a file as well as every failure, so callers tell them apart by the buffer: it is
// emptied first and filled only when the whole result fits. "[src]" becomes "src/" and needs a
// size of at least 5.
BOOL DlgDirSelect(HWND dialog, char* buffer, int size, int listBoxId) {
    if (!buffer || size <= 0)
        return FALSE;
    buffer[0] = '\0';
    const LRESULT selection = SendDlgItemMessage(dialog, listBoxId, LB_GETCURSEL, 0, LPARAM{0});
    if (selection < 0)
        return FALSE;
    const LRESULT length =
        SendDlgItemMessage(dialog, listBoxId, LB_GETTEXTLEN, static_cast<WPARAM>(selection), 0);
    if (length < 0)
        return FALSE;
    // One byte more than the reported length, for the terminating NUL; the resize below then drops
    // it.
    std::string entry(static_cast<size_t>(length) + 1, '\0');
    SendDlgItemMessage(dialog, listBoxId, LB_GETTEXT, static_cast<WPARAM>(selection), entry.data(),
                       static_cast<int>(entry.size()));
    entry.resize(std::strlen(entry.c_str()));

    std::string result;
    bool isDirectory = true;
    if (entry == "[..]") {
        // The drive test must precede the general bracket test, which would turn "[-c-]" into
        // "-c-/". That reading is right only for a list without drives.
        result = "../";
    } else if (IsDriveEntry(entry) && ListHasDrives(GetDlgItem(dialog, listBoxId))) {
        result = std::string(1, LowerAscii(entry[2])) + ":";
    } else if (entry.size() >= 3 && entry.front() == '[' && entry.back() == ']') {
        result = entry.substr(1, entry.size() - 2) + PathSeparator;
    } else {
        result = entry;
        isDirectory = false;
    }
    // A cut directory name would name another directory: give nothing instead.
    if (result.size() + 1 > static_cast<size_t>(size))
        return FALSE;
    std::memcpy(buffer, result.c_str(), result.size() + 1);
    return isDirectory ? TRUE : FALSE;
}

UINT GetDriveType(int drive) {
    return drive == SystemDrive ? DRIVE_FIXED : 0;
}

int GetCurrentDriveNumber() {
    return SystemDrive;
}

// A result of size or more means nothing was copied. "/home/mol" has 9 bytes: size 9 returns 10,
// size 10 copies and returns 9. A null buffer just asks for the size.
int GetCurrentDirectory(int size, char* buffer) {
    const std::string path = CurrentPath();
    if (path.empty())
        return 0;
    const int needed = static_cast<int>(std::min<size_t>(path.size() + 1, 0x7FFFFFFF));
    if (!buffer || size < needed)
        return needed;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return needed - 1;
}

// For "é" (C3 A9) it steps from A9 back to C3, whose length of 2 ends at current, and returns the
// C3. For a stray A9 after "a", the sequence at "a" ends too early, so the A9 alone is the
// character.
const char* AnsiPrev(const char* start, const char* current) {
    if (!start || !current || current <= start)
        return start;
    // Back over at most three continuation bytes to a lead byte whose sequence ends exactly
    // at current; otherwise the byte before current stands alone.
    const char* lead = current - 1;
    for (int back = 0;
         back < 3 && lead > start && (static_cast<unsigned char>(*lead) & 0xC0) == 0x80; ++back)
        --lead;
    const int n = Utf8SequenceLength(static_cast<unsigned char>(*lead));
    if (lead + n == current) {
        bool whole = true;
        for (const char* p = lead + 1; p < current; ++p)
            whole = whole && (static_cast<unsigned char>(*p) & 0xC0) == 0x80;
        if (whole)
            return lead;
    }
    return current - 1;
}

// Walks both strings once and remembers only the latest star. For "*b.c" and "abb.c", the star
// first takes "a", the first "b" matches but "." fails on the second, so the star takes "ab" and
// the rest fits. Returning to earlier stars is unnecessary, as the latest one can absorb whatever
// they would.
bool MatchesFilePattern(const char* name, const char* pattern) {
    if (!name || !pattern)
        return false;
    if (std::strcmp(pattern, "*.*") == 0)
        return true;
    const std::string n = name, p = pattern;
    size_t i = 0, j = 0;
    size_t starAt = std::string::npos, resumeAt = 0;
    while (i < n.size()) {
        // Tested before the literal comparison, so a "*" in the pattern is a wildcard even where
        // the name holds a "*" too.
        if (j < p.size() && p[j] == '*') {
            starAt = j++;
            resumeAt = i;
        } else if (j < p.size() && p[j] == '?') {
            i += CharacterLength(n, i);
            ++j;
        } else if (j < p.size() && LowerAscii(p[j]) == LowerAscii(n[i])) {
            ++i;
            ++j;
        } else if (starAt != std::string::npos) {
            // The star takes one more character and the rest is tried again.
            resumeAt += CharacterLength(n, resumeAt);
            i = resumeAt;
            j = starAt + 1;
        } else {
            return false;
        }
    }
    // The name is used up; stars left over match nothing, so "a*" accepts "a", while any other
    // remainder fails.
    while (j < p.size() && p[j] == '*')
        ++j;
    return j == p.size();
}

}  // namespace qb
