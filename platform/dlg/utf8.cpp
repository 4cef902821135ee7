/*
 * Walks, measures, cuts and compares UTF-8 text held in plain strings. Counting, truncating,
 * copying and width all step by CharacterLength, so they agree on where a character ends,
 * malformed bytes included. Splitting and comparing work on bytes, which needs no decoding because
 * ASCII bytes do not occur inside a multi-byte sequence.
 */
#include "platform/dlg/utf8.h"

#include <algorithm>
#include <cstring>

namespace qb {

int Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    // What reaches this test is E0 to EF or F5 to FF; the latter start no valid sequence.
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    // 80 to BF are continuation bytes, and C0 and C1 could only begin overlong forms, so these
    // count as single bytes.
    if (lead >= 0xC2)
        return 2;
    return 1;
}

// The sequence length when its continuation bytes are there, else 1, so malformed text still
// advances one byte at a time.
size_t CharacterLength(const std::string& text, size_t i) {
    const size_t n = static_cast<size_t>(Utf8SequenceLength(static_cast<unsigned char>(text[i])));
    // Tested before the continuation bytes are read. A three-byte lead with one byte after it at
    // the end of text gives 1.
    if (i + n > text.size())
        return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 1;
    return n;
}

int CountCharacters(const std::string& text) {
    int count = 0;
    for (size_t i = 0; i < text.size(); i += CharacterLength(text, i))
        ++count;
    return count;
}

std::string TruncateCharacters(const std::string& text, int count) {
    size_t i = 0;
    for (int k = 0; k < count && i < text.size(); ++k)
        i += CharacterLength(text, i);
    return text.substr(0, i);
}

int CopyText(const std::string& text, char* buffer, int size) {
    // A size of 4 leaves room for 3 bytes: of "aあ" just the "a" is copied, since "あ" would end at
    // byte 4.
    const size_t room = static_cast<size_t>(std::max(size, 1) - 1);
    size_t end = 0;
    while (end < text.size()) {
        const size_t next = end + CharacterLength(text, end);
        if (next > room)
            break;
        end = next;
    }
    std::memcpy(buffer, text.data(), end);
    buffer[end] = '\0';
    return static_cast<int>(end);
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // After a final "\n" start equals the size, and substr gives the empty last line.
    lines.push_back(text.substr(start));
    return lines;
}

int CharacterDialogUnits(const std::string& text, size_t i) {
    const size_t n = CharacterLength(text, i);
    if (n == 1)
        return 4;
    if (n == 3 && static_cast<unsigned char>(text[i]) == 0xEF) {
        const unsigned char b1 = static_cast<unsigned char>(text[i + 1]);
        const unsigned char b2 = static_cast<unsigned char>(text[i + 2]);
        // The lead EF supplies the F000. Bytes EF BD B1 give F000 + F40 + 31 = FF71, a half-width
        // katakana, so 4.
        const unsigned code = 0xF000u | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
        if (code >= 0xFF61 && code <= 0xFF9F)
            return 4;
    }
    return 8;
}

int CompareNoCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return x < y ? -1 : 1;
    }
    // All shared bytes matched, so the shorter text sorts first: "ab" before "ABC".
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace qb
