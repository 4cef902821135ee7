// Arbitrary bytes as an atom-type file: read into the element table, then the demonstration
// molecule's names are matched against the file's symbols and the molecule is fitted.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_support.h"
#include "geometry/model_fitting.h"
#include "model/atom_type_reader.h"
#include "model/demo_molecule.h"
#include "model/element_table.h"
#include "model/molecule_model.h"
#include "model/pdb_reader.h"
#include "saver/frame_driver.h"
#include "saver/settings.h"

using qb::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = qb::fuzz::WriteInputFile("atoms.wfw", data, size);

    qb::ResetSaverProcess();
    qb::SaverSettings.UseAtomTypeFile = -1;
    std::snprintf(qb::SaverSettings.AtomTypeFileName, qb::FileNameCapacity, "%s", path.c_str());
    qb::FrameDriver.ScreenRadius = 240;

    const int16_t result = qb::ReadAtomTypeFile();
    Check(result == 0 || result == -1);
    for (int row = 0; row < qb::ElementRows; ++row)
        Check(qb::ElementTable.symbol[row][2] == '\0');

    // Names taken from the file's own symbols, so that matches are found. The fit runs in
    // mode 3: there is no window here for the sphere images of modes 4 to 7.
    qb::LoadDemoMolecule();
    for (int i = 0; i < qb::MoleculeModel.AtomCount; ++i)
        std::snprintf(qb::MoleculeModel.AtomNames[i], qb::AtomNameSlot, "%s",
                      qb::ElementTable.symbol[(i * 7) % qb::ElementRows]);
    qb::AssignElements();
    for (int i = 0; i < qb::MoleculeModel.AtomCount; ++i)
        Check(qb::MoleculeModel.ModelAtoms[i].element >= 0 &&
              qb::MoleculeModel.ModelAtoms[i].element < qb::ElementRows);
    qb::SaverSettings.DisplayMode = 3;
    qb::SaverSettings.SphereDivisor = 4.0f;
    qb::FitModel();
    Check(std::isfinite(qb::SaverSettings.SphereDivisor) && qb::SaverSettings.SphereDivisor > 0);
    return 0;
}
