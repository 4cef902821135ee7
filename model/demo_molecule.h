// The molecule built into the program, shown when no PDB file is to be read or reading it
// fails: 18 atoms (P, F, two O, four C, ten H) joined by 17 bonds.
#pragma once

namespace qb {

constexpr int DemoAtomCount = 18;
constexpr int DemoBondCount = 17;

// Writes ModelAtoms 0..17 (all fields), sets the 17 bonds and AtomCount = 18. The caller has
// cleared the model; PdbSerials and AtomNames are left alone. Cannot fail.
void LoadDemoMolecule();

}  // namespace qb
