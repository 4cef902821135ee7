// The program's dialog templates are sound data: every control inside its dialog, ids and
// mnemonics unique within a dialog, and the controls the procedures address are there.
#include "resources/dialogs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/dlg/dialog_view.h"
#include "platform/dlg/password_dialogs.h"

namespace qb {
namespace {

TEST(DialogTemplatesTest, EveryControlFitsAndIsUniquelyAddressed) {
    for (const DialogTemplate& t : DialogTemplates) {
        SCOPED_TRACE(t.id);
        std::set<int> ids;
        std::set<char> mnemonics;
        for (int i = 0; i < t.itemCount; ++i) {
            const DialogItemTemplate& c = t.items[i];
            SCOPED_TRACE(c.text);
            EXPECT_GE(c.x, 0);
            EXPECT_GE(c.y, 0);
            EXPECT_LE(c.x + c.cx, t.cx);
            // A drop-down list's height is that of its open list, which may hang below.
            const int shownHeight = c.kind == ControlKind::DropDownList ? 12 : c.cy;
            EXPECT_LE(c.y + shownHeight, t.cy);
            if (c.id != IDC_STATIC) {
                EXPECT_TRUE(ids.insert(c.id).second) << "id " << c.id << " twice";
            }
            int at = -1;
            const std::string shown = StripMnemonic(c.text, &at);
            if (at >= 0 && !(c.style & SS_NOPREFIX)) {
                const char letter = static_cast<char>(toupper(shown[at]));
                EXPECT_TRUE(mnemonics.insert(letter).second) << "mnemonic " << letter << " twice";
            }
        }
    }
}

TEST(DialogTemplatesTest, TheControlsTheProceduresUseAreThere) {
    InstallDialogTemplates();
    const struct {
        int dialog;
        std::set<int> ids;
    } expected[] = {
        {DlgReadFile, {200, 201, 202, 203, 204, IDOK, IDCANCEL}},
        {DlgChangePassword,
         {IdOldPassword, IdNewPassword, IdRetypePassword, IDOK, IDCANCEL, IdPasswordHelp}},
        {DlgGetPassword, {IdPasswordEntry, IdPasswordIcon, IDOK, IDCANCEL}},
        {DlgInvalidPassword, {IDOK}},
        {DlgConfigure, {1,   2,   120, 125, 126, 150, 151, 152, 153, 154, 155, 156, 160,
                        161, 162, 163, 164, 165, 166, 170, 171, 172, 180, 181, 182, 183}},
    };
    for (const auto& e : expected) {
        const DialogTemplate* t = FindDialogTemplate(e.dialog);
        ASSERT_NE(t, nullptr) << e.dialog;
        std::set<int> ids;
        for (int i = 0; i < t->itemCount; ++i)
            if (t->items[i].id != IDC_STATIC)
                ids.insert(t->items[i].id);
        EXPECT_EQ(ids, e.ids) << e.dialog;
    }
    // Radio button 149 + mode; the button of mode 7 stands third on screen.
    const DialogTemplate* configure = FindDialogTemplate(DlgConfigure);
    int radios[7], n = 0;
    for (int i = 0; i < configure->itemCount && n < 7; ++i)
        if (configure->items[i].kind == ControlKind::AutoRadioButton)
            radios[n++] = configure->items[i].id;
    ASSERT_EQ(n, 7);
    EXPECT_EQ(radios[2], 156);
    ResetDialogService();
}

}  // namespace
}  // namespace qb
