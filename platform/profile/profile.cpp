// Profile files: walking a file's lines, reading a key, and rewriting the file with one change.
//
// The file is walked line by line over its bytes without building a table of lines, so a file
// of millions of short lines costs no more memory than its text. A write computes the new text
// as the old one with one range replaced, inserted or dropped, and every byte outside that
// range is copied as it was.
#include "platform/profile/profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/text_numbers.h"

namespace qb {

namespace {

std::string g_windowsDirectory;  // set by SetWindowsDirectory; empty means the default

// ---- Lines ----------------------------------------------------------------------------------

enum class LineKind { Other, Section, Key };

struct Line {
    size_t begin = 0;       // first byte of the line
    size_t contentEnd = 0;  // end of the text, before the line end
    size_t end = 0;         // after the line end (LF or CRLF), or the end of the file
    LineKind kind = LineKind::Other;
    std::string_view name;  // section name or key, trimmed
    size_t valueBegin = 0;  // value range (keys only), trimmed
    size_t valueEnd = 0;
    bool blank = false;  // nothing but spaces and tabs
};

std::string_view Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsProfileBlank(text[b]))
        ++b;
    while (e > b && IsProfileBlank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

void Classify(std::string_view text, Line& line) {
    size_t start = line.begin;
    if (start == 0 && text.substr(0, 3) == "\xEF\xBB\xBF")
        start = 3;  // byte-order mark
    if (start > line.contentEnd)
        start = line.contentEnd;
    const std::string_view content = text.substr(start, line.contentEnd - start);
    const std::string_view trimmed = Trim(content);
    line.blank = trimmed.empty();
    if (trimmed.empty() || trimmed[0] == ';')
        return;
    if (trimmed[0] == '[') {
        const size_t close = trimmed.find(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = Trim(trimmed.substr(1, close - 1));
        }
        return;
    }
    const size_t eq = content.find('=');
    if (eq == std::string_view::npos)
        return;
    const std::string_view key = Trim(content.substr(0, eq));
    if (key.empty())
        return;
    line.kind = LineKind::Key;
    line.name = key;
    const size_t valueStart = start + eq + 1;
    const std::string_view value = text.substr(valueStart, line.contentEnd - valueStart);
    const std::string_view valueTrimmed = Trim(value);
    line.valueBegin = valueTrimmed.empty()
                          ? line.contentEnd
                          : valueStart + static_cast<size_t>(valueTrimmed.data() - value.data());
    line.valueEnd = line.valueBegin + valueTrimmed.size();
}

// Reads the line at pos into line and moves pos past it; false at the end of the text.
bool NextLine(std::string_view text, size_t& pos, Line& line) {
    if (pos >= text.size())
        return false;
    line = Line{};
    line.begin = pos;
    const size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) {
        line.contentEnd = line.end = text.size();
    } else {
        line.end = lf + 1;
        line.contentEnd = (lf > pos && text[lf - 1] == '\r') ? lf - 1 : lf;
    }
    Classify(text, line);
    pos = line.end;
    return true;
}

std::string_view LineEnd(std::string_view text, const Line& line) {
    return text.substr(line.contentEnd, line.end - line.contentEnd);
}

// The line end of the first line that has one; LF when none has.
std::string_view FileLineEnd(std::string_view text) {
    const size_t lf = text.find('\n');
    if (lf == std::string_view::npos)
        return "\n";
    return (lf > 0 && text[lf - 1] == '\r') ? std::string_view("\r\n") : std::string_view("\n");
}

// The value of key in section: the first occurrence in any section of that name.
std::optional<std::string_view> FindValue(std::string_view text, std::string_view section,
                                          std::string_view key) {
    size_t pos = 0;
    Line line;
    bool inSection = false;
    while (NextLine(text, pos, line)) {
        if (line.kind == LineKind::Section)
            inSection = EqualsNoCase(line.name, section);
        else if (inSection && line.kind == LineKind::Key && EqualsNoCase(line.name, key))
            return text.substr(line.valueBegin, line.valueEnd - line.valueBegin);
    }
    return std::nullopt;
}

// ---- Files ----------------------------------------------------------------------------------

enum class ReadStatus { Missing, Ok, TooLarge, Unusable };

// Reads a regular file, at most kMaxProfileFileSize bytes (TooLarge when there is more).
ReadStatus ReadProfileFile(const std::string& path, std::string& text, mode_t* mode = nullptr) {
    text.clear();
    if (path.empty())
        return ReadStatus::Unusable;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unusable;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return ReadStatus::Unusable;
    }
    if (mode != nullptr)
        *mode = st.st_mode & 07777;
    ReadStatus status = ReadStatus::Ok;
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            status = ReadStatus::Unusable;
            break;
        }
        if (n == 0)
            break;
        const size_t room = kMaxProfileFileSize - text.size();
        if (static_cast<size_t>(n) > room) {
            text.append(chunk, room);
            status = ReadStatus::TooLarge;
            break;
        }
        text.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    return status;
}

// The text of a file for reading: what could be read of it, "" when it is missing or unusable.
std::string TextForReading(const char* fileName) {
    std::string text;
    const ReadStatus status = ReadProfileFile(ProfilePath(fileName), text);
    if (status != ReadStatus::Ok && status != ReadStatus::TooLarge)
        text.clear();
    return text;
}

// Creates directory and its missing parents, owner-only. True when it exists afterwards.
bool MakeDirectories(const std::string& directory) {
    if (directory.empty())
        return false;
    for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string part = directory.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat st;
    return stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Replaces path by text: a temporary file beside it, written, synced, renamed over it.
bool ReplaceFile(const std::string& path, std::string_view text, mode_t mode) {
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = directory + "/." + base + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, text) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    if (close(fd) != 0)
        ok = false;
    if (ok && rename(temp.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    const int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);  // makes the rename itself durable; a failure here loses nothing
        close(dirFd);
    }
    return true;
}

// The file a write replaces: path itself, or the file a symbolic link at path names.
std::string WriteTarget(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved) != nullptr)
            return resolved;
    }
    return path;
}

// Ends the file's last line, which has no line end. A last line ending in a lone CR gets CRLF so
// that the CR stays part of its text rather than becoming half of the new line end.
void EndLastLine(std::string& out, std::string_view eol) {
    out.append(!out.empty() && out.back() == '\r' ? std::string_view("\r\n") : eol);
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// ---- Edits ----------------------------------------------------------------------------------

// The text with key set to value in section.
std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value) {
    size_t pos = 0;
    Line line;
    bool inSection = false;
    bool inFirstSection = false;
    bool sawSection = false;
    Line lastOfFirst;  // the last non-blank line of the first section of that name
    while (NextLine(text, pos, line)) {
        if (line.kind == LineKind::Section) {
            inSection = EqualsNoCase(line.name, section);
            inFirstSection = inSection && !sawSection;
            if (inFirstSection) {
                sawSection = true;
                lastOfFirst = line;
            }
            continue;
        }
        if (inSection && line.kind == LineKind::Key && EqualsNoCase(line.name, key)) {
            std::string out;
            out.reserve(text.size() + value.size());
            out.append(text.substr(0, line.valueBegin));
            out.append(value);
            out.append(text.substr(line.valueEnd));
            return out;
        }
        if (inFirstSection && !line.blank)
            lastOfFirst = line;
    }

    std::string entry(key);
    entry += '=';
    entry.append(value);
    std::string out;
    out.reserve(text.size() + entry.size() + section.size() + 8);
    if (sawSection) {
        // At the end of the first section, after its last non-blank line.
        std::string_view eol = LineEnd(text, lastOfFirst);
        out.append(text.substr(0, lastOfFirst.end));
        if (eol.empty()) {
            eol = FileLineEnd(text);
            EndLastLine(out, eol);
        }
        out.append(entry);
        out.append(eol);
        out.append(text.substr(lastOfFirst.end));
        return out;
    }

    // A new section at the end of the file.
    std::string_view eol = FileLineEnd(text);
    out.append(text);
    if (!text.empty()) {
        size_t p = 0;
        Line last;
        while (NextLine(text, p, line))
            last = line;
        if (last.end == last.contentEnd)
            EndLastLine(out, eol);
        else
            eol = LineEnd(text, last);
        if (!last.blank)
            out.append(eol);
    }
    out += '[';
    out.append(section);
    out += ']';
    out.append(eol);
    out.append(entry);
    out.append(eol);
    return out;
}

// The text without every occurrence of key in the sections of that name, or, with dropSection,
// without those sections: their headers and every line up to the next header.
std::string Drop(std::string_view text, std::string_view section, std::string_view key,
                 bool dropSection) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    Line line;
    bool inSection = false;
    while (NextLine(text, pos, line)) {
        if (line.kind == LineKind::Section)
            inSection = EqualsNoCase(line.name, section);
        bool drop = false;
        if (inSection)
            drop = dropSection || (line.kind == LineKind::Key && EqualsNoCase(line.name, key));
        if (!drop)
            out.append(text.substr(line.begin, line.end - line.begin));
    }
    return out;
}

}  // namespace

// ---- Interface ------------------------------------------------------------------------------

unsigned GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                              const char* fileName) {
    if (section == nullptr || key == nullptr)
        return static_cast<unsigned>(defaultValue);
    const std::string text = TextForReading(fileName);
    const std::optional<std::string_view> value = FindValue(text, Trim(section), Trim(key));
    if (!value)
        return static_cast<unsigned>(defaultValue);
    return ParseUnsignedPrefix(*value).value;
}

int GetPrivateProfileString(const char* section, const char* key, const char* defaultText,
                            char* buffer, int size, const char* fileName) {
    if (buffer == nullptr || size <= 0)
        return 0;
    std::string text;
    std::optional<std::string_view> value;
    if (section != nullptr && key != nullptr) {
        text = TextForReading(fileName);
        value = FindValue(text, Trim(section), Trim(key));
    }
    std::string_view result = value ? *value : std::string_view(defaultText ? defaultText : "");
    result = result.substr(0, result.find('\0'));  // a C string ends at its first NUL
    const size_t count = std::min(result.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, result.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

int WritePrivateProfileString(const char* section, const char* key, const char* value,
                              const char* fileName) {
    if (section == nullptr || fileName == nullptr || fileName[0] == '\0')
        return 0;
    const std::string_view sectionName = Trim(section);
    if (sectionName.find(']') != std::string_view::npos || HasLineBreak(sectionName))
        return 0;
    std::string_view keyName;
    if (key != nullptr) {
        keyName = Trim(key);
        if (keyName.empty() || keyName.find('=') != std::string_view::npos || keyName[0] == '[' ||
            keyName[0] == ';' || HasLineBreak(keyName))
            return 0;
    }
    const std::string_view valueText = value != nullptr ? Trim(value) : std::string_view();
    if (HasLineBreak(valueText))
        return 0;

    const std::string path = ProfilePath(fileName);
    if (std::strchr(fileName, '/') == nullptr && !MakeDirectories(GetWindowsDirectory()))
        return 0;
    const std::string target = WriteTarget(path);
    std::string text;
    mode_t mode = 0600;
    const ReadStatus status = ReadProfileFile(target, text, &mode);
    if (status == ReadStatus::TooLarge || status == ReadStatus::Unusable)
        return 0;

    std::string updated;
    if (key == nullptr)
        updated = Drop(text, sectionName, {}, true);
    else if (value == nullptr)
        updated = Drop(text, sectionName, keyName, false);
    else
        updated = SetValue(text, sectionName, keyName, valueText);
    if (updated == text)
        return 1;  // nothing changes (a deletion from a missing file creates nothing)
    return ReplaceFile(target, updated, mode) ? 1 : 0;
}

void SetWindowsDirectory(const std::string& directory) {
    g_windowsDirectory = directory;
}

std::string GetWindowsDirectory() {
    if (!g_windowsDirectory.empty())
        return g_windowsDirectory;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return std::string(xdg) + "/quillorban";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* entry = getpwuid(getuid());
        home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0')
        home = ".";
    return std::string(home) + "/.config/quillorban";
}

std::string ProfilePath(const char* fileName) {
    if (fileName == nullptr || fileName[0] == '\0')
        return {};
    if (std::strchr(fileName, '/') != nullptr)
        return fileName;
    return GetWindowsDirectory() + "/" + fileName;
}

}  // namespace qb
