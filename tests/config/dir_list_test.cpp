// The directory-listing calls on their own, in the chooser's dialog with a procedure that does
// nothing: patterns, the names a listing leaves out, failures that change nothing, and the
// forms DlgDirSelect gives back.
#include "platform/dlg/dir_list.h"

#include <string>
#include <vector>

#include "config_fixture.h"

namespace qb::test {
namespace {

using Entries = std::vector<std::string>;

// Handles only Cancel, which the helper below needs to end the dialog. Because it fills no list
// and reacts to no selection, what the lists contain comes from the calls under test. TRUE for
// WM_INITDIALOG leaves the initial focus to the dialog manager.
BOOL QuietProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && GET_WM_COMMAND_ID(wParam) == IDCANCEL)
        EndDialog(dialog, 0);
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class DirListTest : public ConfigFixture {
  protected:
    // Runs body inside an open dialog 200 whose procedure leaves the lists alone.
    void InDialog(const std::function<void(HWND)>& body) {
        // The cancel step follows the body because DialogBox does not return until the dialog is
        // ended. That also keeps the locals captured by the body alive while it runs.
        ScriptDialogActions({Inspect(DlgReadFile, body), ClickOn(DlgReadFile, IDCANCEL)});
        DialogBox(DlgReadFile, HWND(), &QuietProc);
        EXPECT_EQ(DialogScriptMisses(), 0);
    }
    // Selects entry in list 201 and reads it back with DlgDirSelect.
    static std::string Selected(HWND d, const std::string& entry, BOOL* isDirectory,
                                int size = 64) {
        const Entries entries = EntriesOf(d, IdChooserDirectories);
        const auto it = std::find(entries.begin(), entries.end(), entry);
        // An EXPECT is used because the function returns a string, and a fatal assertion is
        // allowed only in functions returning void.
        EXPECT_NE(it, entries.end()) << entry;
        SendDlgItemMessage(d, IdChooserDirectories, LB_SETCURSEL,
                           static_cast<WPARAM>(it - entries.begin()), 0);
        // Filled with x so that an empty result proves the call wrote a terminator and did not
        // merely leave the buffer alone.
        std::vector<char> buffer(static_cast<size_t>(size), 'x');
        *isDirectory = DlgDirSelect(d, buffer.data(), size, IdChooserDirectories);
        return buffer.data();
    }
};

// A question mark stands for one character, not one byte: 分子 takes two of them although it is six
// bytes in UTF-8. The pattern *.* also matches a name without a dot, and an empty pattern does not
// match a.pdb. For aXbYb.pdb the stars have to give back characters until the last b fits.
TEST(FilePatternTest, WildcardsMatchWholeCharactersAndLettersInEitherCase) {
    const struct {
        const char *name, *pattern;
        bool match;
    } cases[] = {
        {"a.pdb", "*.pdb", true},
        {"A.PDB", "*.pdb", true},
        {"a.pdbx", "*.pdb", false},
        {"a.ent", "*.pdb", false},
        {"README", "*.*", true},
        {"x", "*", true},
        {"分子.pdb", "??.pdb", true},
        {"分子.pdb", "?.pdb", false},
        {"ab.pdb", "a*b*.pdb", true},
        {"aXbYc.pdb", "a*b.pdb", false},
        {"aXbYb.pdb", "a*b*b.pdb", true},
        {"", "*", true},
        {"a.pdb", "", false},
        {"ｿﾌﾄ.pdb", "ｿ*", true},
        {"soft.PdB", "SOFT.pdb", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

// The tree mixes one ordinary file with a dot file, a name containing a line break, a link to
// nothing, a link to a directory and a directory named like a drive entry.
TEST_F(DirListTest, ListingsLeaveOutWhatNoFieldCouldHold) {
    Make("a.pdb");
    Make(".hidden.pdb");
    Make("line\nbreak.pdb");
    Make("-c-/");
    Make("real/");
    std::filesystem::create_directory_symlink(tree_ + "/real", tree_ + "/linked");
    std::filesystem::create_symlink(tree_ + "/gone.pdb", tree_ + "/dangling.pdb");
    InDialog([&](HWND d) {
        char spec[32] = "*.pdb";
        // The dot file, the name with the line break and the dangling link all match *.pdb and are
        // still left out.
        EXPECT_NE(DlgDirListComboBox(d, spec, IdChooserFileName, IdChooserPath, 0), 0);
        EXPECT_EQ(EntriesOf(d, IdChooserFileName), (Entries{"a.pdb"}));
        EXPECT_STREQ(spec, "*.pdb");
        // The hidden flag adds only the dot file; the other two remain out.
        EXPECT_NE(DlgDirListComboBox(d, spec, IdChooserFileName, 0, DDL_HIDDEN), 0);
        EXPECT_EQ(EntriesOf(d, IdChooserFileName), (Entries{".hidden.pdb", "a.pdb"}));

        // With the exclusive flag the files are dropped. The link to a directory is listed like a
        // directory, and [-c-] here is the directory made above.
        EXPECT_NE(DlgDirList(d, spec, IdChooserDirectories, 0, DDL_EXCLUSIVE | DDL_DIRECTORY), 0);
        EXPECT_EQ(EntriesOf(d, IdChooserDirectories),
                  (Entries{"[-c-]", "[..]", "[linked]", "[real]"}));
        // Drives only: the one drive.
        EXPECT_NE(DlgDirList(d, spec, IdChooserDirectories, 0, DDL_EXCLUSIVE | DDL_DRIVES), 0);
        // The same text as before, but now it means drive C. The entry alone does not tell which,
        // so the flags of the listing matter.
        EXPECT_EQ(EntriesOf(d, IdChooserDirectories), (Entries{"[-c-]"}));
    });
}

// The bad specifications fail for different reasons: a drive that does not exist, a missing
// directory, and a file used as a directory.
TEST_F(DirListTest, AFailedListingChangesNothing) {
    Make("a.pdb");
    InDialog([&](HWND d) {
        char spec[64] = "*.pdb";
        // This listing has to succeed, as it supplies the entries and the path text that the
        // failures must leave in place.
        ASSERT_NE(DlgDirList(d, spec, IdChooserDirectories, IdChooserPath, 0), 0);
        const Entries before = EntriesOf(d, IdChooserDirectories);
        for (const char* bad : {"d:*.pdb", "nowhere/*.pdb", "a.pdb/*.pdb"}) {
            SCOPED_TRACE(bad);
            std::snprintf(spec, sizeof spec, "%s", bad);
            EXPECT_EQ(DlgDirList(d, spec, IdChooserDirectories, IdChooserPath,
                                 DDL_EXCLUSIVE | DDL_DIRECTORY),
                      0);
            // The specification, the list, the path control and the current directory are all
            // checked, so a failure noticed halfway through would be seen.
            EXPECT_STREQ(spec, bad);
            EXPECT_EQ(EntriesOf(d, IdChooserDirectories), before);
            EXPECT_EQ(TextOf(d, IdChooserPath), "c:.../tree");
            EXPECT_EQ(Cwd(), tree_);
        }
        // The drive given as "C:" and a name that is a directory are entered.
        Make("sub/");
        std::snprintf(spec, sizeof spec, "C:sub");
        EXPECT_NE(DlgDirList(d, spec, IdChooserDirectories, IdChooserPath, 0), 0);
        // The directory part is used up by entering it. No pattern was given, so * is left and a
        // further call with the same buffer stays in the same directory.
        EXPECT_STREQ(spec, "*");
        EXPECT_EQ(Cwd(), tree_ + "/sub");
        // A directory name too wide for control 204 shows its last characters.
        Make("sub/分子データの長いディレクトリ名/");
        // The name is relative to sub, which the listing before made the current directory.
        std::snprintf(spec, sizeof spec, "%s", "分子データの長いディレクトリ名");
        EXPECT_NE(DlgDirList(d, spec, IdChooserDirectories, IdChooserPath, 0), 0);
        EXPECT_EQ(TextOf(d, IdChooserPath), "c:...ィレクトリ名");
    });
    // Drives count from 0 for A: 2 is C and the only one present; 3 and -1 give 0.
    EXPECT_EQ(GetDriveType(2), DRIVE_FIXED);
    EXPECT_EQ(GetDriveType(3), 0u);
    EXPECT_EQ(GetDriveType(-1), 0u);
}

// The results end so that a pattern can be appended directly: ../ followed by *.pdb is a complete
// specification.
TEST_F(DirListTest, DlgDirSelectGivesFormsToPutBeforeAPattern) {
    Make("sub/");
    Make("-c-/");
    InDialog([&](HWND d) {
        char spec[32] = "*";
        BOOL isDirectory = FALSE;
        DlgDirList(d, spec, IdChooserDirectories, 0, DDL_EXCLUSIVE | DDL_DIRECTORY);
        EXPECT_EQ(Selected(d, "[..]", &isDirectory), "../");
        EXPECT_TRUE(isDirectory);
        EXPECT_EQ(Selected(d, "[sub]", &isDirectory), "sub/");
        // Without drives in this list, "[-c-]" is the directory of that name.
        EXPECT_EQ(Selected(d, "[-c-]", &isDirectory), "-c-/");
        // Too small for the whole name: nothing rather than another directory's name.
        EXPECT_EQ(Selected(d, "[sub]", &isDirectory, 4), "");
        // sub/ needs five bytes with its terminator and only four were given. The result is FALSE
        // as well as empty, so the caller does not take it for a directory.
        EXPECT_FALSE(isDirectory);

        DlgDirList(d, spec, IdChooserDirectories, 0, DDL_DRIVES | DDL_DIRECTORY);
        // Once the list includes drives, the same entry is read as the drive and gives c: instead
        // of -c-/.
        EXPECT_EQ(Selected(d, "[-c-]", &isDirectory), "c:");
        EXPECT_TRUE(isDirectory);

        // -1 removes the selection, leaving the call nothing to read.
        SendDlgItemMessage(d, IdChooserDirectories, LB_SETCURSEL, WPARAM(-1), 0);
        // Starts as x, so the empty string below shows that the call clears the buffer even when
        // it returns FALSE.
        char out[8] = "x";
        EXPECT_FALSE(DlgDirSelect(d, out, sizeof out, IdChooserDirectories));
        EXPECT_STREQ(out, "");
    });
}

}  // namespace
}  // namespace qb::test
