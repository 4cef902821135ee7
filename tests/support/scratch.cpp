/*
 * Creates, fills, lists and removes temporary directories for tests. The constructor sets path_
 * only once the directory exists, and the destructor takes an empty path_ as nothing to remove.
 * Filesystem calls here take an error_code, so most failures show as empty results instead of
 * exceptions.
 */
#include "tests/support/scratch.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qb::test {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory(std::string_view prefix) {
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error)
        return;
    // mkdtemp overwrites the six X characters in place, so it needs a writable, null-terminated
    // buffer.
    std::string pattern = (base / (std::string(prefix) + "_XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr)
        path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    if (path_.empty())
        return;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
        // Directories are enough, because deleting a file needs write permission on its parent,
        // not on the file. The iterator enters a subdirectory only on its next step, after the
        // permissions are back.
        if (entry.is_directory(ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::string ScratchDirectory::operator/(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

std::string ScratchDirectory::Write(std::string_view name, std::string_view bytes) const {
    const std::string path = *this / name;
    WriteWholeFile(path, bytes);
    return path;
}

std::vector<std::string> ScratchDirectory::Names() const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(path_, ignored))
        names.push_back(entry.path().filename().string());
    // Directory iteration order is unspecified; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // An empty file sets failbit on text, but str() still returns "".
    text << in.rdbuf();
    return text.str();
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WriteSaverSettings(const std::string& directory, const SettingsLines& settings) {
    std::string text = "[ScreenSaver.QUILLORBAN]\n";
    // Values are written unescaped: {"A", "1"} becomes the line A=1.
    for (const auto& [key, value] : settings)
        text += key + "=" + value + "\n";
    return WriteWholeFile(directory + "/control.ini", text);
}

}  // namespace qb::test
