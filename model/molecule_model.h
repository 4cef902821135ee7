// The in-memory molecule: atom records, the two atom arrays, the bond matrix and the PDB
// reader's side tables. One process-wide instance of fixed capacity, nothing on the heap.
//
// ModelAtoms is the load target (record i has number i + 1); ViewAtoms is the centred model in
// its current orientation, sorted by ascending z, and the only array the renderers read.
// number - 1 indexes the BondMatrix, so sorting or turning never changes which atoms bond.
#pragma once

#include <cstdint>

namespace qb {

constexpr int MaxAtoms = 150;
constexpr int BondMatrixCells = 11475;  // lower triangle; 150 atoms use the first 11,325
constexpr int AtomNameSlot = 6;         // bytes per AtomNames entry

struct AtomRecord {
    int16_t number;   // 1-based load position
    float x, y, z;    // model units; x right, y up, z towards the viewer
    int16_t element;  // ElementTable row 0..99
};

struct MoleculeModelState {
    AtomRecord ModelAtoms[MaxAtoms];
    AtomRecord ViewAtoms[MaxAtoms];
    int16_t AtomCount;
    int16_t PdbSerials[MaxAtoms];
    char AtomNames[MaxAtoms][AtomNameSlot];
    uint8_t BondMatrix[BondMatrixCells];
};
extern MoleculeModelState MoleculeModel;

// The cell of the pair (a, b), 0-based load indices in either order; defined for 0..149.
int BondCell(int a, int b);
int16_t GetBond(int a, int b);  // the pair's BondCode, sign-extended; 0 for indices out of range
void SetBond(int a, int b, int code);  // stores the low byte; ignores indices out of range
void ClearModel();  // AtomCount 0 and every BondMatrix cell 0; the rest is left as it is

// Back to the state at process start (all zero, AtomCount 0), for tests.
void ResetMoleculeModel();

}  // namespace qb
