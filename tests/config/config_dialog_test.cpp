// The configuration dialog driven by the scripted user: what it shows for stored settings,
// each command, the OK steps with their clamps and their order of writing, Cancel writing
// nothing, the password and help buttons, the F1 hook, and the whole round trip into the saver.
#include "config/config_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "model/molecule_model.h"
#include "platform/headless/headless_session.h"

namespace qb::test {
namespace {

// Stored text has to begin with this header, or the keys after it belong to no section. Stored()
// looks keys up under the same name without the brackets.
constexpr const char* kSection = "[ScreenSaver.QUILLORBAN]\n";

// Builds a step without performing it. Steps run in list order once RunConfigure opens the dialog,
// so a later step sees the state left by the earlier ones.
DialogAction Click(int id) {
    return ClickOn(DlgConfigure, id);
}
DialogAction Type(int id, const std::string& text) {
    return TypeInto(DlgConfigure, id, text);
}
// The check runs while the dialog is open. Locals captured by reference stay valid because
// RunConfigure returns only after the dialog has ended.
DialogAction Look(std::function<void(HWND)> check) {
    return Inspect(DlgConfigure, std::move(check));
}

// The index of name among the entries of a list, or -1.
int IndexOf(const std::vector<std::string>& entries, const std::string& name) {
    // The first match wins when a name occurs twice.
    const auto it = std::find(entries.begin(), entries.end(), name);
    return it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
}

// Double-clicks the file name in the chooser's file list.
DialogAction DoubleClickFile(const std::string& name) {
    // The index is looked up when the step runs, not when the script is built, because the
    // chooser's list does not exist before the chooser opens.
    return Inspect(DlgReadFile, [name](HWND chooser) {
        const int index = IndexOf(EntriesOf(chooser, IdChooserFileName), name);
        ASSERT_GE(index, 0) << name;
        // The double click is applied at once from inside this step, because its index is known
        // only here. A failed assertion above leaves just this lambda, so the chooser then gets no
        // double click.
        DialogState* d = FindDialog(chooser);
        ApplyDialogAction(*d, DoubleClickEntry(DlgReadFile, IdChooserFileName, index));
    });
}

using ConfigDialogTest = ConfigFixture;

// Each case writes a whole control.ini, opens the dialog, compares the controls and cancels.
// Angles are taken as signed 16-bit numbers: 65526 shows as -10 and 70000 as 70000 - 65536 = 4464.
// A bond value of 0 shows as 6, and a protection value of 7 counts as on.
TEST_F(ConfigDialogTest, OpeningShowsTheStoredSettings) {
    struct Case {
        const char* name;
        std::string settings;
        // Buttons 150 to 156 stand for modes 1 to 7, so the default 152 is mode 3. 0 equals none
        // of these ids and therefore expects all seven to be clear.
        int checkedRadio;  // 0: none
        bool x, y, z, random;
        std::vector<std::string> edits;  // 164, 165, 166, 170, 171
        bool invert, pdb, atoms, protect;
    } cases[] = {
        {"no file: the defaults",
         "",
         152,
         true,
         false,
         false,
         false,
         {"10", "10", "10", "10", "25"},
         false,
         false,
         false,
         false},
        {"mode 7, every flag on, a 球面 of 31",
         std::string(kSection) +
             "表示モード=7\nＸ軸回転=0\nＹ軸回転=1\nＺ軸回転=1\nおまかせ=1\nＸ軸角度=65526\n"
             "Ｙ軸角度=0\nＺ軸角度=70000\n結合=0\n球面=31\n背景=1\n分子選択=1\n原子選択=1\n"
             "PWProtected=1\n",
         156,
         false,
         true,
         true,
         true,
         {"-10", "0", "4464", "6", "31"},
         true,
         true,
         true,
         true},
        {"a mode outside 1 to 7 checks no button",
         std::string(kSection) + "表示モード=9\nPWProtected=7\n",
         0,
         true,
         false,
         false,
         false,
         {"10", "10", "10", "10", "25"},
         false,
         false,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.settings);
        // Proves that the inspection ran. Without it a script that never reached the step would
        // pass with nothing compared.
        bool looked = false;
        EXPECT_EQ(RunConfigure({Look([&](HWND d) {
                                    looked = true;
                                    // All seven buttons are compared, so a second button left
                                    // checked fails as surely as a missing one.
                                    for (int id = 150; id <= 156; ++id)
                                        EXPECT_EQ(Checked(d, id), id == c.checkedRadio) << id;
                                    EXPECT_EQ(Checked(d, 160), c.x);
                                    EXPECT_EQ(Checked(d, 161), c.y);
                                    EXPECT_EQ(Checked(d, 162), c.z);
                                    EXPECT_EQ(Checked(d, 163), c.random);
                                    const int edits[] = {164, 165, 166, 170, 171};
                                    for (int i = 0; i < 5; ++i)
                                        EXPECT_EQ(TextOf(d, edits[i]), c.edits[i]) << edits[i];
                                    EXPECT_EQ(Checked(d, 172), c.invert);
                                    EXPECT_EQ(Checked(d, 180), c.pdb);
                                    // The file buttons 181 and 183 and the password button 126 are
                                    // usable only while the box belonging to them is checked.
                                    EXPECT_EQ(Enabled(d, 181), c.pdb);
                                    EXPECT_EQ(Checked(d, 182), c.atoms);
                                    EXPECT_EQ(Enabled(d, 183), c.atoms);
                                    EXPECT_EQ(Checked(d, 125), c.protect);
                                    EXPECT_EQ(Enabled(d, 126), c.protect);
                                }),
                                Click(IDCANCEL)}),
                  FALSE);
        EXPECT_TRUE(looked);
        // Drives count from 0 for A, so 2 is C. It is the only drive offered and therefore has
        // index 0 in the table.
        EXPECT_EQ(CurrentDrive, 2);
        EXPECT_EQ(DriveIndexTable[2], 0);
    }
    // The mode-7 button stands third on screen, between the line drawings and ball-and-stick.
    const DialogTemplate* t = FindDialogTemplate(DlgConfigure);
    // Pairs sort by their first member, so putting y first yields the order from top to bottom
    // whatever the order of the items in the template.
    std::vector<std::pair<int, int>> radios;  // y, id
    for (int i = 0; i < t->itemCount; ++i)
        if (t->items[i].kind == ControlKind::AutoRadioButton)
            radios.emplace_back(t->items[i].y, t->items[i].id);
    std::sort(radios.begin(), radios.end());
    ASSERT_EQ(radios.size(), 7u);
    // Index 2 is the third button from the top, although 156 is the highest of the seven ids.
    EXPECT_EQ(radios[2].second, 156);
    EXPECT_EQ(DialogScriptMisses(), 0);
}

// The first half starts without a file and compares the whole text, which fixes both the order of
// the keys and the defaults. The second half starts from a filled file and compares single keys,
// which shows what a confirmation replaces and what it leaves alone.
TEST_F(ConfigDialogTest, OkWritesEverySettingInOrderAndFileNamesOnlyWhileTheirFlagIsOn) {
    // From no file at all, so the file shows the order of writing; both file boxes turned on
    // without choosing a file write empty names, as no name was loaded.
    EXPECT_EQ(RunConfigure({Click(180), Click(182), Click(IDOK)}), TRUE);
    // Each file name directly follows its flag and is written only when that flag is 1. The two
    // lines with nothing after the equals sign are names written empty, not keys left out.
    EXPECT_EQ(SettingsText(), std::string(kSection) +
                                  "表示モード=3\nＸ軸回転=1\nＹ軸回転=0\nＺ軸回転=0\nおまかせ=0\n"
                                  "Ｘ軸角度=10\nＹ軸角度=10\nＺ軸角度=10\n結合=10\n球面=25\n"
                                  "背景=0\n分子選択=1\npdbfile=\n原子選択=1\nwfwfile=\n"
                                  "PWProtected=0\n");

    // Confirming without a change writes back what was read: clamped values clamped, the
    // flag of protection as 0 or 1; the names of files switched off keep their old text, and
    // what the dialog does not show stays as it stands.
    WriteSettings(std::string("; kept\r\n") + kSection +
                  "表示モード=7\nＸ軸角度=65526\n結合=0\n球面=31\nスピード=20\n結合色=0x0000FF\n"
                  "pdbfile=old.pdb\nwfwfile=old.wfw\nPWProtected=5\n");
    // OK is the only step, so a difference from the text above comes from reading and writing
    // back, not from an edit.
    EXPECT_EQ(RunConfigure({Click(IDOK)}), TRUE);
    // The bond value 0 comes back as 6 and the protection value 5 as 1. The angle is shown as -10
    // but written in its unsigned form 65526. The X rotation was missing from the file and is
    // written with its default, 1.
    const std::pair<const char*, const char*> expected[] = {
        {"表示モード", "7"},  {"Ｘ軸回転", "1"},  {"Ｘ軸角度", "65526"},  {"結合", "6"},
        {"球面", "31"},       {"分子選択", "0"},  {"pdbfile", "old.pdb"}, {"wfwfile", "old.wfw"},
        {"PWProtected", "1"}, {"スピード", "20"}, {"結合色", "0x0000FF"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(Stored(key), value) << key;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the leading comment line is still first and keeps its line ending.
    EXPECT_EQ(SettingsText().rfind("; kept\r\n", 0), 0u);
    EXPECT_EQ(DialogScriptMisses(), 0);
}

// The first part takes the radio buttons one at a time. The second changes all the boxes in one
// session, looks at the controls before OK and then at the stored values.
TEST_F(ConfigDialogTest, EachCommandChangesItsSetting) {
    // Every radio button sets its mode, the mode-7 button included.
    for (int id = 150; id <= 156; ++id) {
        SCOPED_TRACE(id);
        // The file is not rewritten between passes, so a button starts from the mode that the pass
        // before it stored.
        EXPECT_EQ(RunConfigure({Click(id), Click(IDOK)}), TRUE);
        // The id less 149 is the mode: 150 stores 1 and 156 stores 7.
        EXPECT_EQ(Stored("表示モード"), std::to_string(id - 149));
    }
    // The check boxes invert their flags; the file buttons and the password button follow
    // their boxes.
    WriteSettings(std::string(kSection) + "表示モード=2\n分子選択=1\n");
    // The file turns the PDB flag on and leaves the others at their defaults, where only the X
    // rotation is on. The clicks therefore switch some boxes off and others on, which a handler
    // that merely set its flag would fail. Box 125 is clicked twice to see button 126 enabled and
    // then disabled again.
    EXPECT_EQ(RunConfigure({Click(160), Click(161), Click(162), Click(163), Click(172), Click(180),
                            Click(182), Click(125), Look([](HWND d) {
                                EXPECT_FALSE(Checked(d, 160));
                                EXPECT_TRUE(Checked(d, 161));
                                EXPECT_TRUE(Checked(d, 172));
                                EXPECT_FALSE(Checked(d, 180));
                                EXPECT_FALSE(Enabled(d, 181));
                                EXPECT_TRUE(Checked(d, 182));
                                EXPECT_TRUE(Enabled(d, 183));
                                EXPECT_TRUE(Checked(d, 125));
                                EXPECT_TRUE(Enabled(d, 126));
                            }),
                            Click(125), Look([](HWND d) {
                                EXPECT_FALSE(Checked(d, 125));
                                EXPECT_FALSE(Enabled(d, 126));
                            }),
                            Click(IDOK)}),
              TRUE);
    // The mode is still 2, because the boxes do not touch it. Protection ends at 0 after its two
    // clicks.
    const std::pair<const char*, const char*> expected[] = {
        {"表示モード", "2"}, {"Ｘ軸回転", "0"}, {"Ｙ軸回転", "1"},
        {"Ｚ軸回転", "1"},   {"おまかせ", "1"}, {"背景", "1"},
        {"分子選択", "0"},   {"原子選択", "1"}, {"PWProtected", "0"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(Stored(key), value) << key;
}

// The rows fix how text becomes a number. Leading blanks and a sign are accepted and reading stops
// at the first other character, so " \t+12abc" is 12, while "- 5" and "abc" are 0. The result is
// kept modulo 65536: -15 is stored as 65521 and 99999999999 as 59391. Bond values from 1 to 30 and
// sphere values from 5 to 100 are kept; others become 6 and 25, not the nearest limit, so 31 gives
// 6 rather than 30.
TEST_F(ConfigDialogTest, OkReadsTheEditsAsSixteenBitNumbersAndClampsBondAndSphere) {
    struct Case {
        std::vector<std::string> typed;    // 164, 165, 166, 170, 171
        std::vector<std::string> written;  // Ｘ軸角度, Ｙ軸角度, Ｚ軸角度, 結合, 球面
    } cases[] = {
        {{"-15", "70000", " \t+12abc", "0", "4"}, {"65521", "4464", "12", "6", "25"}},
        {{"abc", "- 5", "-1", "31", "101"}, {"0", "0", "65535", "6", "25"}},
        {{"", "99999999999", "-32768", "30", "100"}, {"0", "59391", "32768", "30", "100"}},
        // At most 19 characters are read: the 20th digit is not.
        {{"0000000000000000000123", "12345678901234567890", "+7", "1", "5"},
         {"0", "33045", "7", "1", "5"}},
    };
    // Keys and edit ids run in parallel with the columns of the table, so the three orders must
    // stay the same.
    const char* keys[] = {"Ｘ軸角度", "Ｙ軸角度", "Ｚ軸角度", "結合", "球面"};
    const int edits[] = {164, 165, 166, 170, 171};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed[0]);
        // All five fields are typed in every pass, so no value from the row before can satisfy a
        // later comparison.
        std::vector<DialogAction> script;
        for (int i = 0; i < 5; ++i)
            script.push_back(Type(edits[i], c.typed[i]));
        script.push_back(Click(IDOK));
        EXPECT_EQ(RunConfigure(script), TRUE);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Stored(keys[i]), c.written[i]) << keys[i];
    }
    // -15 reads back as -15; the sphere size sets the divisor at once.
    RunConfigure({Type(164, "-15"), Type(171, "40"), Click(IDOK)});
    // 2.5 equals 100 / 40, and it is compared before the settings are reset, so it comes from OK
    // itself and not from a later reading.
    EXPECT_FLOAT_EQ(SaverSettings.SphereDivisor, 2.5f);
    // Clearing the settings in memory first makes the -15 below come from the stored 65521 and not
    // from what the dialog left behind.
    ResetSaverSettings();
    ReadSettings();
    EXPECT_EQ(SaverSettings.AngleX, -15);
}

// The stored text has a comment, CRLF line ends, a second section and no final line break.
// Comparing it whole would expose even a rewrite that kept all the values.
TEST_F(ConfigDialogTest, CancelEscapeAndTheCloseBoxWriteNothing) {
    const std::string stored = std::string("; hand-edited\r\n") + kSection +
                               "表示モード=4\r\n球面=31\r\npdbfile=x.pdb\r\n\r\n[Other]\r\na=b";
    const DialogAction enders[] = {Click(IDCANCEL), PressKey(DlgConfigure, VK_ESCAPE),
                                   CloseBox(DlgConfigure)};
    for (const DialogAction& end : enders) {
        // Put back before each way of closing, so that a write made by one of them cannot affect
        // the next.
        WriteSettings(stored);
        // A radio button, three boxes and an edit are changed before closing, so a handler that
        // stored its change at once would be caught. The result FALSE tells the caller that
        // nothing was confirmed.
        EXPECT_EQ(
            RunConfigure({Click(150), Click(160), Click(180), Type(164, "33"), Click(125), end}),
            FALSE);
        EXPECT_EQ(SettingsText(), stored);
    }
    // Without a file, none is made.
    std::filesystem::remove(windows_ + "/control.ini");
    // A mode is changed first, so there is something that could have been written.
    EXPECT_EQ(RunConfigure({Click(151), Click(IDCANCEL)}), FALSE);
    EXPECT_FALSE(std::filesystem::exists(windows_ + "/control.ini"));
    EXPECT_EQ(DialogScriptMisses(), 0);
}

// Three sessions share one control.ini, and the later ones rely on the path stored by the first:
// choosing and confirming, choosing and then switching the box off, and cancelling the chooser.
TEST_F(ConfigDialogTest, ChoosingAFileStoresItsFullPathOnlyWhileTheBoxIsOn) {
    Make("mol/a.pdb", "END   \n");
    Make("mol/b.wfw");
    // Both flags start as 1 so that the buttons 181 and 183 are enabled when the dialog opens.
    WriteSettings(std::string(kSection) + "分子選択=1\npdbfile=keep.pdb\n原子選択=1\n");
    const std::string mol = tree_ + "/mol";
    // The chooser lists the current directory, so moving here makes both files available by their
    // bare names.
    ASSERT_EQ(chdir(mol.c_str()), 0);
    // A double click picks the file and also closes the chooser, which is why the next step can
    // already address the configuration dialog.
    EXPECT_EQ(
        RunConfigure({Click(181), DoubleClickFile("a.pdb"), Click(183), DoubleClickFile("b.wfw"),
                      Look([](HWND) { EXPECT_EQ(ChooserTypeLabel, std::string("allatm.wfw")); }),
                      Click(IDOK)}),
        TRUE);
    // Only a bare name was picked in the list; the stored value has the directory in front of it.
    EXPECT_EQ(Stored("pdbfile"), mol + "/a.pdb");
    EXPECT_EQ(Stored("wfwfile"), mol + "/b.wfw");

    // Chosen, then switched off: the flag is written as 0 and the name is left as it was.
    EXPECT_EQ(RunConfigure({Click(181),
                            Inspect(DlgReadFile,
                                    [](HWND chooser) {
                                        // Puts a different name in the field, so that a write made
                                        // despite the cleared box would show up as a changed path.
                                        SetDlgItemText(chooser, IdChooserFileName, "other.pdb");
                                    }),
                            ClickOn(DlgReadFile, IDOK), Click(180), Click(IDOK)}),
              TRUE);
    EXPECT_EQ(Stored("分子選択"), "0");
    // Still the path from the first session, neither emptied nor replaced by the name just chosen.
    EXPECT_EQ(Stored("pdbfile"), mol + "/a.pdb");

    // A chooser cancelled changes no name.
    WritePrivateProfileString("ScreenSaver.QUILLORBAN", "分子選択", "1", "control.ini");
    // The flag was put back to 1 in the file because the session before stored 0, which would
    // leave button 181 disabled.
    EXPECT_EQ(RunConfigure({Click(181), ClickOn(DlgReadFile, IDCANCEL), Click(IDOK)}), TRUE);
    EXPECT_EQ(Stored("pdbfile"), mol + "/a.pdb");
    EXPECT_EQ(DialogScriptMisses(), 0);
}

// The box has to be clicked first, since button 126 is disabled while protection is off.
TEST_F(ConfigDialogTest, ThePasswordButtonRunsTheHostsDialogAndGivesTheFocusToOk) {
    // 0 is not the id of the OK button, so the check below fails if the focus is never read.
    int focusAfter = 0;
    EXPECT_EQ(
        RunConfigure({Click(125), Click(126), TypeInto(DlgChangePassword, IdNewPassword, "secret"),
                      TypeInto(DlgChangePassword, IdRetypePassword, "secret"),
                      ClickOn(DlgChangePassword, IDOK),
                      Look([&](HWND) { focusAfter = GetDlgCtrlID(GetFocus()); }), Click(IDOK)}),
        TRUE);
    EXPECT_EQ(focusAfter, IDOK);
    EXPECT_EQ(Stored("PWProtected"), "1");
    EXPECT_TRUE(SaverPasswordRequired());
    // The order matters: the configuration dialog opens first, the password dialog on top of it,
    // and no further dialog appears.
    const std::vector<int> shown = {DlgConfigure, DlgChangePassword};
    EXPECT_EQ(DialogsShown(), shown);
}

// The number of requests is followed step by step: the help button makes 1, F1 without the hook
// adds none, and with the hook installed F1 brings it to 2 in the configuration dialog, 3 in the
// chooser and 4 in the password dialog.
TEST_F(ConfigDialogTest, HelpAndF1InAnyOfItsDialogsOpenTheHelpIndex) {
    SetHelpDirectory(std::string(QB_TEST_DIR) + "/../resources/help");
    // Counts afresh at each call, so the same helper serves inside the script and after it. The
    // fixture empties the list before the test.
    auto requests = [] { return static_cast<int>(HelpRequests().size()); };
    HWND configure;
    // -1 can never be a count, so it marks a check that did not run.
    int duringChooser = -1, duringPassword = -1;
    EXPECT_EQ(RunConfigure({Look([&](HWND d) { configure = d; }), Click(120),
                            // F1 without the host's hook is no key of the dialog's.
                            PressKey(DlgConfigure, VK_F1), Look([&](HWND d) {
                                // The count is still the 1 from the help button. Box 125 is looked
                                // at as well, so F1 is known not to have acted on it.
                                EXPECT_EQ(requests(), 1);
                                EXPECT_FALSE(Checked(d, 125));
                                InstallHelpMessageHook(SettingsSection);
                            }),
                            PressKey(DlgConfigure, VK_F1), Click(180), Click(181),
                            PressKey(DlgReadFile, VK_F1),
                            Inspect(DlgReadFile, [&](HWND) { duringChooser = requests(); }),
                            ClickOn(DlgReadFile, IDCANCEL), Click(125), Click(126),
                            PressKey(DlgChangePassword, VK_F1),
                            Inspect(DlgChangePassword, [&](HWND) { duringPassword = requests(); }),
                            ClickOn(DlgChangePassword, IDCANCEL), Click(IDCANCEL)}),
              FALSE);
    EXPECT_EQ(duringChooser, 3) << "answered while the chooser is still open";
    EXPECT_EQ(duringPassword, 4);
    ASSERT_EQ(requests(), 4);
    // Requests made in the chooser and in the password dialog also name the configuration dialog
    // as their window, not the dialog that had the key.
    for (const HelpRequest& r : HelpRequests()) {
        EXPECT_EQ(r.window, configure);
        EXPECT_EQ(r.file, "qb.hlp");
        EXPECT_EQ(r.command, HELP_INDEX);
        EXPECT_EQ(r.data, 0u);
        EXPECT_EQ(r.path, std::string(QB_TEST_DIR) + "/../resources/help/qb.hlp");
    }
    EXPECT_EQ(DialogScriptMisses(), 0);
}

// Joins both halves: the dialog writes control.ini, then a saver session reads the same file. The
// values chosen differ from the defaults, so a setting that got lost on the way would show.
TEST_F(ConfigDialogTest, TheSaverStartsWithWhatTheDialogConfirmed) {
    std::filesystem::copy_file(std::string(QB_DATA_DIR) + "/pdb/borneol.pdb",
                               tree_ + "/borneol.pdb");
    // Boxes 180 and 125 are clicked before buttons 181 and 126, which they enable. The X rotation
    // is left untouched and stays on by default.
    EXPECT_EQ(RunConfigure({Click(155), Click(161), Type(164, "-15"), Type(165, "7"),
                            Type(170, "4"), Type(171, "40"), Click(172), Click(180), Click(181),
                            DoubleClickFile("borneol.pdb"), Click(125), Click(126),
                            TypeInto(DlgChangePassword, IdNewPassword, "pw"),
                            TypeInto(DlgChangePassword, IdRetypePassword, "pw"),
                            ClickOn(DlgChangePassword, IDOK), Click(IDOK)}),
              TRUE);

    // Drops the state left in memory by the dialog, so what the session sees has to come from the
    // stored file.
    ResetSaverProcess();
    int atoms = -1;
    SaverSettingsState seen{};
    HeadlessSessionOptions options;
    options.procedure = &SCREENSAVERPROC;
    options.width = 160;
    options.height = 120;
    options.windowsDirectory = windows_;
    options.ticks = 1;
    // The values are copied during the tick, while the saver is running, so the checks below do
    // not depend on what remains once the session has ended.
    options.afterTick = [&](HWND, int) {
        atoms = MoleculeModel.AtomCount;
        seen = SaverSettings;
        return true;
    };
    const HeadlessSessionResult result = RunHeadlessSession(options);
    // Without a tick the copies would still hold their starting values.
    EXPECT_EQ(result.ticksRun, 1);
    EXPECT_EQ(atoms, 29) << "the chosen PDB file, not the demonstration molecule";
    EXPECT_EQ(std::string(seen.PdbFileName), tree_ + "/borneol.pdb");
    // Button 155 is mode 6, by the same offset of 149.
    EXPECT_EQ(seen.DisplayMode, 6);
    // Flags that are on are held as -1 in memory although the file stores 1. The protection flag
    // below is held as 1, so the two kinds must not be compared with the same constant.
    EXPECT_EQ(seen.RotateX, -1);
    EXPECT_EQ(seen.RotateY, -1);
    EXPECT_EQ(seen.RotateZ, 0);
    EXPECT_EQ(seen.AngleX, -15);
    EXPECT_EQ(seen.AngleY, 7);
    EXPECT_EQ(seen.SphereSize, 40);
    EXPECT_EQ(seen.InvertBackground, -1);
    EXPECT_EQ(seen.PasswordProtected, 1);
    EXPECT_TRUE(SaverPasswordRequired());
    // The fixture's own clean-up does not call this, so the state of the session is cleared here
    // before another test runs.
    ResetSaverProcess();
}

}  // namespace
}  // namespace qb::test
