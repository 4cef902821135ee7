// Profile files: the old system's GetPrivateProfileInt / GetPrivateProfileString /
// WritePrivateProfileString on INI files in the Windows directory.
//
// A file name without a directory is taken in the Windows directory: $XDG_CONFIG_HOME/quillorban
// (default ~/.config/quillorban), or the directory given to SetWindowsDirectory. The files are
// UTF-8 text; section and key names compare case-insensitively (ASCII letters).
//
// Reading never fails: a missing file, section or key gives the default. A file that is not
// valid text (binary junk, NUL bytes, very long lines) reads as far as it makes sense.
// Writing keeps every other section, key, comment, blank line, line order and line end as it
// was, and replaces the file atomically (a temporary file in the same directory, then rename),
// creating the directory on first write.
//
// The file format, as read:
//   - Lines end in LF or CRLF; the last line may have no end. A UTF-8 byte-order mark before
//     the first line is skipped.
//   - "[name]" (blanks allowed around) starts a section; the name is the text between the
//     brackets, trimmed of spaces and tabs. A line with '[' and no ']' is not a header.
//   - "key=value" in a section: the key is the text before the first '=', the value the text
//     after it, both trimmed of spaces and tabs. Lines starting with ';' are comments; other
//     lines, and keys before the first section, are ignored.
//   - Several sections of one name act as one: the first occurrence of a key in any of them is
//     the one read and the one a write replaces; a new key goes at the end of the first.
//   - A value is read as a C string: it ends at a NUL byte inside the line.
//   - Names given by callers are trimmed of spaces and tabs too; they compare case-insensitively
//     for ASCII letters only (other bytes, UTF-8 included, compare exactly).
//
// The choices of this implementation:
//   - A name with a '/' is a path used as it is; other names are in the Windows directory.
//   - Anything that is not a regular file (a directory, a FIFO, a device) reads as missing,
//     and opening never waits.
//   - Only the first kMaxProfileFileSize bytes of a file are read; a write to a larger file
//     fails (returns 0) rather than cut it.
//   - A write that would change the file's structure fails (returns 0, file unchanged): a
//     section name with ']', a key that is empty, holds '=' or starts with '[' or ';', or any
//     name or value with a CR or LF (a file name with a line break must not add lines).
//   - A new line takes the line end of the line it follows; where that has none, the first
//     line end of the file (LF in an empty file). A new section is preceded by a blank line
//     when the file does not already end in one.
//   - A write that changes nothing leaves the file untouched. A replaced file keeps its
//     permissions; a new one is made readable by its owner only (the host keeps its password
//     entry here). A symbolic link is followed: the file it names is replaced, the link kept.
//   - Missing directories of the Windows directory are created (owner-only) on first write.
#pragma once

#include <cstddef>
#include <string>

namespace qb {

constexpr size_t kMaxProfileFileSize = size_t{16} << 20;  // bytes read of one file

// defaultValue (as unsigned) when the file, section or key is missing; otherwise the unsigned
// decimal number the value's text begins with (after blanks), taken modulo 2^32, and then as
// the low 16 bits by a caller that keeps 16 bits. No digit ("abc", "-5", an empty value) gives
// 0; "12abc" gives 12.
unsigned GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                              const char* fileName);

// Copies at most size - 1 bytes of the value (or of defaultText when the key is missing; a null
// defaultText is "") into buffer and terminates it; returns the number of bytes copied. Bytes
// are cut where the size says, even inside a UTF-8 character, as the old system cut them. size 0
// or less, or a null buffer, copies nothing and writes nothing. A null section or key reads as
// missing.
int GetPrivateProfileString(const char* section, const char* key, const char* defaultText,
                            char* buffer, int size, const char* fileName);

// Sets key = value in section, creating section and key as needed. value nullptr deletes the
// key (every occurrence in the sections of that name); key nullptr deletes those sections. Returns
// 1 on success, 0 when the file could not be written (it is then unchanged) or the write is refused
// (see above). A null section fails.
int WritePrivateProfileString(const char* section, const char* key, const char* value,
                              const char* fileName);

void SetWindowsDirectory(const std::string& directory);  // empty: back to the default
// The directory given to SetWindowsDirectory, else $XDG_CONFIG_HOME/quillorban (when that is
// an absolute path), else $HOME/.config/quillorban (the password database's home directory when
// HOME is unset).
std::string GetWindowsDirectory();
// The full path a profile file name resolves to; "" for a null or empty name.
std::string ProfilePath(const char* fileName);

}  // namespace qb
