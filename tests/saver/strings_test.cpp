/*
 * Checks the resource texts, the string variables loaded from them, and the saver's random
 * numbers. The shared-string test depends on its order: reset, load the general strings, see that
 * the section name is still missing, and only then load it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "resources/strings.h"
#include "saver/saver_random.h"
#include "saver/shared_strings.h"

namespace qb {
namespace {

TEST(StringTable, LoadStringCopiesTheTextsAndCutsToTheBuffer) {
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        {1000, "PWProtected"},
        {1001, "control.ini"},
        {1002, "ScreenSaver"},
        {1003, "パスワード"},
        {1004,
         "新しいパスワードと再入力したパスワードが一致しません。\n\nもう一度入力してください。"},
        {1005, "パスワード変更"},
        {1006,
         "古いパスワードが正しくありません。\n\nスクリーンセーバーのパスワードを確認してから、"
         "もう一度やり直してください。"},
        {1007, "ScreenSaver.QUILLORBAN"},
        {1008,
         "ヘルプを起動するのに必要なメモリが足りません。\n\nいくつかの Windows "
         "アプリケーションを終了して、やり直してください。"},
        {1009, "control.hlp"},
    };
    for (const Case& c : cases) {
        char buffer[512];
        // The returned length leaves out the terminator and counts bytes, as strlen does, so a
        // Japanese character counts more than once.
        EXPECT_EQ(LoadString(c.id, buffer, sizeof buffer), static_cast<int>(std::strlen(c.text)));
        EXPECT_STREQ(buffer, c.text) << c.id;
    }
    // A size of 4 leaves room for three characters and the terminator. The '#' at index 4 must
    // survive, which shows that nothing is written beyond the given size.
    char small[6] = "#####";
    EXPECT_EQ(LoadString(1001, small, 4), 3);
    EXPECT_STREQ(small, "con");
    EXPECT_EQ(small[4], '#');
    // An unknown id returns 0 and also empties the buffer, so the "con" from the call before must
    // be gone.
    EXPECT_EQ(LoadString(999, small, 4), 0);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(LoadString(1001, small, 0), 0);
}

TEST(SharedStrings, HostLoadsTheSectionAndTheSaverTheRest) {
    ResetSharedStrings();
    LoadSharedStrings();
    EXPECT_STREQ(PasswordKey, "PWProtected");
    EXPECT_STREQ(SettingsFile, "control.ini");
    EXPECT_STREQ(HostSection, "ScreenSaver");
    EXPECT_STREQ(HostPasswordKey, "パスワード");
    EXPECT_STREQ(ChangePasswordCaption, "パスワード変更");
    EXPECT_STREQ(HostHelpFile, "control.hlp");
    EXPECT_FALSE(SettingsSectionLoaded());
    LoadSettingsSection();
    EXPECT_STREQ(SettingsSection, "ScreenSaver.QUILLORBAN");
    // The long texts arrive whole.
    char buffer[512];
    for (const auto& [id, text] :
         {std::pair{1004, PasswordMismatchText}, std::pair{1006, OldPasswordWrongText},
          std::pair{1008, HelpNoMemoryText}}) {
        LoadString(id, buffer, sizeof buffer);
        EXPECT_STREQ(text, buffer) << id;
    }
}

TEST(SaverRandom, ValuesLieInRangeAndRepeatForASeed) {
    SeedSaverRandom(0xBEEF);
    // 4000 draws over 40 remainders average 100 each, so a floor of 50 leaves a wide margin. The
    // fixed seed gives the same counts on every run.
    int seen[40] = {};
    int16_t first[8];
    for (int i = 0; i < 4000; ++i) {
        const int16_t v = SaverRandom();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, SaverRandomMax);
        if (i < 8)
            first[i] = v;
        ++seen[v % 40];
    }
    for (int count : seen)
        EXPECT_GT(count, 50);  // every step angle -20..19 comes up
    SeedSaverRandom(0xBEEF);
    for (int16_t v : first)
        EXPECT_EQ(SaverRandom(), v);
    // A seed that differs by one must already change the first number.
    SeedSaverRandom(0xBEF0);
    EXPECT_NE(SaverRandom(), first[0]);
    ResetSaverRandom();
}

}  // namespace
}  // namespace qb
