// Cutting fields and converting them, and the line reader's pieces, NULs and line ends.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "model/text_fields.h"
#include "tests/model/model_fixture.h"

namespace qb::test {
namespace {

// Start counts from 0 here, unlike the 1-based columns of the PDB format. A length of 64 or more
// would not leave room for the terminator in dest.
std::string Cut(std::string_view line, int start, int length) {
    char dest[64];
    // The filler makes a missing terminator visible: without one, the returned text would run on
    // into the # signs.
    std::memset(dest, '#', sizeof dest);
    CutField(dest, line, start, length);
    return dest;
}

// The sample line has 14 characters, so index 13 is its last one and 14 is already its end. A
// field that starts at or behind the end is empty, and one that crosses it is shortened.
TEST(CutField, CopiesInsideTheLineAndStopsAtItsEnd) {
    struct Case {
        std::string_view line;
        int start, length;
        const char* expected;
    } cases[] = {
        {"ATOM      1  C", 0, 6, "ATOM  "},
        {"ATOM      1  C", 12, 2, " C"},
        {"ATOM      1  C", 13, 2, "C"},          // stops at the end of the line
        {"ATOM      1  C", 14, 2, ""},           // start at the end: empty
        {"ATOM      1  C", 200, 2, ""},          // far beyond: empty
        {"ATOM      1  C\n", 13, 2, "C\n"},      // the line end belongs to the line
        {"ATOM      1  C\r\n", 13, 3, "C\r\n"},  // and so does a CR
        {"", 0, 6, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cut(c.line, c.start, c.length), c.expected) << c.line << " @" << c.start;
}

// Spaces and tabs are skipped but a line end is not, so "\n5" gives 0. The sign must touch the
// digits, and the first other character ends the number. Wrapping follows 16 bits: 32768 becomes
// -32768, and -32769 + 65536 = 32767.
TEST(FieldInteger, SkipsBlanksTakesSignAndWrapsModulo65536) {
    struct Case {
        const char* text;
        int16_t expected;
    } cases[] = {
        {"   42", 42},     {"\t-7", -7},
        {"+5", 5},         {"", 0},
        {"abc", 0},        {"12ab", 12},
        {"- 5", 0},        {"\n5", 0},
        {"32767", 32767},  {"32768", -32768},
        {"65536", 0},      {"99999", 34463 - 65536},
        {"-32769", 32767}, {"-65537", -1},
        {"007", 7},        {"99999999999999999999", -1},  // 10^20 - 1 = 65535 modulo 65536
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldInteger(c.text), c.expected) << '"' << c.text << '"';
}

// The text becomes a double first and then a float, and the last case shows the difference: it
// lies just above 1 + 2^-24, so a direct conversion would round up, but the double is exactly the
// midpoint and the tie goes to 1. A maintainer who parses straight to float would break it.
TEST(FieldDecimal, LongestDecimalPrefixInDoubleThenFloat) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* text;
        float expected;
    } cases[] = {
        {"  12.500", 12.5f},
        {"  -0.074", static_cast<float>(-0.074)},
        {"\t60\t10", 60.0f},
        {"+1.5e+2x", 150.0f},
        {"1e3", 1000.0f},
        {"1e", 1.0f},  // an exponent without digits is not part of the number
        {"1e+", 1.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {".", 0.0f},
        {"-", 0.0f},
        {"", 0.0f},
        {"   x1.0", 0.0f},
        {"nan", 0.0f},  // no NaN, infinity or hexadecimal forms
        {"inf", 0.0f},
        {"-INF", 0.0f},
        {"0x1p3", 0.0f},
        {"1e39", inf},  // beyond the float range
        {"-1e39", -inf},
        {"1e400", inf},  // beyond the double range
        {"-1e99999999999", -inf},
        {"1e-400", 0.0f},
        {"1e-99999999999", 0.0f},
        {"1.0000000596046448", 1.0f},  // via the double 1 + 2^-24, a tie to even
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldDecimal(c.text), c.expected) << '"' << c.text << '"';
    // Needs its own check because -0.0 equals 0.0 in the comparison above: the sign must survive
    // even when the value vanishes.
    EXPECT_TRUE(std::signbit(FieldDecimal("-1e-400")));

    // These reach the same limits without an exponent, 10^400 and 10^-401, with texts far longer
    // than a PDB field.
    const std::string huge = "1" + std::string(400, '0');
    const std::string tiny = "0." + std::string(400, '0') + "1";
    EXPECT_EQ(FieldDecimal(huge), inf);
    EXPECT_EQ(FieldDecimal(tiny), 0.0f);
}

class LineReaderTest : public ModelTest {
  protected:
    // Collects the pieces until the reader reports something other than Read; that final status
    // goes to last if the caller wants it. If the file does not open, the list is empty and last
    // is not written.
    std::vector<std::string> ReadAll(std::string_view bytes, LineStatus* last = nullptr) {
        std::FILE* file = OpenDataFile(WriteFile("lines.txt", bytes).c_str());
        EXPECT_NE(file, nullptr);
        std::vector<std::string> lines;
        if (file == nullptr)
            return lines;
        char buffer[LineBufferSize];
        std::string_view line;
        LineStatus status;
        // Each piece is copied into a string because the buffer is used again for the next one.
        while ((status = ReadTextLine(file, buffer, &line)) == LineStatus::Read)
            lines.emplace_back(line);
        std::fclose(file);
        if (last != nullptr)
            *last = status;
        return lines;
    }
};

// The 300 A's split into 254 and 46, and the line end stays with the second piece. The 254 B's
// fill a piece completely, so their line end arrives as a piece of its own.
TEST_F(LineReaderTest, LongLinesComeInPiecesOf254WithTheirLineEnds) {
    const std::string bytes =
        std::string(300, 'A') + "\n" + std::string(254, 'B') + "\n" + "x\r\n" + "last";
    LineStatus last;
    const std::vector<std::string> lines = ReadAll(bytes, &last);
    const std::vector<std::string> expected = {std::string(254, 'A'),
                                               std::string(46, 'A') + "\n",
                                               std::string(254, 'B'),
                                               "\n",
                                               "x\r\n",
                                               "last"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(last, LineStatus::End);
}

// The limit of 254 counts the bytes read, not the text kept. In the last line, 10 x's, the NUL and
// 243 y's fill one piece, whose text is just the x's; 300 - 243 = 57 y's are left for the next. An
// empty text in the middle is not the end of the file.
TEST_F(LineReaderTest, NulEndsTheTextOfItsPiece) {
    using namespace std::string_literals;
    const std::string bytes =
        "ab\0cd\nef\n\0\n"s + std::string(10, 'x') + "\0"s + std::string(300, 'y') + "\n";
    const std::vector<std::string> expected = {"ab", "ef\n", "", std::string(10, 'x'),
                                               std::string(57, 'y') + "\n"};
    EXPECT_EQ(ReadAll(bytes), expected);
}

TEST_F(LineReaderTest, OnlyRegularFilesOpen) {
    EXPECT_EQ(OpenDataFile(dir_.c_str()), nullptr);  // a directory
    EXPECT_EQ(OpenDataFile((dir_ + "/missing").c_str()), nullptr);
    EXPECT_EQ(OpenDataFile(""), nullptr);
    EXPECT_EQ(OpenDataFile("/dev/zero"), nullptr);  // endless, so refused
    // A file of zero bytes is a regular file and must open; that it holds nothing is for the
    // reader to find out.
    std::FILE* file = OpenDataFile(WriteFile("empty", "").c_str());
    ASSERT_NE(file, nullptr);
    std::fclose(file);
}

}  // namespace
}  // namespace qb::test
