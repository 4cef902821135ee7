// The PDB reader: atoms from ATOM and HETATM records, bonds from CONECT records, the element
// from columns 13-14, read in fixed columns into MoleculeModel.
//
// A record name is the line's first six characters compared exactly ("ATOM  ", "HETATM",
// "CONECT", "END   "); every other line is ignored, and "END   " stops reading. Serial
// numbers are 16-bit and wrap, the same way in ATOM and CONECT records, so they still match.
// No bonds are inferred from distances. A failed read may leave part of the file in the model;
// the load sequence discards it (see load_sequence.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace qb {

constexpr int16_t PdbReadOk = 0;
constexpr int16_t PdbUnknownSerial = -1;  // a CONECT names a serial no atom read so far has
constexpr int16_t PdbCannotRead = -2;     // not a readable regular file, or a read error
constexpr int16_t PdbTooManyAtoms = -3;   // a 151st ATOM or HETATM record

// Reads SaverSettings.PdbFileName (AtomCount from 0); the file is closed before returning.
// Elements are not assigned: AssignElements does that after a successful read.
int16_t ReadPdbFile();
// Appends the atom of an ATOM/HETATM line; -1 without storing anything when 150 are stored.
int16_t AddAtom(std::string_view line);
// Sets the bonds of a CONECT line; -1 when a serial belongs to no loaded atom (bonds set
// before that partner stay set).
int16_t AddBonds(std::string_view line);
// Sets every loaded atom's element: the first ElementTable row whose symbol equals its
// AtomNames entry ignoring ASCII case, or row 0 when none does.
void AssignElements();

}  // namespace qb
