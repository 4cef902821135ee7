// The load sequence and the demonstration molecule it falls back to.
#include <string>

#include "model/demo_molecule.h"
#include "model/load_sequence.h"
#include "tests/model/model_fixture.h"

namespace qb::test {
namespace {

using LoadSequenceTest = ModelTest;

// The demonstration molecule is in ModelAtoms: 18 atoms, 17 bonds, P F 2 O 4 C 10 H, each
// atom with its number and the bond count its element calls for.
void ExpectDemoMolecule() {
    ASSERT_EQ(MoleculeModel.AtomCount, DemoAtomCount);
    const int bondsOf[DemoAtomCount] = {2, 4, 4, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const int16_t elementOf[DemoAtomCount] = {8, 15, 6, 6, 6, 6, 8, 9, 1,
                                              1, 1,  1, 1, 1, 1, 1, 1, 1};
    int bonds = 0;
    for (int i = 0; i < DemoAtomCount; ++i) {
        EXPECT_EQ(MoleculeModel.ModelAtoms[i].number, i + 1);
        EXPECT_EQ(MoleculeModel.ModelAtoms[i].element, elementOf[i]) << i;
        int degree = 0;
        for (int k = 0; k < MaxAtoms; ++k)
            degree += k != i && GetBond(i, k) == 1;
        EXPECT_EQ(degree, bondsOf[i]) << "atom " << i + 1;
        bonds += degree;
    }
    EXPECT_EQ(bonds / 2, DemoBondCount);
    EXPECT_EQ(GetBond(0, 1), 1);
    EXPECT_EQ(GetBond(0, 2), 0);
    EXPECT_EQ(GetBond(1, 6), 1);  // the P=O oxygen
    EXPECT_EQ(MoleculeModel.ModelAtoms[6].y, 3.023f);
}

TEST_F(LoadSequenceTest, WithoutAPdbFileTheDemoMoleculeIsFitted) {
    LoadMolecule();
    ExpectDemoMolecule();
    EXPECT_NEAR(ViewScale, 43.507f, 0.001f);
    EXPECT_EQ(SaverSettings.SphereDivisor, 4.0f);
    for (int i = 1; i < DemoAtomCount; ++i)
        EXPECT_LE(MoleculeModel.ViewAtoms[i - 1].z, MoleculeModel.ViewAtoms[i].z);
}

TEST_F(LoadSequenceTest, EveryFailureFallsBackWithNothingOfTheFileKept) {
    // Bonds 1-3 and 2-3 are set before the unknown partner fails the load; none must survive.
    std::string bad;
    for (int s = 1; s <= 40; ++s)
        bad += PdbAtom(s, "SE", s, s, s);
    bad += PdbConect({3, 1, 2, 999});
    std::string tooMany;
    for (int s = 1; s <= MaxAtoms + 1; ++s)
        tooMany += PdbAtom(s, " N", s, 0, 0);
    const std::string cases[] = {
        WriteFile("bad_conect.pdb", bad),
        WriteFile("too_many.pdb", tooMany),
        dir_ + "/missing.pdb",
        dir_,
        std::string(QB_DATA_DIR) + "/pdb/bio3d_test.pdb",
        std::string(QB_DATA_DIR) + "/pdb/helix_amber.pdb",
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        ResetMoleculeModel();
        UsePdb(path);
        LoadMolecule();
        ExpectDemoMolecule();
        EXPECT_EQ(GetBond(0, 2), 0);
        EXPECT_EQ(GetBond(1, 2), 1);  // a demo bond, not the file's
        int stale = 0;
        for (int i = 0; i < MaxAtoms; ++i)
            stale += MoleculeModel.PdbSerials[i] != 0 || MoleculeModel.AtomNames[i][0] != '\0' ||
                     (i >= DemoAtomCount && MoleculeModel.ModelAtoms[i].number != 0);
        EXPECT_EQ(stale, 0);
    }
}

TEST_F(LoadSequenceTest, ARealFileReplacesTheDemo) {
    UsePdb(std::string(QB_DATA_DIR) + "/pdb/hsg1_sm.pdbqt");
    LoadMolecule();
    EXPECT_EQ(MoleculeModel.AtomCount, MaxAtoms);
    EXPECT_GT(ViewScale, 0.0f);
    EXPECT_LT(ViewScale, 240.0f / 2.0f);
}

TEST_F(LoadSequenceTest, AFileWithoutAtomsGivesAnEmptyModelAndNoFit) {
    UsePdb(std::string(QB_DATA_DIR) + "/pdb/2ins.pdb");
    LoadMolecule();
    EXPECT_EQ(MoleculeModel.AtomCount, 0);
    EXPECT_EQ(ViewScale, 10.0f);
}

}  // namespace
}  // namespace qb::test
