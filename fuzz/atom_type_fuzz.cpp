// Arbitrary bytes as an atom-type file: read into the element table, then the demonstration
// molecule's names are matched against the file's symbols and the molecule is fitted.
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "geometry/model_fitting.h"
#include "model/atom_type_reader.h"
#include "model/demo_molecule.h"
#include "model/element_table.h"
#include "model/molecule_model.h"
#include "model/pdb_reader.h"
#include "saver/frame_driver.h"
#include "saver/settings.h"

namespace {

std::string MakeDirectory() {
    std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    pattern += "/qb_atom_type_fuzz_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    return pattern;
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = MakeDirectory() + "/atoms.wfw";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }

    qb::ResetMoleculeModel();
    qb::ResetElementTable();
    qb::ResetSaverSettings();
    qb::ResetModelFitting();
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
