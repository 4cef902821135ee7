// Scratch files for tests: a fresh directory under the system's temporary folder that goes,
// with everything in it, when the object goes; whole-file reads and writes; and the saver's
// settings file written from key and value pairs.
//
// A ScratchDirectory whose directory could not be made has an empty path(); fixtures assert on
// it. The removal first gives the owner every permission back, so a test that made the
// directory read-only to provoke a failed write still leaves nothing behind.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qb::test {

class ScratchDirectory {
  public:
    explicit ScratchDirectory(std::string_view prefix = "qb_test");
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    // The path of name inside the directory.
    std::string operator/(std::string_view name) const;
    // Writes bytes to the file name inside the directory; returns its path.
    std::string Write(std::string_view name, std::string_view bytes) const;
    // The names of the entries directly inside the directory, sorted.
    std::vector<std::string> Names() const;

  private:
    std::string path_;
};

// The bytes of a file, "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Writes bytes as the whole file; false when it cannot be written.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

// Keys and values of section "ScreenSaver.QUILLORBAN", in file order (UTF-8).
using SettingsLines = std::vector<std::pair<std::string, std::string>>;
// Writes directory/control.ini holding only the saver's section with these lines.
bool WriteSaverSettings(const std::string& directory, const SettingsLines& settings);

}  // namespace qb::test
