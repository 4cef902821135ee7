// Arbitrary bytes as "control.ini": the settings are read from it, one key is written and must
// read back, and a key of another section must read the same before and after the write.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/profile/profile.h"
#include "saver/settings.h"
#include "saver/shared_strings.h"

using qb::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qb::SetWindowsDirectory(qb::fuzz::ScratchDirectory());
    qb::fuzz::WriteInputFile("control.ini", data, size);

    qb::LoadSettingsSection();
    qb::LoadSharedStrings();
    qb::ResetSaverSettings();
    qb::ReadSettings();
    // Whatever the file holds, the ranged settings stay in range and the names terminated.
    const qb::SaverSettingsState& settings = qb::SaverSettings;
    Check(settings.BondWidth >= 1 && settings.BondWidth <= 30);
    Check(settings.SphereSize >= 5 && settings.SphereSize <= 100);
    Check(settings.SphereDivisor >= 1.0f && settings.SphereDivisor <= 20.0f);
    Check(std::memchr(settings.PdbFileName, '\0', qb::FileNameCapacity) != nullptr);
    Check(std::memchr(settings.AtomTypeFileName, '\0', qb::FileNameCapacity) != nullptr);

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
    Check(qb::WritePrivateProfileString(section, key, "written value", "control.ini") == 1);
    qb::GetPrivateProfileString(section, key, "<none>", value, sizeof value, "control.ini");
    Check(std::strcmp(value, "written value") == 0);
    qb::GetPrivateProfileString("ScreenSaver.QUILLORBAN", "結合", "<none>", after, sizeof after,
                                "control.ini");
    Check(std::strcmp(before, after) == 0);
    return 0;
}
