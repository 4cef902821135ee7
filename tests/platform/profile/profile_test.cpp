/*
 * Runs the profile calls against real files in a scratch directory and compares the values read
 * and the exact bytes left on disk. The fixture points the Windows directory at its scratch
 * directory, so the bare name control.ini in its helpers and the path that Put and Get open are
 * the same file. The usual path is that Put fixes the bytes, a profile call reads or rewrites
 * them, and Get or Read checks the outcome. The Windows directory is shared by the whole process,
 * so a test that moves it depends on TearDown, or on its own last lines, to clear it again.
 */
#include "platform/profile/profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

namespace qb {
namespace {

using test::ReadWholeFile;
using test::WriteWholeFile;

// Each test gets its own Windows directory, removed afterwards.
class ProfileTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running. That matters because an empty Windows
    // directory means the one taken from the environment, so the tests would write into the user's
    // own configuration.
    void SetUp() override {
        ASSERT_FALSE(scratch_.path().empty());
        SetWindowsDirectory(dir_);
    }
    // Runs before scratch_ is destroyed, so the process does not go on pointing at a directory
    // that is gone.
    void TearDown() override { SetWindowsDirectory(""); }

    std::string Path() const { return scratch_ / "control.ini"; }
    void Put(const std::string& bytes) const { WriteWholeFile(Path(), bytes); }
    std::string Get() const { return ReadWholeFile(Path()); }
    std::string Read(const char* section, const char* key, const char* def = "<none>") const {
        char buffer[256];
        GetPrivateProfileString(section, key, def, buffer, sizeof buffer, "control.ini");
        return buffer;
    }
    // 77 is not the expected number of any test that relies on this default, so a key that was not
    // found cannot pass for a parsed value.
    unsigned Int(const char* section, const char* key, int def = 77) const {
        return GetPrivateProfileInt(section, key, def, "control.ini");
    }
    // Passes null pointers through unchanged, because a null value deletes the key and a null key
    // deletes the whole section. The result is 1 for success and 0 for a refused or failed write.
    int Write(const char* section, const char* key, const char* value) const {
        return WritePrivateProfileString(section, key, value, "control.ini");
    }
    std::vector<std::string> Entries() const { return scratch_.Names(); }

    // Must stay above dir_: members are initialised in the order they are declared, and dir_ is
    // taken from this one's path.
    const test::ScratchDirectory scratch_{"qb_profile"};
    const std::string dir_ = scratch_.path();
};

// The first match in file order wins, so mode reads 5 and not the later line's text. The search
// does not stop at the next header: late is found in the last block, whose name matches once its
// blanks are trimmed and ASCII case is ignored.
TEST_F(ProfileTest, ReadsValuesAsTheOldSystemDid) {
    Put("top=before any section\r\n"
        "; comment=not a key\n"
        "[ScreenSaver.QUILLORBAN]\r\n"
        "  Mode  =  5  \r\n"
        "name=a b\tc\t\n"
        "empty=\n"
        "noequals\n"
        "mode=shadowed by the first\n"
        "[Other]\n"
        "mode=9\n"
        "[ screensaver.quillorban ]\n"
        "late=in a second block of the same name\n"
        "表示モード=3\n");
    struct Case {
        const char* section;
        const char* key;
        std::string text;
    } cases[] = {
        {"ScreenSaver.QUILLORBAN", "mode", "5"},  // names ignore ASCII case, values trimmed
        {"SCREENSAVER.quillorban", "MODE", "5"},
        {"ScreenSaver.QUILLORBAN", " Mode ", "5"},  // the caller's names are trimmed too
        {"ScreenSaver.QUILLORBAN", "name", "a b\tc"},
        {"ScreenSaver.QUILLORBAN", "empty", ""},
        {"ScreenSaver.QUILLORBAN", "late", "in a second block of the same name"},
        {"ScreenSaver.QUILLORBAN", "表示モード", "3"},
        {"Other", "mode", "9"},
        {"ScreenSaver.QUILLORBAN", "noequals", "<none>"},
        {"ScreenSaver.QUILLORBAN", "top", "<none>"},
        {"ScreenSaver.QUILLORBAN", "; comment", "<none>"},
        {"Missing", "mode", "<none>"},
        {"ScreenSaver.QUILLORBAN", "missing", "<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.section, c.key), c.text) << c.section << " / " << c.key;
    EXPECT_EQ(GetPrivateProfileInt("a", "b", 12, "missing.ini"), 12u);
}

// Parsing stops at the first byte that is not a digit, and a sign counts as such a byte. So 12abc
// gives 12 and 0x1F gives 0. A key that exists but has no leading digits gives 0 too, not the
// default of 77.
TEST_F(ProfileTest, NumbersAreTheDigitsTheValueBeginsWith) {
    struct Case {
        const char* value;
        unsigned number;
    } cases[] = {
        {"42", 42},
        {"12abc", 12},
        {"abc", 0},
        {"-5", 0},
        {"+5", 0},
        {"", 0},
        {"65526", 65526},
        {"4294967296", 0},                      // modulo 2^32
        {"99999999999999999999", 1661992959u},  // 10^20 - 1 modulo 2^32
        {"0x1F", 0},
    };
    for (const Case& c : cases) {
        Put(std::string("[s]\nk=") + c.value + "\n");
        EXPECT_EQ(Int("s", "k"), c.number) << c.value;
    }
    Put("[s]\nk=" + std::string(100000, '7') + "\n");
    Int("s", "k");  // a hundred thousand digits: defined, no overflow
}

// The size includes the terminator, so at most size - 1 bytes are copied, and that count is
// returned. Size 4 gives abc and 3, while size 1 leaves room for the terminator alone and gives 0.
TEST_F(ProfileTest, BufferSizeCutsTheCopyAndNothingIsWrittenPastIt) {
    Put("[s]\nk=abcdef\nj=パスワード\n");
    // The first character of j takes three bytes in UTF-8. Size 4 just holds it, and size 3 keeps
    // two of its bytes, an incomplete character.
    struct Case {
        const char* key;
        int size;
        std::string text;
        int returned;
    } cases[] = {
        {"k", 7, "abcdef", 6},       {"k", 4, "abc", 3},      {"k", 1, "", 0},
        {"j", 4, "\xE3\x83\x91", 3}, {"j", 3, "\xE3\x83", 2},  // bytes, as the old system cut
        {"x", 3, "de", 2},                                     // the default is cut the same way
    };
    for (const Case& c : cases) {
        char buffer[16];
        // The filler makes a write beyond c.size visible, since the buffer is larger than the
        // largest size passed.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(GetPrivateProfileString("s", c.key, "def", buffer, c.size, "control.ini"),
                  c.returned);
        EXPECT_EQ(std::string(buffer), c.text);
        for (int i = c.size; i < 16; ++i)
            EXPECT_EQ(buffer[i], '#') << c.key << " " << c.size;
    }
    // With size 0 there is no room even for the terminator, so the buffer must not be touched.
    char untouched = '#';
    EXPECT_EQ(GetPrivateProfileString("s", "k", "d", &untouched, 0, "control.ini"), 0);
    EXPECT_EQ(untouched, '#');
}

TEST_F(ProfileTest, WriteKeepsEverythingElseByteForByte) {
    // The line ends are mixed on purpose, so that the source of a new line's end shows. 背景 follows
    // 球面=25 and gets LF although the file starts with CRLF, while y follows a line with no end and
    // gets CRLF from the file's first line.
    const std::string before =
        "; settings\r\n"
        "[Desktop]\r\n"
        "Wallpaper = leaves.bmp ; not a comment\r\n"
        "\r\n"
        "[ScreenSaver.QUILLORBAN]\n"
        "結合 =  10  \r\n"
        "球面=25\n"
        "\n"
        "[Last]\r\n"
        "x=1";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    } cases[] = {
        // In place: the key's spelling, the blanks around the value and the line end stay.
        {"screensaver.quillorban", "結合", "30",
         "; settings\r\n[Desktop]\r\nWallpaper = leaves.bmp ; not a comment\r\n\r\n"
         "[ScreenSaver.QUILLORBAN]\n結合 =  30  \r\n球面=25\n\n[Last]\r\nx=1"},
        // A new key after the section's last non-blank line, with that line's end.
        {"ScreenSaver.QUILLORBAN", "背景", "1",
         "; settings\r\n[Desktop]\r\nWallpaper = leaves.bmp ; not a comment\r\n\r\n"
         "[ScreenSaver.QUILLORBAN]\n結合 =  10  \r\n球面=25\n背景=1\n\n[Last]\r\nx=1"},
        // A last line without a line end gets the file's first one before the new key.
        {"Last", "y", "2",
         "; settings\r\n[Desktop]\r\nWallpaper = leaves.bmp ; not a comment\r\n\r\n"
         "[ScreenSaver.QUILLORBAN]\n結合 =  10  \r\n球面=25\n\n[Last]\r\nx=1\r\ny=2\r\n"},
        // A new section at the end, after a blank line.
        {"ScreenSaver", "パスワード", "abc",
         "; settings\r\n[Desktop]\r\nWallpaper = leaves.bmp ; not a comment\r\n\r\n"
         "[ScreenSaver.QUILLORBAN]\n結合 =  10  \r\n球面=25\n\n[Last]\r\nx=1\r\n\r\n"
         "[ScreenSaver]\r\nパスワード=abc\r\n"},
        // Deleting a key, then a whole section with its lines.
        {"ScreenSaver.QUILLORBAN", "球面", nullptr,
         "; settings\r\n[Desktop]\r\nWallpaper = leaves.bmp ; not a comment\r\n\r\n"
         "[ScreenSaver.QUILLORBAN]\n結合 =  10  \r\n\n[Last]\r\nx=1"},
        {"Desktop", nullptr, nullptr,
         "; settings\r\n[ScreenSaver.QUILLORBAN]\n結合 =  10  \r\n球面=25\n\n[Last]\r\nx=1"},
    };
    for (const Case& c : cases) {
        // Starts again from the same bytes, so no case depends on the edit before it.
        Put(before);
        EXPECT_EQ(Write(c.section, c.key, c.value), 1);
        EXPECT_EQ(Get(), c.after) << c.section << " / " << (c.key ? c.key : "(section)");
    }
}

TEST_F(ProfileTest, FirstWriteCreatesTheDirectoryAndAnOwnerOnlyFile) {
    // Neither of these two levels exists yet, so the write has to make both.
    const std::string nested = dir_ + "/config/quillorban";
    SetWindowsDirectory(nested);
    EXPECT_EQ(Write("ScreenSaver.QUILLORBAN", "背景", "1"), 1);
    // There is no earlier line whose end could be copied, so a new file uses LF, and no blank line
    // precedes its first section.
    EXPECT_EQ(ReadWholeFile(nested + "/control.ini"), "[ScreenSaver.QUILLORBAN]\n背景=1\n");
    struct stat st;
    ASSERT_EQ(stat((nested + "/control.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(GetPrivateProfileInt("screensaver.quillorban", "背景", 0, "control.ini"), 1u);
}

TEST_F(ProfileTest, ReplacedFileKeepsItsModeAndLeavesNoTemporaryFile) {
    Put("[s]\nk=1\n");
    // Differs from the 0600 that a newly created file gets, so a rewrite that lost the old mode
    // would show.
    chmod(Path().c_str(), 0644);
    EXPECT_EQ(Write("s", "k", "2"), 1);
    struct stat st;
    ASSERT_EQ(stat(Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // Lists the whole scratch directory, so a leftover under any name would fail the comparison.
    EXPECT_EQ(Entries(), std::vector<std::string>{"control.ini"});
}

TEST_F(ProfileTest, WriteThroughASymbolicLinkReplacesItsTarget) {
    const std::string real = dir_ + "/real.ini";
    WriteWholeFile(real, "[s]\nk=1\n");
    ASSERT_EQ(symlink(real.c_str(), Path().c_str()), 0);
    EXPECT_EQ(Write("s", "k", "2"), 1);
    struct stat st;
    // lstat looks at the link itself. stat would follow it and could not show whether the link had
    // been replaced by a plain file.
    ASSERT_EQ(lstat(Path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Int("s", "k"), 2u);
}

TEST_F(ProfileTest, JunkReadsAsFarAsItMakesSenseAndSurvivesWrites) {
    // The explicit lengths 8 and 20 are needed because both pieces contain NUL bytes, where a
    // plain C string would end. They must be changed along with the text.
    const std::string junk = std::string("\x00\xff\xfe[s\x00]\n", 8) + std::string(1 << 20, 'x') +
                             "\n" + std::string("[s]\nk=va\x00lue\n\x01\x02=\x03\r\r\n", 20) +
                             "[t]\n";
    Put(junk);
    EXPECT_EQ(Read("s", "k"), "va");  // the value ends at its NUL byte
    // The key exists and its value has no leading digit, so the result is 0 and not the default 5.
    EXPECT_EQ(Int("s", "k", 5), 0u);
    EXPECT_EQ(Write("new", "key", "v"), 1);
    EXPECT_TRUE(Get() == junk + "\n[new]\nkey=v\n");  // not printed: a megabyte
    Put(junk);
    EXPECT_EQ(Write("s", "other", "v"), 1);
    std::string expected = junk;
    // The new key belongs after the last non-blank line of [s], just before [t]. That line ends in
    // CR CR LF: the first CR is part of its text, and the CRLF after it is the end that the new
    // line copies.
    const size_t after = junk.find("\r\r\n") + 3;
    expected.insert(after, "other=v\r\n");
    EXPECT_TRUE(Get() == expected);
    EXPECT_EQ(Read("s", "other"), "v");

    // A UTF-8 byte-order mark does not hide the first section.
    Put("\xEF\xBB\xBF[s]\nk=1\n");
    EXPECT_EQ(Int("s", "k"), 1u);
}

TEST_F(ProfileTest, LastLineEndingInALoneCarriageReturnKeepsIt) {
    Put("[s]\nk=a\r");
    EXPECT_EQ(Write("s", "j", "b"), 1);
    // Adding just the file's LF would join the lone CR into a CRLF and take it out of the value.
    // The line is therefore finished with CRLF, and the new line then gets the file's own LF.
    EXPECT_EQ(Get(), "[s]\nk=a\r\r\nj=b\n");
    EXPECT_EQ(Read("s", "k"), "a\r");
}

// A line break in a value or name would start a new line, an equals sign would split the key
// early, and a leading bracket or semicolon would read as a header or comment. A key of blanks
// trims to nothing. The write returns 0 before the file changes.
TEST_F(ProfileTest, WritesThatWouldChangeTheFilesShapeAreRefused) {
    const std::string before = "[s]\nk=1\n";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"s", "k", "1\n[evil]\nx=2"},
        {"s", "k", "1\r"},
        {"s", "a=b", "1"},
        {"s", "[x]", "1"},
        {"s", ";x", "1"},
        {"s", "  ", "1"},
        {"s]x", "k", "1"},
        {"s\n", "k", "1"},
        {nullptr, "k", "1"},
    };
    for (const Case& c : cases) {
        Put(before);
        EXPECT_EQ(Write(c.section, c.key, c.value), 0) << (c.key ? c.key : "");
        EXPECT_EQ(Get(), before);
    }
}

TEST_F(ProfileTest, FailedWriteLeavesTheFileAsItWas) {
    // A file beyond the size read is not cut by a rewrite.
    {
        const int fd = open(Path().c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "[s]\nk=1\n", 8), 8);
        // Extends the eight bytes of text with zeros to one byte over the limit, without writing
        // them all out.
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kMaxProfileFileSize) + 1), 0);
        close(fd);
    }
    EXPECT_EQ(Int("s", "k"), 1u);  // the part read still reads
    // Rewriting from the part that was read would drop the rest of the file, so the write is
    // refused.
    EXPECT_EQ(Write("s", "k", "2"), 0);
    struct stat st;
    ASSERT_EQ(stat(Path().c_str(), &st), 0);
    EXPECT_EQ(static_cast<size_t>(st.st_size), kMaxProfileFileSize + 1);
    EXPECT_EQ(Int("s", "k"), 1u);
    unlink(Path().c_str());

    // A Windows directory that cannot be made.
    Put("not a directory");
    // The directory is now a plain file, so nothing can be created beneath it.
    SetWindowsDirectory(Path());
    EXPECT_EQ(Write("s", "k", "2"), 0);
    // Get does not depend on this setting, but the Write further down must reach the scratch
    // directory again.
    SetWindowsDirectory(dir_);
    EXPECT_EQ(Get(), "not a directory");

    // A directory that may not be written to (root may write anywhere).
    if (geteuid() != 0) {
        Put("[s]\nk=1\n");
        // Mode 0500 still lets names be looked up but not added or renamed, so a replacement file
        // cannot be put in place.
        chmod(dir_.c_str(), 0500);
        EXPECT_EQ(Write("s", "k", "2"), 0);
        // Restored before anything else, since the scratch directory could not be emptied without
        // write permission.
        chmod(dir_.c_str(), 0700);
        EXPECT_EQ(Get(), "[s]\nk=1\n");
    }
}

TEST_F(ProfileTest, SomethingOtherThanAFileReadsAsMissingWithoutWaiting) {
    ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0);  // opening a FIFO for reading would block
    // Nothing holds the other end open, so a blocking open would hang the test instead of failing
    // it.
    EXPECT_EQ(Int("s", "k", 7), 7u);
    EXPECT_EQ(Write("s", "k", "1"), 0);
    unlink(Path().c_str());
    ASSERT_EQ(mkdir(Path().c_str(), 0700), 0);
    EXPECT_EQ(Read("s", "k"), "<none>");
    EXPECT_EQ(Write("s", "k", "1"), 0);
}

TEST_F(ProfileTest, DeletingFromAMissingFileCreatesNothing) {
    // Deleting what is not there counts as success, and no empty file is made for it.
    EXPECT_EQ(Write("s", "k", nullptr), 1);
    EXPECT_EQ(Write("s", nullptr, nullptr), 1);
    EXPECT_TRUE(Entries().empty());
}

TEST(ProfilePathTest, WindowsDirectoryFollowsTheEnvironment) {
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    // Copies the text, because setenv may invalidate the pointer from getenv. After this the
    // pointer serves just to tell whether the variable was set.
    const std::string xdg = savedXdg ? savedXdg : "";
    SetWindowsDirectory("");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(GetWindowsDirectory(), "/cfg/quillorban");
    EXPECT_EQ(ProfilePath("control.ini"), "/cfg/quillorban/control.ini");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(GetWindowsDirectory(), "/home/someone/.config/quillorban");
    SetWindowsDirectory("/elsewhere");
    EXPECT_EQ(ProfilePath("control.ini"), "/elsewhere/control.ini");
    // An absolute name bypasses the Windows directory, and an empty name stays empty instead of
    // becoming the directory itself.
    EXPECT_EQ(ProfilePath("/abs/x.ini"), "/abs/x.ini");
    EXPECT_EQ(ProfilePath(""), "");
    SetWindowsDirectory("");
    if (savedXdg)
        setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace qb
