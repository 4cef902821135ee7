#include "model/text_fields.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "base/numeric.h"

namespace qb {

std::FILE* OpenDataFile(const char* name) {
    std::error_code error;
    if (name == nullptr || !std::filesystem::is_regular_file(name, error))
        return nullptr;
    return std::fopen(name, "rb");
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
    if (start < 0 || length < 0 || static_cast<size_t>(start) >= line.size()) {
        dest[0] = '\0';
        return;
    }
    const std::string_view field =
        line.substr(static_cast<size_t>(start), static_cast<size_t>(length));
    std::memcpy(dest, field.data(), field.size());
    dest[field.size()] = '\0';
}

static bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int16_t FieldInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t value = 0;  // kept below 65536, so any number of digits is fine
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = (value * 10u + static_cast<uint32_t>(text[i] - '0')) & 0xFFFFu;
    if (negative)
        value = (0x10000u - value) & 0xFFFFu;
    return WrapInt16(value);
}

float FieldDecimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t begin = i;
    // The decimal magnitude (position of the first significant digit) decides between an
    // infinity and a zero when the value is beyond what a double holds.
    int64_t magnitude = 0;
    bool significant = false;
    int digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
        significant = significant || text[i] != '0';
        if (significant && magnitude < 1000000000)
            ++magnitude;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
            if (!significant && text[i] == '0' && magnitude > -1000000000)
                --magnitude;
            significant = significant || text[i] != '0';
        }
    }
    if (digits == 0)
        return 0.0f;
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
        for (; j < text.size() && IsDigit(text[j]); ++j)
            if (exponent < 1000000000)
                exponent = exponent * 10 + (text[j] - '0');
        if (j > exponentBegin) {
            end = j;
            magnitude += negativeExponent ? -exponent : exponent;
        }
    }
    double value = 0.0;
    const std::from_chars_result result =
        std::from_chars(text.data() + begin, text.data() + end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (result.ec != std::errc())
        value = 0.0;
    return ToFloat(negative ? -value : value);
}

}  // namespace qb
