/*
 * Supplies the steps that the fixed-column readers chain together: a line from an opened file, a
 * field cut out of it, a number made from the field. Malformed numbers are not reported; a field
 * without digits gives 0, so a reader cannot tell it from a written zero. The line view points
 * into the caller's buffer and holds only until the next read into it.
 */
#include "model/text_fields.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

#include "base/numeric.h"
#include "base/text_numbers.h"

namespace qb {

std::FILE* OpenDataFile(const char* name, size_t size) {
    if (name == nullptr)
        return nullptr;
    const std::string path(name, strnlen(name, size));
    // With an error_code a failed file query does not throw; it just counts as not a regular file.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return nullptr;
    return std::fopen(path.c_str(), "rb");
}

LineStatus ReadTextLine(std::FILE* file, char (&buffer)[LineBufferSize], std::string_view* line) {
    if (std::fgets(buffer, LineBufferSize, file) == nullptr) {
        *line = {};
        return std::ferror(file) ? LineStatus::Error : LineStatus::End;
    }
    *line = std::string_view(buffer, std::strlen(buffer));
    return LineStatus::Read;
}

void CutField(char* dest, std::string_view line, int start, int length) {
    // Tested before substr, which throws when start lies beyond the end. A length running past the
    // end is cut by substr itself.
    if (start < 0 || length < 0 || static_cast<size_t>(start) >= line.size()) {
        dest[0] = '\0';
        return;
    }
    const std::string_view field =
        line.substr(static_cast<size_t>(start), static_cast<size_t>(length));
    std::memcpy(dest, field.data(), field.size());
    dest[field.size()] = '\0';
}

int16_t FieldInteger(std::string_view text) {
    // Modulo 2^32 keeps the low 16 bits right, so any number of digits is fine.
    return WrapInt16(ParseSignedPrefix(text).value);
}

float FieldDecimal(std::string_view text) {
    bool negative = false;
    size_t i = SkipSpaceAndSign(text, &negative);
    const size_t begin = i;
    // The decimal magnitude (position of the first significant digit) decides between an
    // infinity and a zero when the value is beyond what a double holds.
    int64_t magnitude = 0;
    bool significant = false;
    int digits = 0;
    // Leading zeros do not count: "123.4" ends with magnitude 3 and "0.05" with -1.
    for (; i < text.size() && IsDecimalDigit(text[i]); ++i, ++digits) {
        significant = significant || text[i] != '0';
        if (significant && magnitude < 1000000000)
            ++magnitude;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && IsDecimalDigit(text[i]); ++i, ++digits) {
            if (!significant && text[i] == '0' && magnitude > -1000000000)
                --magnitude;
            significant = significant || text[i] != '0';
        }
    }
    // This also turns away "inf" and "nan", which from_chars would otherwise accept.
    if (digits == 0)
        return 0.0f;
    // An e without digits after it stays outside the number, so "1e+" converts as 1.
    size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        int64_t exponent = 0;
        const size_t exponentBegin = j;
        // The exponent stops growing once it reaches 1000000000, so a long run of digits cannot
        // overflow it.
        for (; j < text.size() && IsDecimalDigit(text[j]); ++j)
            if (exponent < 1000000000)
                exponent = exponent * 10 + (text[j] - '0');
        if (j > exponentBegin) {
            end = j;
            magnitude += negativeExponent ? -exponent : exponent;
        }
    }
    double value = 0.0;
    // from_chars takes neither blanks nor a plus sign, so the range starts after them and the sign
    // is applied at the end. For "1e400" the magnitude is 1 + 400, hence an infinity; for "1e-400"
    // it is -399, hence zero.
    const std::from_chars_result result =
        std::from_chars(text.data() + begin, text.data() + end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (result.ec != std::errc())
        value = 0.0;
    return ToFloat(negative ? -value : value);
}

}  // namespace qb
