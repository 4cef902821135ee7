// The file chooser in a temporary file tree: what it shows on opening, typed patterns and
// directories, directory, parent and drive moves, the refusals of names that do not fit,
// Cancel and the close box, and SplitPathSpec on UTF-8 names.
#include "config/file_chooser.h"

#include <string>
#include <vector>

#include "config_fixture.h"

namespace qb::test {
namespace {

using Entries = std::vector<std::string>;

// Wraps a check as one entry of a RunChooser script. The check runs when the script reaches it, on
// the live dialog window, so it sees the state left by the entries before it.
DialogAction Look(std::function<void(HWND)> check) {
    return Inspect(DlgReadFile, std::move(check));
}
// Fills the name field and presses OK within a single script entry, so nothing can run between the
// two. The text is captured by value because the action runs long after this function has
// returned.
DialogAction TypeAndOk(const std::string& text) {
    return Look([text](HWND d) {
        SetDlgItemText(d, IdChooserFileName, text.c_str());
        ApplyDialogAction(*FindDialog(d), ClickOn(DlgReadFile, IDOK));
    });
}
// Finds the entry by its text when the action runs, not when the script is built, since the list's
// contents depend on the moves made before. In the opening list "[sub]" is at index 1, after
// "[..]". If the entry is absent, ASSERT_NE leaves only this lambda: the double click is skipped,
// the failure is recorded and the script goes on.
DialogAction DoubleClickDirectory(const std::string& entry) {
    return Look([entry](HWND d) {
        const Entries entries = EntriesOf(d, IdChooserDirectories);
        const auto it = std::find(entries.begin(), entries.end(), entry);
        ASSERT_NE(it, entries.end()) << entry;
        ApplyDialogAction(*FindDialog(d), DoubleClickEntry(DlgReadFile, IdChooserDirectories,
                                                           static_cast<int>(it - entries.begin())));
    });
}

class FileChooserTest : public ConfigFixture {
  protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        // Each name serves a case: A.PDB for matching without regard to case, c.ent and notes.txt
        // for names the default pattern leaves out, .hidden.pdb for dot files, 分子 for UTF-8
        // directories. Names that end in a slash are the ones expected later as directories.
        // Adding a file here changes the exact lists the tests compare.
        for (const char* f : {"b.pdb", "A.PDB", "c.ent", "notes.txt", ".hidden.pdb", "sub/d.pdb",
                              "sub/deeper/", "分子/e.pdb", "Zeta/"})
            Make(f);
    }
};

TEST_F(FileChooserTest, OpeningListsTheCurrentDirectory) {
    EXPECT_EQ(
        RunChooser({Look([&](HWND d) {
                        EXPECT_EQ(TextOf(d, IdChooserFileName), "*.pdb");
                        // A.PDB matches *.pdb whatever its case, while .hidden.pdb matches the
                        // pattern and is still left out. d.pdb is not listed either, as the search
                        // does not go down into sub.
                        EXPECT_EQ(EntriesOf(d, IdChooserFileName), (Entries{"A.PDB", "b.pdb"}));
                        // "[sub]" before "[Zeta]" pins an order that ignores case: by plain bytes
                        // the capital Z would come first. The parent entry leads, and the
                        // non-ASCII name comes last.
                        EXPECT_EQ(EntriesOf(d, IdChooserDirectories),
                                  (Entries{"[..]", "[sub]", "[Zeta]", "[分子]"}));
                        // The path label is shortened: the directories between the drive and the
                        // last component give way to dots, so the expected text does not depend on
                        // where the temporary tree lies.
                        EXPECT_EQ(TextOf(d, IdChooserPath), "c:.../tree");
                        EXPECT_EQ(EntriesOf(d, IdChooserDrives), (Entries{"[-c-]"}));
                        EXPECT_EQ(TextOf(d, IdChooserDrives), "[-c-]");
                        EXPECT_EQ(EntriesOf(d, IdChooserTypeLabel), (Entries{"pdbfile"}));
                        EXPECT_EQ(TextOf(d, IdChooserTypeLabel), "pdbfile");
                    }),
                    ClickOn(DlgReadFile, IDCANCEL)}),
        0);
    EXPECT_EQ(DialogScriptMisses(), 0);
}

TEST_F(FileChooserTest, TypedPatternsRefillTheListsAndTheirDirectoryBecomesCurrent) {
    EXPECT_EQ(RunChooser(
                  {TypeAndOk("*.ent"), Look([&](HWND d) {
                       EXPECT_EQ(EntriesOf(d, IdChooserFileName), (Entries{"c.ent"}));
                       EXPECT_EQ(TextOf(d, IdChooserFileName), "*.ent");
                       // The pattern in use is kept in a global that outlives the dialog, so it is
                       // checked apart from the text of the field.
                       EXPECT_EQ(std::string(ChooserPattern), "*.ent");
                   }),
                   TypeAndOk("sub/*.PDB"), Look([&](HWND d) {
                       // The directory part moves the current directory of the whole process, and
                       // what follows it stays as the pattern. The upper-case *.PDB must still
                       // find d.pdb.
                       EXPECT_EQ(Cwd(), tree_ + "/sub");
                       EXPECT_EQ(EntriesOf(d, IdChooserFileName), (Entries{"d.pdb"}));
                       EXPECT_EQ(EntriesOf(d, IdChooserDirectories), (Entries{"[..]", "[deeper]"}));
                       EXPECT_EQ(TextOf(d, IdChooserPath), "c:.../tree/sub");
                   }),
                   // The directory typed once is not applied again to a bare pattern.
                   TypeAndOk("*.p?b"), Look([&](HWND d) {
                       // Applying "sub/" a second time would look for sub/sub, which is not in the
                       // tree. The ? stands for the d of "pdb".
                       EXPECT_EQ(Cwd(), tree_ + "/sub");
                       EXPECT_EQ(EntriesOf(d, IdChooserFileName), (Entries{"d.pdb"}));
                   }),
                   TypeAndOk(tree_ + "/分子/*"), Look([&](HWND d) {
                       EXPECT_EQ(Cwd(), tree_ + "/分子");
                       EXPECT_EQ(EntriesOf(d, IdChooserFileName), (Entries{"e.pdb"}));
                   }),
                   // A directory that does not exist: the listing fails, nothing is said.
                   TypeAndOk("nowhere/*.pdb"), Look([&](HWND d) {
                       // A failed listing must change neither the current directory nor the
                       // entries already shown, so both are compared with the values from the step
                       // before.
                       EXPECT_EQ(Cwd(), tree_ + "/分子");
                       EXPECT_EQ(EntriesOf(d, IdChooserFileName), (Entries{"e.pdb"}));
                   }),
                   ClickOn(DlgReadFile, IDCANCEL)}),
              0);
    EXPECT_TRUE(backend_.Boxes().empty());
    EXPECT_EQ(DialogScriptMisses(), 0);
}

TEST_F(FileChooserTest, DirectoryParentAndDriveMoves) {
    EXPECT_EQ(RunChooser(
                  {DoubleClickDirectory("[sub]"), Look([&](HWND d) {
                       EXPECT_EQ(Cwd(), tree_ + "/sub");
                       EXPECT_EQ(EntriesOf(d, IdChooserFileName), (Entries{"d.pdb"}));
                       EXPECT_EQ(EntriesOf(d, IdChooserDirectories), (Entries{"[..]", "[deeper]"}));
                       EXPECT_EQ(TextOf(d, IdChooserFileName), "*.pdb");
                   }),
                   DoubleClickDirectory("[deeper]"), DoubleClickDirectory("[..]"),
                   DoubleClickDirectory("[..]"), Look([&](HWND d) {
                       // From sub/deeper the two parent moves lead to sub and then to the tree
                       // itself, where the first listing must come back with the same pattern.
                       EXPECT_EQ(Cwd(), tree_);
                       EXPECT_EQ(EntriesOf(d, IdChooserFileName), (Entries{"A.PDB", "b.pdb"}));
                   }),
                   DoubleClickDirectory("[sub]"),
                   // The one drive lists its current directory, where the listing is.
                   Look([](HWND d) {
                       // Clears the drive selection first, so that the next action picks entry 0
                       // as a new choice and not as the one already selected.
                       SendDlgItemMessage(d, IdChooserDrives, CB_SETCURSEL, WPARAM(-1), 0);
                   }),
                   SelectEntry(DlgReadFile, IdChooserDrives, 0), Look([&](HWND d) {
                       EXPECT_EQ(Cwd(), tree_ + "/sub");
                       EXPECT_EQ(EntriesOf(d, IdChooserFileName), (Entries{"d.pdb"}));
                       // Drives count from a: as 0, which makes c: number 2.
                       EXPECT_EQ(CurrentDrive, 2);
                   }),
                   ClickOn(DlgReadFile, IDCANCEL)}),
              0);
    // Cancel leaves the current directory where the listing put it.
    EXPECT_EQ(Cwd(), tree_ + "/sub");

    // At the root there is no parent entry.
    ASSERT_EQ(chdir("/"), 0);
    // What the root holds differs between machines, so only the absence of "[..]" and the path
    // label are checked. This run ends by the close box, which must return 0 just as Cancel does.
    EXPECT_EQ(RunChooser({Look([](HWND d) {
                              const Entries dirs = EntriesOf(d, IdChooserDirectories);
                              EXPECT_EQ(std::count(dirs.begin(), dirs.end(), "[..]"), 0);
                              EXPECT_EQ(TextOf(d, IdChooserPath), "c:/");
                          }),
                          CloseBox(DlgReadFile)}),
              0);
    EXPECT_EQ(DialogScriptMisses(), 0);
}

TEST_F(FileChooserTest, ANameEndsTheChooserAnEmptyOneDoesNothing) {
    int stillOpen = 0;
    // OK on an empty field must leave the dialog up, which the counter proves by running once more
    // on it. Entry 1 of the opening list {"A.PDB", "b.pdb"} is b.pdb, and a double click on a file
    // ends the chooser with 1.
    EXPECT_EQ(RunChooser({TypeAndOk(""), Look([&](HWND) { ++stillOpen; }),
                          DoubleClickEntry(DlgReadFile, IdChooserFileName, 1)}),
              1);
    EXPECT_EQ(stillOpen, 1);
    EXPECT_EQ(std::string(ChosenFileName), "b.pdb");

    // No such file exists in the tree: a name without wildcards is accepted as typed, space
    // included, and whether it can be opened is not the chooser's concern.
    EXPECT_EQ(RunChooser({TypeAndOk("new name.pdb")}), 1);
    EXPECT_EQ(std::string(ChosenFileName), "new name.pdb");
    EXPECT_TRUE(backend_.Boxes().empty());
}

TEST_F(FileChooserTest, InputThatDoesNotFitIsRefusedWithAMessageNotCut) {
    // A directory whose path leaves room for a name of exactly the 127 bytes allowed.
    std::string deep = tree_;
    // Each round adds two bytes, so a shorter tree path ends at 100 or 101 bytes.
    while (deep.size() < 100)
        deep += "/d";
    std::filesystem::create_directories(deep);
    ASSERT_EQ(chdir(deep.c_str()), 0);
    // With a directory of 100 bytes this makes 26 letters: 100 + 1 + 26 = 127. The extra "x" typed
    // first makes 128 and must be refused. The subtraction is unsigned, so the directory may not
    // be longer than 126 bytes.
    const std::string fits(126 - deep.size(), 'n');  // directory + "/" + name = 127 bytes
    HWND chooser;
    EXPECT_EQ(RunChooser({Look([&](HWND d) { chooser = d; }), TypeAndOk(fits + "x"),
                          TypeAndOk("*.pdbxxxxxxxxx"), TypeAndOk("*.pdbxxxxxxxx"),
                          TypeAndOk(std::string(128, 'a') + "/*.pdb"), TypeAndOk(fits)}),
              1);
    // The chooser stays open through three refusals and then takes the name that fits exactly.
    EXPECT_EQ(std::string(ChosenFileName), fits);
    // "*.pdb" and nine x's are 14 bytes and are refused; with eight they are 13 and accepted. The
    // long directory refused after that must leave this pattern in place.
    EXPECT_EQ(std::string(ChooserPattern), "*.pdbxxxxxxxx") << "13 bytes fit";
    ASSERT_EQ(backend_.Boxes().size(), 3u);
    for (const HeadlessBox& box : backend_.Boxes()) {
        EXPECT_EQ(box.owner, chooser);
        EXPECT_EQ(box.caption, "Read File");
    }
    // The boxes come in the order of the refusals, and each message names the limit that was
    // passed: the full file name, the pattern, then the long directory, whose whole text is 128 +
    // 1 + 5 = 134 bytes.
    EXPECT_NE(backend_.Boxes()[0].text.find("127"), std::string::npos);
    EXPECT_NE(backend_.Boxes()[1].text.find("13"), std::string::npos);
    EXPECT_NE(backend_.Boxes()[2].text.find("131"), std::string::npos);
    EXPECT_EQ(Cwd(), deep);
}

TEST(SplitPathSpecTest, SplitsAfterTheLastSeparatorByWholeCharacters) {
    // In each row directory and name put together give back the path, so a split loses nothing.
    // Both "/" and ":" end a directory and stay with it, while a backslash is an ordinary
    // character of the name.
    const struct {
        std::string path, directory, name;
    } cases[] = {
        {"*.pdb", "", "*.pdb"},
        {"data/*.pdb", "data/", "*.pdb"},
        {"/", "/", ""},
        {"/usr/share/*.ent", "/usr/share/", "*.ent"},
        {"c:*.pdb", "c:", "*.pdb"},
        {"C:/mol/*.pdb", "C:/mol/", "*.pdb"},
        {"分子/ｿﾌﾄ*.pdb", "分子/", "ｿﾌﾄ*.pdb"},
        // A full-width solidus is a character of the name, not a separator.
        {"a／b*.pdb", "", "a／b*.pdb"},
        {"ディレクトリ/表\\*.pdb", "ディレクトリ/", "表\\*.pdb"},
        // Stray continuation bytes and a cut sequence step back one byte each.
        {std::string("x/\x80\xE5\x88*"), "x/", std::string("\x80\xE5\x88*")},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const PathSpecParts parts = SplitPathSpec(c.path);
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
    }
}

TEST(JoinDirectoryAndNameTest, OneSeparatorAndWholeNamesOnly) {
    // The rows pin three rules: a directory that already ends in a slash gets no second one, an
    // absolute name replaces the directory, and a drive prefix is dropped before that choice, so
    // "C:a.pdb" counts as relative.
    const struct {
        const char *directory, *name;
        std::string joined;  // "" when it does not fit
    } cases[] = {
        {"/home/mol", "a.pdb", "/home/mol/a.pdb"},
        {"/", "a.pdb", "/a.pdb"},
        {"/home/mol", "sub/a.pdb", "/home/mol/sub/a.pdb"},
        {"/home/mol", "/data/a.pdb", "/data/a.pdb"},
        {"/home/mol", "c:/data/a.pdb", "/data/a.pdb"},
        {"/home/mol", "C:a.pdb", "/home/mol/a.pdb"},
        {"/home/mol", "分子.pdb", "/home/mol/分子.pdb"},
    };
    for (const auto& c : cases) {
        char out[FileNameCapacity];
        ASSERT_TRUE(JoinDirectoryAndName(c.directory, c.name, out, sizeof out)) << c.name;
        EXPECT_EQ(std::string(out), c.joined);
    }
    // "/m/abcdefghi.pdb" is 16 bytes and needs 17 with its terminator, so it is refused and the
    // buffer keeps its old text. One letter less fills the 16 bytes exactly.
    char out[16] = "unchanged";
    EXPECT_FALSE(JoinDirectoryAndName("/m", "abcdefghi.pdb", out, sizeof out));
    EXPECT_EQ(std::string(out), "unchanged");
    EXPECT_TRUE(JoinDirectoryAndName("/m", "abcdefgh.pdb", out, sizeof out));
}

}  // namespace
}  // namespace qb::test
