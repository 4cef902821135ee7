#include "model/demo_molecule.h"

#include "model/molecule_model.h"

namespace qb {

namespace {

// number, x, y, z (the floats nearest to the decimal coordinates), element row
constexpr AtomRecord DemoAtoms[DemoAtomCount] = {
    {1, 0.431f, 0.934f, -0.074f, 8},   {2, -1.030f, 1.566f, -0.687f, 15},
    {3, -2.349f, 0.681f, 0.170f, 6},   {4, 0.695f, -0.449f, -0.048f, 6},
    {5, 0.841f, -0.915f, 1.403f, 6},   {6, 1.983f, -0.734f, -0.822f, 6},
    {7, -1.030f, 3.023f, -0.687f, 8},  {8, -1.029f, 0.969f, -2.116f, 9},
    {9, -2.559f, -0.307f, -0.250f, 1}, {10, -3.284f, 1.250f, 0.135f, 1},
    {11, -2.108f, 0.533f, 1.228f, 1},  {12, -0.159f, -0.992f, -0.527f, 1},
    {13, 1.073f, -1.987f, 1.443f, 1},  {14, -0.081f, -0.753f, 1.979f, 1},
    {15, 1.647f, -0.381f, 1.922f, 1},  {16, 2.217f, -1.806f, -0.799f, 1},
    {17, 2.840f, -0.197f, -0.396f, 1}, {18, 1.901f, -0.435f, -1.875f, 1},
};

// Pairs of number values, in the order they are set.
constexpr int DemoBonds[DemoBondCount][2] = {
    {1, 2}, {1, 4},  {2, 3},  {2, 7},  {2, 8},  {3, 9},  {3, 10}, {3, 11}, {4, 5},
    {4, 6}, {4, 12}, {5, 13}, {5, 14}, {5, 15}, {6, 16}, {6, 17}, {6, 18},
};

}  // namespace

void LoadDemoMolecule() {
    for (int i = 0; i < DemoAtomCount; ++i)
        MoleculeModel.ModelAtoms[i] = DemoAtoms[i];
    for (const auto& bond : DemoBonds)
        SetBond(bond[0] - 1, bond[1] - 1, 1);
    MoleculeModel.AtomCount = DemoAtomCount;
}

}  // namespace qb
