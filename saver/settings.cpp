// ReadSettings: the 18 keys of the settings section, in the order of the settings table, with
// their defaults, range tests and replacements.
#include "saver/settings.h"

#include <cstdio>
#include <cstring>

#include "base/numeric.h"
#include "base/text_numbers.h"
#include "platform/profile/profile.h"
#include "saver/shared_strings.h"

namespace qb {

namespace {

constexpr uint32_t kDefaultBondColour = 0x00C0C0C0u;

SaverSettingsState StartSettings() {
    SaverSettingsState s{};
    s.BondColour = kDefaultBondColour;
    return s;
}

constexpr int kBondColourCapacity = 10;  // at most 9 characters of the colour are read

// The number stored under key, kept as its low 16 bits and treated as signed.
int16_t ReadNumber(const char* key, int defaultValue) {
    return WrapInt16(GetPrivateProfileInt(SettingsSection, key, defaultValue, SettingsFile));
}

// A flag: the file holds 0 or 1, the field the negated number (16-bit, wrapping).
int16_t ReadFlag(const char* key, int defaultValue) {
    return WrapInt16(-static_cast<int64_t>(ReadNumber(key, defaultValue)));
}

// A number that must lie in [low, high]; replacement when it does not.
int16_t ReadRanged(const char* key, int defaultValue, int low, int high, int16_t replacement) {
    const int16_t value = ReadNumber(key, defaultValue);
    return (value < low || value > high) ? replacement : value;
}

// A file name, read only while its flag is on; empty otherwise.
void ReadFileName(int16_t flag, const char* key, const char* defaultText, char* name) {
    name[0] = '\0';
    if (flag != 0)
        GetPrivateProfileString(SettingsSection, key, defaultText, name, FileNameCapacity,
                                SettingsFile);
}

}  // namespace

SaverSettingsState SaverSettings = StartSettings();

void ReadSettings() {
    SaverSettingsState& s = SaverSettings;
    s.DisplayMode = ReadNumber("表示モード", 3);
    s.RotateX = ReadFlag("Ｘ軸回転", 1);
    s.RotateY = ReadFlag("Ｙ軸回転", 0);
    s.RotateZ = ReadFlag("Ｚ軸回転", 0);
    s.RandomRotation = ReadFlag("おまかせ", 0);
    s.AngleX = ReadNumber("Ｘ軸角度", 10);
    s.AngleY = ReadNumber("Ｙ軸角度", 10);
    s.AngleZ = ReadNumber("Ｚ軸角度", 10);
    s.BondWidth = ReadRanged("結合", 10, 1, 30, 6);
    s.SphereSize = ReadRanged("球面", 25, 5, 100, 25);
    s.SphereDivisor = ToFloat(100.0 / s.SphereSize);
    s.InvertBackground = ReadFlag("背景", 0);
    s.UsePdbFile = ReadFlag("分子選択", 0);
    ReadFileName(s.UsePdbFile, "pdbfile", "test.pdb", s.PdbFileName);
    s.UseAtomTypeFile = ReadFlag("原子選択", 0);
    ReadFileName(s.UseAtomTypeFile, "wfwfile", "allatm.wfw", s.AtomTypeFileName);
    s.TimerInterval = static_cast<uint16_t>(
        GetPrivateProfileInt(SettingsSection, "スピード", 50, SettingsFile) & 0xFFFFu);

    char colour[kBondColourCapacity];
    GetPrivateProfileString(SettingsSection, "結合色", "0xC0C0C0", colour, kBondColourCapacity,
                            SettingsFile);
    const PrefixNumber parsed = ParseHexPrefix(colour);
    s.BondColour = parsed.digits > 0 ? parsed.value : kDefaultBondColour;

    s.PasswordProtected = ReadNumber(PasswordKey, 0);
}

void WriteSettingNumber(const char* section, const char* key, int16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(static_cast<uint16_t>(value)));
    WritePrivateProfileString(section, key, text, SettingsFile);
}

void ResetSaverSettings() {
    SaverSettings = StartSettings();
}

}  // namespace qb
