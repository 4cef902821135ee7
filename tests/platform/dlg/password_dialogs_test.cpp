// The host's password dialogs driven by the scripted user, with the settings file in a
// temporary Windows directory and the headless back end answering message boxes.
#include "platform/dlg/password_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dlg/help.h"
#include "platform/dlg/scripted_user.h"
#include "platform/headless/headless_backend.h"
#include "platform/password/password_hash.h"
#include "platform/profile/profile.h"
#include "platform/win/screensaver_host.h"
#include "resources/dialogs.h"
#include "resources/strings.h"
#include "saver/frame_driver.h"
#include "saver/shared_strings.h"
#include "tests/support/scratch.h"

namespace qb {
namespace {

// Goes through the string table so that expected texts come from the same resources as the
// dialogs, not from literals repeated here.
std::string Text(int id) {
    char buffer[512];
    LoadString(id, buffer, sizeof buffer);
    return buffer;
}

// The Windows directory, dialog service, script, string loader and back end are set through free
// functions and outlive a test object, so they are set up before each test and reset after it.
// Nothing stored or scripted by one test may reach the next.
class PasswordDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/qb-password-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        SetWindowsDirectory(directory_);
        ResetDialogService();
        ClearDialogScript();
        InstallDialogTemplates();
        SetHostStringLoader(&LoadString);
        InstallBackend(&backend_);
    }
    void TearDown() override {
        // The back end is uninstalled before backend_ is destroyed with the fixture; otherwise the
        // installed pointer would dangle.
        InstallBackend(nullptr);
        SetHostStringLoader(nullptr);
        ClearDialogScript();
        ResetDialogService();
        SetWindowsDirectory("");
        std::filesystem::remove_all(directory_);
    }

    // The switch lives in the section of this one saver, while the hash lives in the general
    // ScreenSaver section. A prompt needs both: the switch at 1 and a readable hash.
    void Protect(bool on) {
        WritePrivateProfileString("ScreenSaver.QUILLORBAN", "PWProtected", on ? "1" : "0",
                                  "control.ini");
    }
    // Writes past the dialog, so a test can plant text that the dialog itself would not store.
    void StoreHashText(const std::string& text) {
        WritePrivateProfileString("ScreenSaver", "パスワード", text.c_str(), "control.ini");
    }
    // A missing key and an empty value both come back as the empty string.
    std::string StoredHashText() {
        char buffer[512];
        GetPrivateProfileString("ScreenSaver", "パスワード", "", buffer, sizeof buffer,
                                "control.ini");
        return buffer;
    }
    // Reads the raw file instead of one key, so a password written under any section or key would
    // be found.
    std::string SettingsFileText() { return test::ReadWholeFile(directory_ + "/control.ini"); }
    // Dialog 2000 with the new password typed twice (and the old one, when given).
    int ChangePassword(const std::string& fresh, const std::string& old = "") {
        std::vector<DialogAction> script;
        // With no old password the script leaves that field alone; the dialog disables it while no
        // password is stored.
        if (!old.empty())
            script.push_back(TypeInto(DlgChangePassword, IdOldPassword, old));
        script.push_back(TypeInto(DlgChangePassword, IdNewPassword, fresh));
        script.push_back(TypeInto(DlgChangePassword, IdRetypePassword, fresh));
        script.push_back(PressKey(DlgChangePassword, VK_RETURN));
        // The actions join the end of the script. An Inspect queued before this call therefore
        // sees the dialog before anything is typed.
        ScriptDialogActions(script);
        return DialogBox(DlgChangePassword, HWND(), &DLGCHANGEPASSWORD);
    }
    // The prompt answered with the password typed and Enter.
    bool AskedAndAnswered(const std::string& typed) {
        // The third action closes the wrong-password notice. After a right password no notice
        // appears and the action stays pending, so callers clear the script before the next round.
        ScriptDialogActions({TypeInto(DlgGetPassword, IdPasswordEntry, typed),
                             PressKey(DlgGetPassword, VK_RETURN),
                             PressKey(DlgInvalidPassword, VK_RETURN)});
        return CheckSaverPassword(HWND());
    }

    std::string directory_;
    HeadlessBackend backend_;
};

TEST_F(PasswordDialogsTest, ThePasswordIsStoredOnlyAsAnArgon2idHashOfAtMostTwentyCharacters) {
    // Both variables start at values the test rejects, so it fails if the inspection never runs.
    bool oldFieldEnabled = true;
    int focus = 0;
    ScriptDialogActions({Inspect(DlgChangePassword, [&](HWND d) {
        oldFieldEnabled = IsWindowEnabled(GetDlgItem(d, IdOldPassword));
        focus = GetDlgCtrlID(GetFocus());
    })});
    // The 26 letters exceed the limit by six, so the dialog keeps only a to t.
    const std::string typed = "abcdefghijklmnopqrstuvwxyz";
    EXPECT_EQ(ChangePassword(typed), TRUE);
    EXPECT_FALSE(oldFieldEnabled) << "no password is set: there is no old one to give";
    EXPECT_EQ(focus, IdNewPassword);

    const std::string hash = StoredHashText();
    // rfind with position 0 can match only at the start, which makes this a prefix test. The
    // prefix pins the cost: 65536 KiB of memory, two passes, one lane.
    EXPECT_EQ(hash.rfind("$argon2id$v=19$m=65536,t=2,p=1$", 0), 0u) << hash;
    EXPECT_EQ(SettingsFileText().find("abcdef"), std::string::npos);
    // The 20-letter prefix matches and the full 26 letters do not. So the cut happens in the
    // dialog, and CheckPassword compares whatever it is given without shortening it.
    EXPECT_EQ(CheckPassword("abcdefghijklmnopqrst", hash), PasswordCheck::Match);
    EXPECT_EQ(CheckPassword(typed, hash), PasswordCheck::Mismatch);
    EXPECT_TRUE(backend_.Boxes().empty());
    EXPECT_EQ(DialogScriptMisses(), 0);
}

TEST_F(PasswordDialogsTest, ChangingThePasswordChecksTheOldOneAndTheRetyping) {
    ASSERT_EQ(ChangePassword("first"), TRUE);
    const std::string firstHash = StoredHashText();

    // The expected value is empty, so the start value must not be, or an inspection that never ran
    // would pass.
    std::string oldFieldAfterWrongOld = "unread";
    // One dialog stays open through three presses of OK. The wrong old password gives the first
    // box and empties the old field; "first" with the misspelt "secnod" gives the second box; the
    // last OK succeeds without the old password being typed again, so a mismatch leaves that field
    // filled.
    ScriptDialogActions({
        TypeInto(DlgChangePassword, IdOldPassword, "wrong"),
        TypeInto(DlgChangePassword, IdNewPassword, "second"),
        TypeInto(DlgChangePassword, IdRetypePassword, "second"),
        ClickOn(DlgChangePassword, IDOK),
        Inspect(DlgChangePassword,
                [&](HWND d) {
                    char text[64];
                    GetDlgItemText(d, IdOldPassword, text, sizeof text);
                    oldFieldAfterWrongOld = text;
                }),
        TypeInto(DlgChangePassword, IdOldPassword, "first"),
        TypeInto(DlgChangePassword, IdRetypePassword, "secnod"),
        ClickOn(DlgChangePassword, IDOK),
        TypeInto(DlgChangePassword, IdNewPassword, "second"),
        TypeInto(DlgChangePassword, IdRetypePassword, "second"),
        ClickOn(DlgChangePassword, IDOK),
    });
    EXPECT_EQ(DialogBox(DlgChangePassword, HWND(), &DLGCHANGEPASSWORD), TRUE);
    EXPECT_EQ(oldFieldAfterWrongOld, "");
    ASSERT_EQ(backend_.Boxes().size(), 2u);
    EXPECT_EQ(backend_.Boxes()[0].text, Text(StrOldPasswordWrong));
    EXPECT_EQ(backend_.Boxes()[1].text, Text(StrPasswordMismatch));
    for (const HeadlessBox& box : backend_.Boxes())
        EXPECT_EQ(box.caption, Text(StrChangePasswordCaption));
    EXPECT_EQ(CheckPassword("second", StoredHashText()), PasswordCheck::Match);

    // Cancel keeps what is stored.
    const std::string secondHash = StoredHashText();
    // The old password given here is right, so only the cancelling can explain why the hash stays
    // the same.
    ScriptDialogActions({TypeInto(DlgChangePassword, IdOldPassword, "second"),
                         TypeInto(DlgChangePassword, IdNewPassword, "third"),
                         PressKey(DlgChangePassword, VK_ESCAPE)});
    EXPECT_EQ(DialogBox(DlgChangePassword, HWND(), &DLGCHANGEPASSWORD), FALSE);
    EXPECT_EQ(StoredHashText(), secondHash);
    EXPECT_NE(secondHash, firstHash);
    EXPECT_EQ(DialogScriptMisses(), 0);
}

TEST_F(PasswordDialogsTest, ThePromptEndsTheSaverOnlyForTheRightPassword) {
    ASSERT_EQ(ChangePassword("right"), TRUE);
    Protect(true);
    ASSERT_TRUE(SaverPasswordRequired());

    // Clearing also empties the list of dialogs shown, which is why each DialogsShown check below
    // sees one round only.
    ClearDialogScript();
    EXPECT_FALSE(AskedAndAnswered("wrong"));
    EXPECT_EQ(DialogsShown(), (std::vector<int>{DlgGetPassword, DlgInvalidPassword}));

    ClearDialogScript();
    EXPECT_TRUE(AskedAndAnswered("right"));
    EXPECT_EQ(DialogsShown(), (std::vector<int>{DlgGetPassword}));
    // The one action left is the Enter meant for DlgInvalidPassword.
    EXPECT_EQ(PendingDialogActions(), 1) << "no wrong-password notice";

    ClearDialogScript();
    // The right password is already in the field when Cancel is clicked, so the button decides and
    // not the text.
    ScriptDialogActions(
        {TypeInto(DlgGetPassword, IdPasswordEntry, "right"), ClickOn(DlgGetPassword, IDCANCEL)});
    EXPECT_FALSE(CheckSaverPassword(HWND())) << "cancelled";
    EXPECT_EQ(DialogsShown(), (std::vector<int>{DlgGetPassword}));

    // The hash is still stored here; switching the flag off is enough to let the saver end without
    // a prompt.
    Protect(false);
    ClearDialogScript();
    EXPECT_TRUE(CheckSaverPassword(HWND())) << "protection off: nothing is asked";
    EXPECT_TRUE(DialogsShown().empty());
}

TEST_F(PasswordDialogsTest, AStoredHashThatCannotBeReadCountsAsNoPassword) {
    std::string real;
    ASSERT_TRUE(HashPassword("pw", &real));
    // Must equal the start of what HashPassword writes, because its length is used to cut off the
    // tail, which holds the salt and the hash.
    const std::string params = "$argon2id$v=19$m=65536,t=2,p=1$";
    const std::string tail = real.substr(params.size());
    // Cases built with the tail keep a genuine salt and hash, so only the changed part can make
    // them unreadable. The huge costs must be refused from their numbers, before any hashing:
    // 4000000000 KiB would be about 3.7 TiB.
    const struct {
        const char* name;
        std::string stored;
    } cases[] = {
        {"empty", ""},
        {"garbage", "hunter2"},
        {"another algorithm", "$argon2i$v=19$m=32768,t=4,p=1$" + tail},
        {"huge memory cost", "$argon2id$v=19$m=4000000000,t=2,p=1$" + tail},
        {"huge time cost", "$argon2id$v=19$m=65536,t=99999999,p=1$" + tail},
        {"overlong number", "$argon2id$v=19$m=000000000065536,t=2,p=1$" + tail},
        {"truncated", real.substr(0, real.size() - 30)},
        {"hash too short", params + tail.substr(0, tail.find('$')) + "$QUJD"},
        {"bad character", real.substr(0, real.size() - 1) + "!"},
    };
    // Protection stays on for the whole loop, so the missing prompt is due to the hash alone.
    Protect(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHashText(c.stored);
        ClearDialogScript();
        EXPECT_FALSE(IsReadablePasswordHash(c.stored));
        EXPECT_EQ(CheckPassword("pw", c.stored), PasswordCheck::Unreadable);
        EXPECT_FALSE(SaverPasswordRequired());
        // An unreadable hash lets the saver end at once, so a damaged settings file cannot lock
        // the user out.
        EXPECT_TRUE(CheckSaverPassword(HWND()));
        EXPECT_TRUE(DialogsShown().empty());
    }
    // The counter-check: with the same flag and a good hash a password is required, so the loop
    // did not pass merely because protection was off.
    StoreHashText(real);
    EXPECT_TRUE(SaverPasswordRequired()) << "and the real one is readable";
}

TEST_F(PasswordDialogsTest, HelpOpensTheHostsHelpFileAndLeavesTheDialogOpen) {
    ClearHelpRequests();
    ScriptDialogActions({ClickOn(DlgChangePassword, IdPasswordHelp),
                         Inspect(DlgChangePassword,
                                 [](HWND) {
                                     // ASSERT leaves only this lambda, but that is enough to keep
                                     // the indexing below from reading an empty list.
                                     ASSERT_EQ(HelpRequests().size(), 1u);
                                     EXPECT_EQ(HelpRequests()[0].file, Text(StrHostHelpFile));
                                     EXPECT_EQ(HelpRequests()[0].command, HELP_INDEX);
                                 }),
                         PressKey(DlgChangePassword, VK_ESCAPE)});
    EXPECT_EQ(DialogBox(DlgChangePassword, HWND(), &DLGCHANGEPASSWORD), FALSE);
    EXPECT_EQ(DialogScriptMisses(), 0);

    // The file is there, beside the program's own help, and every link leads somewhere.
    HelpDocument help;
    ASSERT_TRUE(LoadHelpFile(std::string(QB_TEST_DIR) + "/../resources/help/control.hlp", &help));
    for (const HelpTopic& topic : help.topics) {
        for (const HelpBlock& block : topic.blocks) {
            if (block.kind == HelpBlock::Kind::Link) {
                EXPECT_GE(FindHelpTopic(help, block.target), 0) << block.target;
            }
        }
    }
}

// The whole saver, headless: input asks for the password while the frames go on.
class ProtectedSaverTest : public PasswordDialogsTest {
  protected:
    // The base goes first, so the temporary directory and back end are in place before the saver's
    // state is reset and its settings are loaded.
    void SetUp() override {
        PasswordDialogsTest::SetUp();
        ResetSaverProcess();
        ResetScreenSaverHost();
        LoadSettingsSection();
        SetSaverEndCheck(&CheckSaverPassword);
    }
    // Undone in the opposite order: the saver's hook and state go first, while the back end and
    // directory still exist.
    void TearDown() override {
        SetSaverEndCheck(nullptr);
        ResetSaverProcess();
        ResetScreenSaverHost();
        PasswordDialogsTest::TearDown();
    }
};

TEST_F(ProtectedSaverTest, AWrongPasswordKeepsTheSaverDrawingAndTheRightOneEndsIt) {
    ASSERT_EQ(ChangePassword("right"), TRUE);
    Protect(true);
    // Drops the record of the change-password dialog, which would otherwise head the list compared
    // at the end.
    ClearDialogScript();

    const HWND saver = CreateAppWindow("WindowsScreenSaverClass", &SCREENSAVERPROC, 64, 48);
    ASSERT_TRUE(saver);
    ShowAppWindow(saver);
    // Each input opens one prompt: the key at 200 ms gets the wrong password, the click at 3000 ms
    // the right one.
    backend_.QueueInputAt(200, InputEvent{saver, WM_KEYDOWN, 'A', 0});
    backend_.QueueInputAt(3000, InputEvent{saver, WM_LBUTTONDOWN, 0, 0});

    int presentsBefore = 0, presentsDuring = 0;
    bool cursorShown = false, modal = false;
    // The first inspection notes the frame count and the second subtracts it after the 500 ms
    // wait. At one frame per 50 ms that makes 10. The lambdas write to locals by reference, which
    // holds because they run inside RunMessageLoop below.
    ScriptDialogActions({
        Inspect(DlgGetPassword, [&](HWND) { presentsBefore = backend_.PresentCount(); }),
        WaitMilliseconds(DlgGetPassword, 500),
        Inspect(DlgGetPassword,
                [&](HWND) {
                    presentsDuring = backend_.PresentCount() - presentsBefore;
                    cursorShown = backend_.CursorVisible();
                    // Shows that the counted frames were drawn from within the dialog's own loop,
                    // not after it had closed.
                    modal = InModalLoop();
                }),
        TypeInto(DlgGetPassword, IdPasswordEntry, "wrong"),
        PressKey(DlgGetPassword, VK_RETURN),
        PressKey(DlgInvalidPassword, VK_RETURN),
        TypeInto(DlgGetPassword, IdPasswordEntry, "right"),
        PressKey(DlgGetPassword, VK_RETURN),
    });
    EXPECT_EQ(RunMessageLoop(), 0);
    EXPECT_FALSE(IsWindow(saver));
    EXPECT_EQ(presentsDuring, 10) << "one frame per 50 ms tick behind the prompt";
    EXPECT_TRUE(cursorShown);
    EXPECT_TRUE(modal);
    // Had the first answer ended the saver, the loop would have returned soon after 700 ms, before
    // the click was due.
    EXPECT_GE(backend_.NowMilliseconds(), 3000u) << "the wrong password did not end it";
    EXPECT_EQ(DialogsShown(),
              (std::vector<int>{DlgGetPassword, DlgInvalidPassword, DlgGetPassword}));
    EXPECT_EQ(DialogScriptMisses(), 0);
    EXPECT_EQ(PendingDialogActions(), 0);
}

}  // namespace
}  // namespace qb
