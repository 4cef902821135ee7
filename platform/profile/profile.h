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
#pragma once

#include <string>

namespace qb {

// Default: the unsigned decimal number the value's text begins with (after blanks), taken
// modulo 2^32 then as the low 16 bits by the caller where it keeps 16 bits; no digit gives 0.
unsigned GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                              const char* fileName);

// Copies at most size - 1 bytes of the value (or of defaultText when the key is missing) into
// buffer and terminates it; returns the number of bytes copied. size 0 copies nothing.
int GetPrivateProfileString(const char* section, const char* key, const char* defaultText,
                            char* buffer, int size, const char* fileName);

// Sets key = value in section, creating section and key as needed. value nullptr deletes the
// key; key nullptr deletes the section. Returns 1 on success, 0 when the file could not be
// written (it is then unchanged).
int WritePrivateProfileString(const char* section, const char* key, const char* value,
                              const char* fileName);

void SetWindowsDirectory(const std::string& directory);  // empty: back to the default
std::string GetWindowsDirectory();
// The full path a profile file name resolves to.
std::string ProfilePath(const char* fileName);

}  // namespace qb
