/*
 * Holds the ten shared texts as rows of id and text, and copies the one asked for into the
 * caller's buffer, shortened to fit.
 */
#include "resources/strings.h"

#include <algorithm>
#include <cstring>

namespace qb {

const StringResource StringTable[StringCount] = {
    {StrPasswordKey, "PWProtected"},
    {StrSettingsFile, "control.ini"},
    {StrHostSection, "ScreenSaver"},
    {StrHostPasswordKey, "パスワード"},
    {StrPasswordMismatch,
     "新しいパスワードと再入力したパスワードが一致しません。\n\nもう一度入力してください。"},
    {StrChangePasswordCaption, "パスワード変更"},
    {StrOldPasswordWrong,
     "古いパスワードが正しくありません。\n\nスクリーンセーバーのパスワードを確認してから、"
     "もう一度やり直してください。"},
    {StrSettingsSection, "ScreenSaver.QUILLORBAN"},
    {StrHelpNoMemory,
     "ヘルプを起動するのに必要なメモリが足りません。\n\nいくつかの Windows "
     "アプリケーションを終了して、やり直してください。"},
    {StrHostHelpFile, "control.hlp"},
};

int LoadString(int id, char* buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    const char* text = "";
    for (const StringResource& entry : StringTable) {
        if (entry.id == id)
            text = entry.text;
    }
    // The check above guarantees size is at least 1, so the subtraction cannot wrap. A size of 8
    // cuts "control.ini" to the 7 bytes "control" and leaves one for the terminator.
    const size_t count = std::min(std::strlen(text), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text, count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

}  // namespace qb
