// The number a text begins with, as the program's readers of settings and data files need it,
// with a defined result for every input (any length of digits, any bytes, embedded NULs).
//
//   ParseUnsignedPrefix(text)  skips spaces and tabs, then reads decimal digits; the value is
//                              taken modulo 2^32, so a hundred digits wrap instead of overflowing.
//                              No sign is accepted: "-5" has no digit and gives 0.
//   ParseSignedPrefix(text)    the same with an optional + or - right before the digits ("- 5"
//                              reads none); a '-' negates the value modulo 2^32 ("-1" gives
//                              0xFFFFFFFF), so its low 16 bits are the number modulo 65536.
//   ParseHexPrefix(text)       the C library's strtoul(text, 16) on a 32-bit unsigned long:
//                              skips white space (space, \t \n \v \f \r), takes an optional + or
//                              -, an optional 0x or 0X, then hexadecimal digits of either case.
//                              A value beyond 32 bits saturates to 0xFFFFFFFF; a '-' negates the
//                              value modulo 2^32 ("-1" gives 0xFFFFFFFF).
//
// Each reports digits, the number of digits read (after the 0x prefix for hex; "0x" alone or
// "0xg" reads none), so a caller can keep its default when the text holds no number, and
// length, the bytes consumed up to the first character that is not part of the number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qb {

struct PrefixNumber {
    uint32_t value = 0;
    int digits = 0;     // digits read; 0 means the text holds no number (value 0)
    size_t length = 0;  // bytes consumed, blanks, sign and prefix included
};

// The blanks a profile value or a number's text may begin with: space and tab.
constexpr bool IsProfileBlank(char c) {
    return c == ' ' || c == '\t';
}

// White space as the C library's isspace sees it in the "C" locale.
constexpr bool IsCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A decimal digit, 0 to 9.
constexpr bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// 0 to 15 for a hexadecimal digit of either case, -1 for any other character.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The decimal digits from text[i] on, modulo 2^32; no number (all 0) when there is none.
constexpr PrefixNumber ReadDecimalDigits(std::string_view text, size_t i) {
    PrefixNumber result;
    uint32_t value = 0;
    for (; i < text.size() && IsDecimalDigit(text[i]); ++i) {
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');  // unsigned: wraps
        ++result.digits;
    }
    if (result.digits > 0) {
        result.value = value;
        result.length = i;
    }
    return result;
}

// The position after the leading spaces and tabs.
constexpr size_t SkipProfileBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsProfileBlank(text[i]))
        ++i;
    return i;
}

// Decimal digits after spaces and tabs, modulo 2^32.
constexpr PrefixNumber ParseUnsignedPrefix(std::string_view text) {
    return ReadDecimalDigits(text, SkipProfileBlanks(text));
}

// Decimal digits after spaces, tabs and an optional sign, modulo 2^32; see the file comment.
constexpr PrefixNumber ParseSignedPrefix(std::string_view text) {
    size_t i = SkipProfileBlanks(text);
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    PrefixNumber result = ReadDecimalDigits(text, i);
    if (negative)
        result.value = 0u - result.value;  // unsigned: wraps
    return result;
}

// The position after leading white space (IsCSpace) and an optional + or -, as the C
// library's number conversions skip them; *negative tells whether the sign was '-'.
constexpr size_t SkipSpaceAndSign(std::string_view text, bool* negative) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    *negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    return i;
}

// Hexadecimal as strtoul(text, 16) with 32-bit results; see the file comment.
constexpr PrefixNumber ParseHexPrefix(std::string_view text) {
    PrefixNumber result;
    bool negative = false;
    size_t i = SkipSpaceAndSign(text, &negative);
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    uint64_t value = 0;
    while (i < text.size() && HexDigitValue(text[i]) >= 0) {
        if (value <= 0xFFFFFFFFu)  // once beyond 32 bits it stays saturated
            value = value * 16u + static_cast<uint64_t>(HexDigitValue(text[i]));
        ++result.digits;
        ++i;
    }
    if (result.digits == 0)
        return result;
    result.length = i;
    if (value > 0xFFFFFFFFu)
        result.value = 0xFFFFFFFFu;
    else
        result.value = negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(value))
                                : static_cast<uint32_t>(value);
    return result;
}

}  // namespace qb
