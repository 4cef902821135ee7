/*
 * Describes the program's dialogs as constant tables and passes them to the dialog service. Each
 * control is a row of id, kind, text, position, size and extra style bits, and each dialog is a
 * row of DialogTemplates that points to its control array. Row order matters: the Tab key follows
 * it, and a label's mnemonic moves the focus to the next control that can take it, so a label has
 * to stay directly before its field. InstallDialogTemplates has to run before a dialog is opened
 * by id.
 */
#include "resources/dialogs.h"

#include "platform/dlg/password_dialogs.h"

namespace qb {

namespace {

using K = ControlKind;

// Shared by the five dialogs; Read File alone adds WS_VISIBLE in its DialogTemplates row.
constexpr uint32_t kDialogStyle = WS_POPUP | DS_MODALFRAME | WS_CAPTION | WS_SYSMENU;
// The seven display-mode radio buttons share one tab stop, on the first. Its WS_GROUP opens the
// set and the WS_GROUP on the next group box closes it, so choosing one button clears just the
// others of that set.
constexpr uint32_t kTab = WS_TABSTOP;
// ES_PASSWORD shows a mask character for each one typed, and ES_AUTOHSCROLL lets the entry grow
// past the visible width; without it typing would stop at the edge of the field.
constexpr uint32_t kPasswordEdit = WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL;
// The style does not restrict typing to digits, so a minus sign is accepted too.
constexpr uint32_t kNumberEdit = WS_TABSTOP | ES_AUTOHSCROLL;

// Read File: the program's own file chooser.
constexpr DialogItemTemplate kReadFile[] = {
    {IDC_STATIC, K::Text, "&File Name", 9, 2, 54, 9, 0},
    {200, K::SimpleComboBox, "", 8, 12, 65, 75, kTab | CBS_SORT},
    {IDC_STATIC, K::Text, "&Directory Name", 85, 4, 54, 9, 0},
    {201, K::ListBox, "", 88, 31, 65, 53, kTab | LBS_SORT | LBS_NOTIFY},
    {IDC_STATIC, K::Text, "File &Type", 7, 84, 36, 9, 0},
    {202, K::DropDownList, "", 7, 94, 78, 40, kTab | CBS_SORT},
    {IDC_STATIC, K::Text, "Dri&ve Name", 88, 84, 42, 9, 0},
    {203, K::DropDownList, "", 89, 94, 35, 66, kTab | CBS_SORT},
    {204, K::Text, "", 86, 14, 71, 9, SS_NOPREFIX},
    {IDOK, K::DefPushButton, "&OK", 131, 85, 34, 14, kTab},
    {IDCANCEL, K::PushButton, "&Cancel", 131, 101, 34, 14, kTab},
};

// Change password: old, new and retyped password.
constexpr DialogItemTemplate kChangePassword[] = {
    {IDC_STATIC, K::Text, "古いパスワード(&O):", 8, 9, 84, 8, 0},
    {IdOldPassword, K::Edit, "", 94, 7, 80, 12, kPasswordEdit},
    {IDC_STATIC, K::Text, "新しいパスワード(&N):", 8, 26, 84, 8, 0},
    {IdNewPassword, K::Edit, "", 94, 24, 80, 12, kPasswordEdit},
    {IDC_STATIC, K::Text, "パスワードの確認(&C):", 8, 43, 84, 8, 0},
    {IdRetypePassword, K::Edit, "", 94, 41, 80, 12, kPasswordEdit},
    {IDOK, K::DefPushButton, "OK", 182, 6, 50, 14, kTab},
    {IDCANCEL, K::PushButton, "ｷｬﾝｾﾙ", 182, 23, 50, 14, kTab},
    {IdPasswordHelp, K::PushButton, "ﾍﾙﾌﾟ(&H)", 182, 40, 50, 14, kTab},
};

// The prompt before the saver ends.
constexpr DialogItemTemplate kGetPassword[] = {
    {IdPasswordIcon, K::Icon, "password", 8, 8, 20, 20, 0},
    {IDC_STATIC, K::Text, "パスワードを入力してください。", 36, 8, 146, 8, 0},
    {IDC_STATIC, K::Text, "パスワード(&P):", 36, 24, 56, 8, 0},
    {IdPasswordEntry, K::Edit, "", 94, 22, 88, 12, kPasswordEdit},
    {IDOK, K::DefPushButton, "OK", 42, 42, 50, 14, kTab},
    {IDCANCEL, K::PushButton, "ｷｬﾝｾﾙ", 98, 42, 50, 14, kTab},
};

// Wrong password.
constexpr DialogItemTemplate kInvalidPassword[] = {
    {IDC_STATIC, K::Icon, "exclamation", 8, 8, 20, 20, 0},
    {IDC_STATIC, K::Text, "パスワードが正しくありません。", 36, 14, 126, 8, 0},
    {IDOK, K::DefPushButton, "OK", 60, 32, 50, 14, kTab},
};

// The configuration dialog, every control at its place, in the order of its table.
constexpr DialogItemTemplate kConfigure[] = {
    {IDOK, K::DefPushButton, "OK", 157, 99, 50, 14, kTab},
    {IDCANCEL, K::PushButton, "ｷｬﾝｾﾙ", 157, 114, 50, 14, kTab},
    {120, K::PushButton, "ﾍﾙﾌﾟ(&H)", 157, 129, 50, 14, kTab},
    {IDC_STATIC, K::GroupBox, "パスワードの設定", 5, 98, 145, 44, 0},
    {125, K::CheckBox, "パスワードによるプロテクト(&P)", 17, 110, 128, 8, kTab},
    {126, K::PushButton, "ﾊﾟｽﾜｰﾄﾞの設定(&S)...", 55, 123, 82, 14, kTab},
    {IDC_STATIC, K::GroupBox, "表示モード", 5, 0, 57, 95, 0},
    {150, K::AutoRadioButton, "白黒線画", 10, 10, 50, 10, kTab | WS_GROUP},
    {151, K::AutoRadioButton, "ｶﾗｰ線画", 10, 22, 50, 10, 0},
    {156, K::AutoRadioButton, "ｶﾗｰ棒画", 10, 34, 50, 10, 0},
    {152, K::AutoRadioButton, "棒球", 10, 46, 50, 10, 0},
    {153, K::AutoRadioButton, "棒球 II", 10, 58, 50, 10, 0},
    {154, K::AutoRadioButton, "棒球 III", 10, 70, 50, 10, 0},
    {155, K::AutoRadioButton, "空間充填", 10, 82, 50, 10, 0},
    {IDC_STATIC, K::GroupBox, "回転モード", 68, 0, 72, 58, WS_GROUP},
    {160, K::CheckBox, "Ｘ軸", 73, 11, 32, 10, kTab},
    {161, K::CheckBox, "Ｙ軸", 73, 22, 32, 10, kTab},
    {162, K::CheckBox, "Ｚ軸", 73, 33, 32, 10, kTab},
    {163, K::CheckBox, "おまかせ", 73, 44, 48, 10, kTab},
    {164, K::Edit, "", 115, 10, 18, 11, kNumberEdit},
    {165, K::Edit, "", 115, 21, 18, 11, kNumberEdit},
    {166, K::Edit, "", 115, 32, 18, 11, kNumberEdit},
    {IDC_STATIC, K::GroupBox, "分子データ", 67, 59, 69, 36, 0},
    {180, K::CheckBox, "ファイル読込", 73, 69, 62, 10, kTab},
    {181, K::PushButton, "選択", 90, 80, 28, 13, kTab},
    {IDC_STATIC, K::GroupBox, "設定", 145, 0, 66, 36, 0},
    {IDC_STATIC, K::Text, "結合線", 151, 12, 30, 9, 0},
    {IDC_STATIC, K::Text, "球面", 151, 23, 30, 9, 0},
    {170, K::Edit, "", 187, 10, 18, 11, kNumberEdit},
    {171, K::Edit, "", 187, 22, 18, 11, kNumberEdit},
    {IDC_STATIC, K::GroupBox, "背景", 145, 36, 66, 21, 0},
    {172, K::CheckBox, "反転", 153, 46, 39, 10, kTab},
    {IDC_STATIC, K::GroupBox, "原子データ", 142, 59, 69, 36, 0},
    {182, K::CheckBox, "ファイル読込", 145, 69, 62, 10, kTab},
    {183, K::PushButton, "選択", 162, 80, 28, 13, kTab},
};

// Taking the array by reference lets the compiler deduce its length, 11 for kReadFile, so a row
// can be added without changing a count. A plain pointer does not compile here.
template <size_t N>
constexpr int CountOf(const DialogItemTemplate (&)[N]) {
    return static_cast<int>(N);
}

}  // namespace

// Each row gives id, caption, width, height, style, controls and their count. The size has to hold
// the controls: in the configuration dialog the help button ends at 129 + 14 = 143 of 145. A
// drop-down list may reach further, as its height includes the opened list: 94 + 40 = 134 in the
// 120-unit Read File dialog. A new dialog also needs DialogTemplateCount raised.
const DialogTemplate DialogTemplates[DialogTemplateCount] = {
    {DlgReadFile, "Read File", 167, 120, kDialogStyle | WS_VISIBLE, kReadFile, CountOf(kReadFile)},
    {DlgChangePassword, "パスワード変更", 240, 60, kDialogStyle, kChangePassword,
     CountOf(kChangePassword)},
    {DlgGetPassword, "QUILLORBAN", 190, 62, kDialogStyle, kGetPassword, CountOf(kGetPassword)},
    {DlgInvalidPassword, "QUILLORBAN", 170, 52, kDialogStyle, kInvalidPassword,
     CountOf(kInvalidPassword)},
    {DlgConfigure, "QUILLORBAN の設定", 215, 145, kDialogStyle, kConfigure, CountOf(kConfigure)},
};

// The table and its control arrays have static storage, so pointers to them stay valid for the
// whole run.
void InstallDialogTemplates() {
    SetDialogTemplates(DialogTemplates, DialogTemplateCount);
}

}  // namespace qb
