// The load sequence of the first tick: atom-type file (when switched on), then the molecule
// from the PDB file (when switched on) or the demonstration molecule, then the fit.
#pragma once

namespace qb {

// Cannot fail as a whole: any failure of the PDB file falls back to the demonstration
// molecule with nothing of the failed file kept. Needs ScreenRadius and the palette.
void LoadMolecule();

}  // namespace qb
