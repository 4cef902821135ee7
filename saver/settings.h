// The saver's settings: SaverSettings, read from "control.ini" section "ScreenSaver.QUILLORBAN"
// by ReadSettings, written number by number with WriteSettingNumber.
//
// Flags are held negated in memory (0 off, -1 on) and stored as 0 and 1 in the file. Numbers
// are 16-bit signed except TimerInterval (unsigned) and BondColour (a 32-bit COLORREF).
#pragma once

#include <cstdint>

namespace qb {

constexpr int FileNameCapacity = 128;  // 127 characters and NUL

struct SaverSettingsState {
    int16_t DisplayMode;
    int16_t RotateX, RotateY, RotateZ, RandomRotation;
    int16_t AngleX, AngleY, AngleZ;
    int16_t BondWidth;
    int16_t SphereSize;
    int16_t InvertBackground;
    int16_t UsePdbFile;
    char PdbFileName[FileNameCapacity];
    int16_t UseAtomTypeFile;
    char AtomTypeFileName[FileNameCapacity];
    uint16_t TimerInterval;
    uint32_t BondColour;
    int16_t PasswordProtected;
    float SphereDivisor;  // 100 / SphereSize as a 32-bit float
};
extern SaverSettingsState SaverSettings;

// Fills every field from the file in the order of the keys. LoadSharedStrings must have run.
void ReadSettings();
// Writes value as unsigned decimal text ("%u" of the 16-bit pattern: -10 as 65526).
void WriteSettingNumber(const char* section, const char* key, int16_t value);

void ResetSaverSettings();  // the state at process start (BondColour 0x00C0C0C0), for tests

}  // namespace qb
