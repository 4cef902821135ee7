/*
 * Fills the global molecule from a fixed-column PDB file. ReadPdbFile takes one line at a time,
 * compares its record name and hands the line to AddAtom or AddBonds; the first failure ends the
 * loop and becomes the result. Bonds are resolved through the serials that AddAtom stored, so a
 * CONECT line can only refer to atoms read before it. Elements are looked up in a separate pass
 * over the stored names.
 */
#include "model/pdb_reader.h"

#include <cstring>

#include "model/element_table.h"
#include "model/molecule_model.h"
#include "model/text_fields.h"
#include "saver/settings.h"

namespace qb {

namespace {

constexpr int RecordNameLength = 6;
constexpr int SerialStart = 6, SerialLength = 5;  // columns 7-11
constexpr int NameStart = 12, NameLength = 2;     // columns 13-14
constexpr int CoordinateStart = 30;               // columns 31-38, 39-46, 47-54
constexpr int CoordinateLength = 8;
constexpr int PartnerStart = 11, PartnerLength = 5;  // columns 12-16, 17-21, ... 67-71
constexpr int PartnerFields = 12;

// Largest field cut here, with its terminator.
constexpr int FieldBufferSize = 9;

int16_t IntegerField(std::string_view line, int start, int length) {
    char field[FieldBufferSize];
    CutField(field, line, start, length);
    return FieldInteger(field);
}

// The first loaded atom with this serial number, or -1.
int FindSerial(int16_t serial) {
    for (int i = 0; i < MoleculeModel.AtomCount; ++i)
        if (MoleculeModel.PdbSerials[i] == serial)
            return i;
    return -1;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whole NUL-terminated strings equal ignoring ASCII case, each read at most size bytes.
bool SameSymbol(const char* a, const char* b, size_t size) {
    // The size bound must fit the shorter array: a name slot has 6 bytes, a table symbol only 3.
    for (size_t k = 0; k < size; ++k) {
        if (AsciiLower(a[k]) != AsciiLower(b[k]))
            return false;
        if (a[k] == '\0')
            return true;
    }
    return true;
}

}  // namespace

int16_t AddAtom(std::string_view line) {
    const int n = MoleculeModel.AtomCount;
    if (n < 0 || n >= MaxAtoms)
        return -1;
    // A serial above 32767 wraps, 40000 to -25536, and is searched for in the same wrapped form.
    MoleculeModel.PdbSerials[n] = IntegerField(line, SerialStart, SerialLength);
    AtomRecord& atom = MoleculeModel.ModelAtoms[n];
    atom.number = static_cast<int16_t>(n + 1);
    CutField(MoleculeModel.AtomNames[n], line, NameStart, NameLength);
    float* coordinates[3] = {&atom.x, &atom.y, &atom.z};
    // The three fields adjoin without separators: y starts at 30 + 8 = 38, 0-based. A field past
    // the end of a short line is cut empty and gives 0.0.
    for (int k = 0; k < 3; ++k) {
        char field[FieldBufferSize];
        CutField(field, line, CoordinateStart + k * CoordinateLength, CoordinateLength);
        *coordinates[k] = FieldDecimal(field);
    }
    MoleculeModel.AtomCount = static_cast<int16_t>(n + 1);
    return 0;
}

int16_t AddBonds(std::string_view line) {
    const int i = FindSerial(IntegerField(line, SerialStart, SerialLength));
    if (i < 0)
        return -1;
    for (int f = 0; f < PartnerFields; ++f) {
        const int16_t partner = IntegerField(line, PartnerStart + f * PartnerLength, PartnerLength);
        // A blank or absent field converts to 0 and ends the list, so partners after a gap are not
        // read.
        if (partner == 0)
            break;
        const int k = FindSerial(partner);
        if (k < 0)
            return -1;
        // Both orders of a pair share one cell, so the partner's own CONECT line just sets the
        // same bond again.
        SetBond(i, k, 1);
    }
    return 0;
}

void AssignElements() {
    for (int i = 0; i < MoleculeModel.AtomCount && i < MaxAtoms; ++i) {
        int16_t element = 0;
        for (int row = 0; row < ElementRows; ++row) {
            // The column decides between look-alikes: the name " CA " was cut to " C" and gives
            // row 6, while "CA  " was cut to "CA" and gives row 20.
            if (SameSymbol(MoleculeModel.AtomNames[i], ElementTable.symbol[row],
                           sizeof ElementTable.symbol[row])) {
                element = static_cast<int16_t>(row);
                break;
            }
        }
        MoleculeModel.ModelAtoms[i].element = element;
    }
}

int16_t ReadPdbFile() {
    std::FILE* file = OpenDataFile(SaverSettings.PdbFileName, FileNameCapacity - 1);
    if (file == nullptr)
        return PdbCannotRead;
    // Only the count restarts here. Old bonds would survive, so the caller runs ClearModel first.
    MoleculeModel.AtomCount = 0;
    int16_t result = PdbReadOk;
    char buffer[LineBufferSize];
    std::string_view line;
    for (;;) {
        const LineStatus status = ReadTextLine(file, buffer, &line);
        if (status == LineStatus::Error)
            result = PdbCannotRead;
        // The end of the file leaves PdbReadOk in place, so a file without any atom is a
        // successful read with AtomCount 0.
        if (status != LineStatus::Read)
            break;
        char record[RecordNameLength + 1];
        // A short line keeps its line end in the field: "END" followed by LF does not equal "END
        // " and is ignored like any other line.
        CutField(record, line, 0, RecordNameLength);
        if (std::strcmp(record, "ATOM  ") == 0 || std::strcmp(record, "HETATM") == 0) {
            if (AddAtom(line) != 0) {
                result = PdbTooManyAtoms;
                break;
            }
        } else if (std::strcmp(record, "CONECT") == 0) {
            if (AddBonds(line) != 0) {
                result = PdbUnknownSerial;
                break;
            }
        } else if (std::strcmp(record, "END   ") == 0) {
            break;
        }
    }
    std::fclose(file);
    return result;
}

}  // namespace qb
