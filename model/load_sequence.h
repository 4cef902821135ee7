// The load sequence of the first tick: atom-type file (when switched on), then the molecule
// from the PDB file (when switched on) or the demonstration molecule, then the fit.
#pragma once

namespace qb {

// Cannot fail as a whole. The atom-type file's result is not looked at (rows it read stay).
// Any failure of the PDB file falls back to the demonstration molecule with nothing of the
// failed file kept: bonds, atom records and the reader's side tables are cleared. Needs
// ScreenRadius and the palette, which FitModel at its end uses.
void LoadMolecule();

}  // namespace qb
