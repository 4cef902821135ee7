// Arbitrary bytes as a PDB file: read, elements assigned, the whole load sequence with its
// fallback, then a few rotation steps. The model must stay inside its limits throughout.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_support.h"
#include "geometry/model_fitting.h"
#include "geometry/rotation.h"
#include "model/element_table.h"
#include "model/load_sequence.h"
#include "model/molecule_model.h"
#include "model/pdb_reader.h"
#include "saver/frame_driver.h"
#include "saver/settings.h"

namespace {

using qb::fuzz::Check;

// AtomCount in range, every element a table row, every number present once.
void CheckModel() {
    const int n = qb::MoleculeModel.AtomCount;
    Check(n >= 0 && n <= qb::MaxAtoms);
    bool seen[qb::MaxAtoms] = {};
    for (int i = 0; i < n; ++i) {
        const qb::AtomRecord& a = qb::MoleculeModel.ViewAtoms[i];
        Check(a.element >= 0 && a.element < qb::ElementRows);
        Check(a.number >= 1 && a.number <= n && !seen[a.number - 1]);
        seen[a.number - 1] = true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = qb::fuzz::WriteInputFile("molecule.pdb", data, size);

    qb::ResetSaverProcess();
    qb::SaverSettings.UsePdbFile = -1;
    std::snprintf(qb::SaverSettings.PdbFileName, qb::FileNameCapacity, "%s", path.c_str());
    // Modes 1 to 3: there is no window here for the sphere images of modes 4 to 7.
    qb::SaverSettings.DisplayMode = static_cast<int16_t>(1 + (size > 0 ? data[0] % 3 : 0));
    qb::SaverSettings.SphereDivisor = 4.0f;
    qb::FrameDriver.ScreenRadius = 240;

    const int16_t result = qb::ReadPdbFile();
    Check(result == 0 || result == -1 || result == -3);
    Check(qb::MoleculeModel.AtomCount >= 0 && qb::MoleculeModel.AtomCount <= qb::MaxAtoms);
    if (result == 0) {
        qb::AssignElements();
        for (int i = 0; i < qb::MoleculeModel.AtomCount; ++i)
            Check(qb::MoleculeModel.ModelAtoms[i].element >= 0 &&
                  qb::MoleculeModel.ModelAtoms[i].element < qb::ElementRows);
    }

    qb::ResetMoleculeModel();
    qb::LoadMolecule();
    Check(result == 0 || qb::MoleculeModel.AtomCount == 18);
    CheckModel();
    for (int step = 0; step < 3; ++step) {
        qb::RotateStep(10, -7, 33);
        CheckModel();
    }
    return 0;
}
