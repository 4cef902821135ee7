/*
 * Checks how the text of the settings file becomes the values in SaverSettings, and how numbers
 * are written back. The fixture points the Windows directory at a scratch one and loads the shared
 * strings first, because the section and file names must be known before a setting can be found.
 * Tests then write lines through ReadFrom, which also reads them, and look at the global settings.
 */
#include "saver/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/profile/profile.h"
#include "saver/shared_strings.h"
#include "tests/support/scratch.h"

namespace qb {
namespace {

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        SetWindowsDirectory(dir_.path());
        // The resets come before the loads, since they would wipe strings already loaded. Both
        // loads are needed, because LoadSharedStrings leaves the section name out.
        ResetSaverSettings();
        ResetSharedStrings();
        LoadSettingsSection();
        LoadSharedStrings();
    }
    // Later tests must not go on looking in a directory that belongs to this one.
    void TearDown() override { SetWindowsDirectory(""); }
    // Writes the settings section with the given lines and reads the settings.
    void ReadFrom(const std::string& lines) {
        // The section in front holds the same key with the value 7, so a reader that ignored
        // section names would be caught.
        dir_.Write("control.ini", "[Other]\n表示モード=7\n[ScreenSaver.QUILLORBAN]\n" + lines);
        ReadSettings();
    }
    std::string FileText() const { return test::ReadWholeFile(dir_ / "control.ini"); }

    const test::ScratchDirectory dir_{"qb_settings"};
};

TEST_F(SettingsTest, MissingFileGivesEveryDefault) {
    // No file has been written yet, so every value below comes from a default. Flags that are on
    // hold -1, which makes x the only axis turning.
    ReadSettings();
    const SaverSettingsState& s = SaverSettings;
    EXPECT_EQ(s.DisplayMode, 3);
    EXPECT_EQ(s.RotateX, -1);
    EXPECT_EQ(s.RotateY, 0);
    EXPECT_EQ(s.RotateZ, 0);
    EXPECT_EQ(s.RandomRotation, 0);
    EXPECT_EQ(s.AngleX, 10);
    EXPECT_EQ(s.AngleY, 10);
    EXPECT_EQ(s.AngleZ, 10);
    EXPECT_EQ(s.BondWidth, 10);
    EXPECT_EQ(s.SphereSize, 25);
    // The divisor is 100 divided by the sphere size: 100 / 25 = 4.
    EXPECT_EQ(s.SphereDivisor, 4.0f);
    EXPECT_EQ(s.InvertBackground, 0);
    EXPECT_EQ(s.UsePdbFile, 0);
    EXPECT_STREQ(s.PdbFileName, "");
    EXPECT_EQ(s.UseAtomTypeFile, 0);
    EXPECT_STREQ(s.AtomTypeFileName, "");
    EXPECT_EQ(s.TimerInterval, 50);
    EXPECT_EQ(s.BondColour, 0x00C0C0C0u);
    EXPECT_EQ(s.PasswordProtected, 0);
}

TEST_F(SettingsTest, NumbersFlagsAndRanges) {
    using Field = int16_t SaverSettingsState::*;
    // The cut to 16 bits comes before the range test: 球面=65541 becomes 5 and is accepted, while
    // 101 stays out of range and gives 25. 結合 has two fallbacks, 10 for a missing key and 6 for a
    // value outside 1 to 30.
    struct Case {
        const char* line;
        Field field;
        int16_t value;
    } cases[] = {
        {"表示モード=9", &SaverSettingsState::DisplayMode, 9},  // no range test
        {"表示モード=abc", &SaverSettingsState::DisplayMode, 0},
        {"Ｘ軸回転=0", &SaverSettingsState::RotateX, 0},
        {"ｘ軸回転=0", &SaverSettingsState::RotateX, -1},  // full-width letters are not folded
        {"Ｘ軸回転=2", &SaverSettingsState::RotateX, -2},  // the number negated, unchecked
        {"Ｙ軸回転=1", &SaverSettingsState::RotateY, -1},
        {"Ｚ軸回転=1", &SaverSettingsState::RotateZ, -1},
        {"おまかせ=1", &SaverSettingsState::RandomRotation, -1},
        {"背景=1", &SaverSettingsState::InvertBackground, -1},
        {"Ｘ軸角度=65526", &SaverSettingsState::AngleX, -10},   // as the dialog writes -10
        {"Ｘ軸角度=-10", &SaverSettingsState::AngleX, 0},       // no sign is read
        {"Ｙ軸角度=70000", &SaverSettingsState::AngleY, 4464},  // low 16 bits
        {"Ｚ軸角度=5x", &SaverSettingsState::AngleZ, 5},
        {"結合=0", &SaverSettingsState::BondWidth, 6},
        {"結合=1", &SaverSettingsState::BondWidth, 1},
        {"結合=30", &SaverSettingsState::BondWidth, 30},
        {"結合=31", &SaverSettingsState::BondWidth, 6},
        {"結合=65535", &SaverSettingsState::BondWidth, 6},  // -1 after the 16-bit cut
        {"結合=thick", &SaverSettingsState::BondWidth, 6},
        {"球面=4", &SaverSettingsState::SphereSize, 25},
        {"球面=5", &SaverSettingsState::SphereSize, 5},
        {"球面=100", &SaverSettingsState::SphereSize, 100},
        {"球面=101", &SaverSettingsState::SphereSize, 25},
        {"球面=65541", &SaverSettingsState::SphereSize, 5},  // 65541 mod 65536
        {"PWProtected=1", &SaverSettingsState::PasswordProtected, 1},
        {"pwprotected=2", &SaverSettingsState::PasswordProtected, 2},
    };
    for (const Case& c : cases) {
        // Without this a value left by the case before could pass for one read from the line.
        ResetSaverSettings();
        ReadFrom(std::string(c.line) + "\n");
        EXPECT_EQ(SaverSettings.*c.field, c.value) << c.line;
    }
}

TEST_F(SettingsTest, SphereDivisorAndTimerInterval) {
    // The divisor uses the size after its range test: 3 is refused, 25 takes its place and the
    // result is 4. The interval keeps 16 unsigned bits, so 65536 wraps to 0.
    struct Case {
        const char* lines;
        float divisor;
        uint16_t interval;
    } cases[] = {
        {"球面=25\n", 4.0f, 50},
        {"球面=100\nスピード=0\n", 1.0f, 0},
        {"球面=5\nスピード=65535\n", 20.0f, 65535},  // unsigned: not -1
        {"球面=3\nスピード=65536\n", 4.0f, 0},
        {"球面=30\n", static_cast<float>(100.0 / 30), 50},
    };
    for (const Case& c : cases) {
        // There is no reset here on purpose of the last case: it has no スピード line and must give 50
        // although the read before it left 0.
        ReadFrom(c.lines);
        EXPECT_EQ(SaverSettings.SphereDivisor, c.divisor) << c.lines;
        EXPECT_EQ(SaverSettings.TimerInterval, c.interval) << c.lines;
    }
}

TEST_F(SettingsTest, BondColourIsAtMostNineHexadecimalCharacters) {
    // "0x00C0C0C0" has ten characters, and without its last one it reads as 0x00C0C0C. "123456789"
    // fits in nine but needs 33 bits. Text with no usable digit gives the default grey, and "0x12
    // 34" ends at the blank.
    struct Case {
        const char* value;
        uint32_t colour;
    } cases[] = {
        {"0xff", 0x000000FF},     {"0x0000FF", 0x000000FF},    // red
        {"0xFF0000", 0x00FF0000}, {"0x00C0C0C0", 0x000C0C0C},  // cut to nine characters
        {"gray", 0x00C0C0C0},     {"0x", 0x00C0C0C0},
        {"ff00", 0x0000FF00},     {"0", 0x00000000},
        {"-1", 0xFFFFFFFF},       {"123456789", 0xFFFFFFFF},  // beyond 32 bits saturates
        {"0x12 34", 0x00000012},
    };
    for (const Case& c : cases) {
        ReadFrom(std::string("結合色=") + c.value + "\n");
        EXPECT_EQ(SaverSettings.BondColour, c.colour) << c.value;
    }
}

TEST_F(SettingsTest, FileNamesAreReadOnlyWhileTheirFlagIsOn) {
    const std::string longName(200, 'n');
    // A missing key gives the default name, a key with nothing after it gives an empty name, and a
    // flag of 0 gives an empty name whatever the key holds. The 200-character name is expected to
    // keep its first 127.
    struct Case {
        std::string lines;
        std::string pdb, wfw;
    } cases[] = {
        {"分子選択=1\n原子選択=1\n", "test.pdb", "allatm.wfw"},
        {"分子選択=1\npdbfile=\n原子選択=1\nwfwfile=\n", "", ""},  // present but empty
        {"分子選択=0\npdbfile=/x/a.pdb\n原子選択=0\nwfwfile=a.wfw\n", "", ""},
        {"分子選択=1\npdbfile=/x/分子.pdb\n原子選択=1\nwfwfile=" + longName + "\n", "/x/分子.pdb",
         longName.substr(0, 127)},
    };
    for (const Case& c : cases) {
        ReadFrom(c.lines);
        // The std::string on the right makes this a comparison of text and not of addresses.
        EXPECT_EQ(SaverSettings.PdbFileName, c.pdb) << c.lines;
        EXPECT_EQ(SaverSettings.AtomTypeFileName, c.wfw) << c.lines;
    }
    // Switching a flag off empties a name an earlier read left.
    ReadFrom("分子選択=1\npdbfile=a.pdb\n");
    // Nothing resets the settings between the two reads, so ReadSettings itself has to clear the
    // name.
    ReadFrom("分子選択=0\npdbfile=a.pdb\n");
    EXPECT_STREQ(SaverSettings.PdbFileName, "");
}

TEST_F(SettingsTest, NumbersAreWrittenAsUnsignedTextAndReadBack) {
    // A negative number is written as its 16-bit unsigned form, 65536 - 10 = 65526, because the
    // reader takes no sign. The cut to 16 bits turns it back into -10.
    WriteSettingNumber(SettingsSection, "Ｘ軸角度", -10);
    WriteSettingNumber(SettingsSection, "Ｘ軸回転", 1);
    WriteSettingNumber(SettingsSection, "結合", 30);
    EXPECT_EQ(FileText(), "[ScreenSaver.QUILLORBAN]\nＸ軸角度=65526\nＸ軸回転=1\n結合=30\n");
    ReadSettings();
    EXPECT_EQ(SaverSettings.AngleX, -10);
    // Writing and reading are not mirror images for this key: the file holds 1 and the reader
    // negates it.
    EXPECT_EQ(SaverSettings.RotateX, -1);
    EXPECT_EQ(SaverSettings.BondWidth, 30);
    WriteSettingNumber(SettingsSection, "結合", -32768);
    // Read directly from the file, since ReadSettings would find -32768 out of range for 結合 and
    // show 6. The text must be 65536 - 32768 = 32768.
    EXPECT_EQ(GetPrivateProfileInt(SettingsSection, "結合", 0, SettingsFile), 32768u);
}

}  // namespace
}  // namespace qb
