// DialogMessageBox: a message box laid out as a dialog template at run time, so a back end
// that shows dialogs shows message boxes with the same view, keyboard and modal loop.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/dlg/dialog.h"
#include "platform/dlg/utf8.h"

namespace qb {

namespace {

constexpr int kMaxLineUnits = 240;  // lines wrap beyond this width in dialog units
constexpr int kLineUnits = 9;       // height of a line of text
constexpr int kButtonWidth = 50, kButtonHeight = 14, kButtonGap = 6;
constexpr int kMargin = 10;
constexpr int kIconSize = 20;
// What the old system showed for a box without a caption.
constexpr const char* kDefaultCaption = "エラー";

// Splits text at "\n" and wraps each line at kMaxLineUnits, at a blank where there is one.
std::vector<std::string> WrapLines(const std::string& text, int* widest) {
    std::vector<std::string> lines;
    *widest = 0;
    for (const std::string_view part : SplitLines(text)) {
        std::string line(part);
        while (true) {
            int units = 0;
            size_t i = 0, lastBlank = std::string::npos;
            while (i < line.size()) {
                const size_t n = CharacterLength(line, i);
                const int w = CharacterDialogUnits(line, i);
                if (units + w > kMaxLineUnits)
                    break;
                if (line[i] == ' ')
                    lastBlank = i;
                units += w;
                i += n;
            }
            if (i >= line.size()) {
                *widest = std::max(*widest, units);
                lines.push_back(line);
                break;
            }
            const size_t cut = (lastBlank != std::string::npos && lastBlank > 0) ? lastBlank : i;
            lines.push_back(line.substr(0, cut));
            *widest = std::max(*widest, kMaxLineUnits);
            line = line.substr(cut < line.size() && line[cut] == ' ' ? cut + 1 : cut);
        }
    }
    return lines;
}

BOOL MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message != WM_COMMAND)
        return FALSE;
    const int id = GET_WM_COMMAND_ID(wParam);
    if (id == IDOK || id == IDCANCEL) {
        // Without a Cancel button, Escape and the close box answer OK, the only answer.
        EndDialog(dialog, (id == IDCANCEL && GetDlgItem(dialog, IDCANCEL)) ? IDCANCEL : IDOK);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int DialogMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    int widest = 0;
    const std::vector<std::string> lines = WrapLines(text ? text : "", &widest);
    std::string body;
    for (size_t i = 0; i < lines.size(); ++i)
        body += (i ? "\n" : "") + lines[i];

    const bool icon = (type & 0xF0u) != 0;
    const bool cancel = (type & 0x0Fu) == MB_OKCANCEL;
    const int textX = icon ? kMargin + kIconSize + 8 : kMargin;
    const int textHeight = static_cast<int>(lines.size()) * kLineUnits;
    const int contentBottom = kMargin + std::max(textHeight, icon ? kIconSize : 0);
    const int buttons = cancel ? 2 : 1;
    const int buttonsWidth = buttons * kButtonWidth + (buttons - 1) * kButtonGap;
    const int width = std::max(textX + widest + 4 + kMargin, buttonsWidth + 2 * kMargin);
    const int buttonY = contentBottom + 8;
    const int buttonX = (width - buttonsWidth) / 2;

    std::vector<DialogItemTemplate> items;
    if (icon)
        items.push_back({IDC_STATIC, ControlKind::Icon, "exclamation", kMargin, kMargin, kIconSize,
                         kIconSize, 0});
    items.push_back({IDC_STATIC, ControlKind::Text, body.c_str(), textX, kMargin, widest + 4,
                     textHeight, SS_NOPREFIX});
    items.push_back({IDOK, ControlKind::DefPushButton, "OK", buttonX, buttonY, kButtonWidth,
                     kButtonHeight, WS_TABSTOP | WS_GROUP});
    if (cancel)
        items.push_back({IDCANCEL, ControlKind::PushButton, "ｷｬﾝｾﾙ",
                         buttonX + kButtonWidth + kButtonGap, buttonY, kButtonWidth, kButtonHeight,
                         WS_TABSTOP});
    const DialogTemplate box{0,
                             caption ? caption : kDefaultCaption,
                             width,
                             buttonY + kButtonHeight + 7,
                             WS_POPUP | DS_MODALFRAME | WS_CAPTION | WS_SYSMENU,
                             items.data(),
                             static_cast<int>(items.size())};
    const int answer = DialogBoxIndirect(&box, owner, MessageBoxProc);
    return answer == IDCANCEL ? IDCANCEL : IDOK;
}

}  // namespace qb
