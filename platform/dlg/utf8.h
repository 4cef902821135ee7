// Small UTF-8 text helpers of the dialog service: texts are UTF-8 and are never cut inside a
// character. Malformed bytes count as one character each.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// Length in bytes of the UTF-8 sequence that starts with lead (1 for a stray byte).
int Utf8SequenceLength(unsigned char lead);
// Length in bytes of the character at byte i of text (1 for a malformed sequence).
size_t CharacterLength(const std::string& text, size_t i);
// The number of characters in text.
int CountCharacters(const std::string& text);
// The first count characters of text.
std::string TruncateCharacters(const std::string& text, int count);
// Copies at most size - 1 bytes of text, ending on a character boundary, and a NUL; returns
// the bytes copied. size must be at least 1.
int CopyText(const std::string& text, char* buffer, int size);
// The width of the character at byte i in dialog units as the dialogs' font draws it: 4 (one
// base unit) for half-width forms (ASCII, half-width katakana), 8 for every other character.
int CharacterDialogUnits(const std::string& text, size_t i);
// The lines of text between its "\n"s (a CR before one stays): "a\nb" and "a\n" give two
// lines, "" gives one empty line. The views point into text.
std::vector<std::string_view> SplitLines(std::string_view text);
// Compares with ASCII letters folded to lower case, like the old system's lstrcmpi on names.
int CompareNoCase(const std::string& a, const std::string& b);

}  // namespace qb
