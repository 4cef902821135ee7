/*
 * Reads fixed-column text lines and writes each straight into the element table. ReadAtomTypeFile
 * owns the file and the line loop; ApplyAtomTypeLine cuts out the fields and converts them, with
 * no staging copy, so nothing is undone after a failure.
 */
#include "model/atom_type_reader.h"

#include <string_view>

#include "base/text_numbers.h"
#include "model/element_table.h"
#include "model/text_fields.h"
#include "saver/settings.h"

namespace qb {

namespace {

constexpr int RowStart = 0, RowLength = 2;         // columns 1-2
constexpr int SymbolStart = 3, SymbolLength = 2;   // columns 4-5
constexpr int RadiusStart = 18, RadiusLength = 6;  // columns 19-24
constexpr int ColourStart = 32, ColourLength = 6;  // columns 33-38

// One line: the row it names, then its symbol, radius and (when the field has a digit) colour.
void ApplyAtomTypeLine(std::string_view line) {
    // Reused for row, radius and colour in turn; sized for the longest, 6 characters and a NUL.
    char field[RadiusLength + 1];
    CutField(field, line, RowStart, RowLength);
    const int row = FieldInteger(field);
    if (row < 0 || row >= ElementRows)
        return;
    CutField(ElementTable.symbol[row], line, SymbolStart, SymbolLength);
    CutField(field, line, RadiusStart, RadiusLength);
    ElementTable.radius[row] = FieldDecimal(field);
    CutField(field, line, ColourStart, ColourLength);
    // The digit count decides, not the value, because 0 is itself a valid colour, black.
    const PrefixNumber colour = ParseHexPrefix(field);
    if (colour.digits > 0)
        ElementTable.colour[row] = colour.value;
}

}  // namespace

int16_t ReadAtomTypeFile() {
    std::FILE* file = OpenDataFile(SaverSettings.AtomTypeFileName, FileNameCapacity - 1);
    if (file == nullptr)
        return AtomTypeCannotRead;
    int16_t result = AtomTypeReadOk;
    char buffer[LineBufferSize];
    std::string_view line;
    for (int n = 0; n < AtomTypeLines; ++n) {
        const LineStatus status = ReadTextLine(file, buffer, &line);
        // A file of 99 lines has them all applied and then gives -1; the break still reaches the
        // fclose below.
        if (status != LineStatus::Read) {
            result = status == LineStatus::End ? AtomTypeShortFile : AtomTypeCannotRead;
            break;
        }
        ApplyAtomTypeLine(line);
    }
    std::fclose(file);
    return result;
}

}  // namespace qb
