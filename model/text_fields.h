// Fixed-column text: reading a data file line by line, cutting a field out of a line, and the
// integer and decimal conversions of the fields. Shared by the PDB and atom-type readers.
//
// Lines are read the way a 255-byte fgets buffer reads them: at most 254 bytes a line, the
// line end included, so a longer line arrives in pieces and each piece is a line of its own.
// A CR before the LF stays in the line. A NUL byte ends the line's text: the bytes after it,
// up to the end of that piece, are read and dropped, exactly what the C string handling of a
// fixed-column reader would see. Every conversion is defined for every input: any length of
// digits, any bytes.
//
// A data file is opened only when it is a regular file (a directory, a device or a pipe is
// refused, so that nothing can block or stream endlessly), in binary mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace qb {

constexpr int LineBufferSize = 255;  // 254 characters and NUL

enum class LineStatus { Read, End, Error };  // a line was read; end of file; read error

// Opens name for reading ("rb") when it names a regular file; nullptr otherwise. At most size
// bytes of name are read, so a fixed name buffer without a terminator is cut, not overrun.
std::FILE* OpenDataFile(const char* name, size_t size = SIZE_MAX);
// Reads the next line (piece) into buffer; line views its text up to the first NUL.
LineStatus ReadTextLine(std::FILE* file, char (&buffer)[LineBufferSize], std::string_view* line);

// dest = up to length characters of line from the 0-based column start, NUL-terminated; empty
// when start is not inside the line. dest must hold length + 1 bytes.
void CutField(char* dest, std::string_view line, int start, int length);

// Blanks and tabs, an optional + or -, decimal digits; the value modulo 65536 as a signed
// 16-bit number (no digits gives 0).
int16_t FieldInteger(std::string_view text);
// White space, then the longest prefix of the form [sign] digits [. digits] [e [sign] digits]
// (at least one mantissa digit), converted in double and rounded with ToFloat; none gives 0.0.
// No hexadecimal, "inf" or "nan" forms: those texts give 0.0. Beyond the double range the
// result is an infinity of the number's sign; below it a zero of that sign.
float FieldDecimal(std::string_view text);

}  // namespace qb
