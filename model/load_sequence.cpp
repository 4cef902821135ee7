#include "model/load_sequence.h"

#include <cstring>

#include "geometry/model_fitting.h"
#include "model/atom_type_reader.h"
#include "model/demo_molecule.h"
#include "model/molecule_model.h"
#include "model/pdb_reader.h"
#include "saver/settings.h"

namespace qb {

namespace {

// Forgets every trace of a failed PDB read, not just the count and the bonds, so that no
// stale atom, serial or name of that file is left behind the demonstration molecule.
void DiscardFailedRead() {
    ClearModel();
    std::memset(MoleculeModel.ModelAtoms, 0, sizeof MoleculeModel.ModelAtoms);
    std::memset(MoleculeModel.PdbSerials, 0, sizeof MoleculeModel.PdbSerials);
    std::memset(MoleculeModel.AtomNames, 0, sizeof MoleculeModel.AtomNames);
}

}  // namespace

void LoadMolecule() {
    if (SaverSettings.UseAtomTypeFile != 0)
        ReadAtomTypeFile();
    ClearModel();
    if (SaverSettings.UsePdbFile != 0) {
        if (ReadPdbFile() == PdbReadOk) {
            AssignElements();
        } else {
            DiscardFailedRead();
            LoadDemoMolecule();
        }
    } else {
        LoadDemoMolecule();
    }
    FitModel();
}

}  // namespace qb
