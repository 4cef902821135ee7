// The atom-type data file reader: replaces ElementTable rows from a fixed-column text file.
//
// Only the first 100 lines are read; each names in columns 1-2 the row it changes and gives
// the symbol (columns 4-5), the radius (19-24, decimal) and the colour (33-38, hexadecimal
// COLORREF, blue first). A row named by several lines keeps the last; a row named by none
// keeps what it had. A line naming a row outside 0..99 (columns 1-2 hold -1 to -9) is skipped
// and still counts as one of the 100. Rows changed before a failure keep their new values.
#pragma once

#include <cstdint>

namespace qb {

constexpr int AtomTypeLines = 100;

constexpr int16_t AtomTypeReadOk = 0;
constexpr int16_t AtomTypeShortFile = -1;   // the file ended before its 100th line
constexpr int16_t AtomTypeCannotRead = -2;  // not a readable regular file, or a read error

// Reads SaverSettings.AtomTypeFileName into ElementTable; the file is closed before returning.
int16_t ReadAtomTypeFile();

}  // namespace qb
