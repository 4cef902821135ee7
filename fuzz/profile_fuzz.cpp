// Arbitrary bytes as "control.ini": the settings are read from it, one key is written and must
// read back, and a key of another section must read the same before and after the write.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/profile/profile.h"
#include "saver/settings.h"
#include "saver/shared_strings.h"

namespace {

std::string g_directory;

// Removes the file and its directory when the fuzzer exits.
void RemoveDirectory() {
    unlink((g_directory + "/control.ini").c_str());
    rmdir(g_directory.c_str());
}

std::string MakeDirectory() {
    std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    pattern += "/qb_profile_fuzz_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    g_directory = pattern;
    std::atexit(RemoveDirectory);
    return pattern;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string directory = MakeDirectory();
    qb::SetWindowsDirectory(directory);
    const std::string path = directory + "/control.ini";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }

    qb::LoadSettingsSection();
    qb::LoadSharedStrings();
    qb::ResetSaverSettings();
    qb::ReadSettings();

    char before[64], after[64], value[64];
    qb::GetPrivateProfileString("ScreenSaver.QUILLORBAN", "結合", "<none>", before, sizeof before,
                                "control.ini");
    // The written section and key come from the input's first byte, so that the fuzzer can
    // aim at names present in the file.
    static const char* const sections[] = {"s", "ScreenSaver", "fz", ""};
    static const char* const keys[] = {"k", "PWProtected", "x y", "パスワード"};
    const uint8_t pick = size > 0 ? data[0] : 0;
    const char* section = sections[pick & 3];
    const char* key = keys[(pick >> 2) & 3];
    if (qb::WritePrivateProfileString(section, key, "written value", "control.ini") != 1)
        std::abort();
    qb::GetPrivateProfileString(section, key, "<none>", value, sizeof value, "control.ini");
    if (std::strcmp(value, "written value") != 0)
        std::abort();
    qb::GetPrivateProfileString("ScreenSaver.QUILLORBAN", "結合", "<none>", after, sizeof after,
                                "control.ini");
    if (std::strcmp(before, after) != 0)
        std::abort();
    return 0;
}
