// The bond matrix's cells, ClearModel, and the built-in element table.
#include <cstring>
#include <set>
#include <string>

#include "tests/model/model_fixture.h"

namespace qb::test {
namespace {

using MoleculeModelTest = ModelTest;

TEST_F(MoleculeModelTest, EachPairHasOneCellOfTheLowerTriangle) {
    struct Case {
        int a, b, cell;
    } cases[] = {
        {3, 7, 31}, {7, 3, 31}, {0, 0, 0}, {0, 1, 1}, {1, 1, 2}, {0, 149, 11175}, {149, 149, 11324},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BondCell(c.a, c.b), c.cell) << c.a << "-" << c.b;

    // Every pair of 150 atoms has a cell of its own inside the matrix.
    std::set<int> cells;
    for (int hi = 0; hi < MaxAtoms; ++hi)
        for (int lo = 0; lo <= hi; ++lo)
            cells.insert(BondCell(lo, hi));
    EXPECT_EQ(cells.size(), size_t{MaxAtoms} * (MaxAtoms + 1) / 2);
    EXPECT_LT(*cells.rbegin(), BondMatrixCells);

    SetBond(7, 3, 1);
    EXPECT_EQ(MoleculeModel.BondMatrix[31], 1);
    EXPECT_EQ(GetBond(3, 7), 1);
    EXPECT_EQ(GetBond(7, 3), 1);
    SetBond(3, 7, 0x1FF);  // the low byte is stored and read back sign-extended
    EXPECT_EQ(GetBond(7, 3), -1);
    SetBond(3, 7, 2);
    EXPECT_EQ(GetBond(3, 7), 2);  // only 1 is a bond to the renderers, but the byte is kept
}

TEST_F(MoleculeModelTest, IndicesOutsideTheMatrixReadNothingAndWriteNothing) {
    const MoleculeModelState before = MoleculeModel;
    const int pairs[][2] = {{-1, 0}, {0, -1}, {150, 0}, {0, 150}, {40000, 2}};
    for (const auto& pair : pairs) {
        SetBond(pair[0], pair[1], 1);
        EXPECT_EQ(GetBond(pair[0], pair[1]), 0) << pair[0] << "-" << pair[1];
    }
    EXPECT_EQ(std::memcmp(&before, &MoleculeModel, sizeof before), 0);
}

TEST_F(MoleculeModelTest, ClearModelEmptiesCountAndBondsOnly) {
    MoleculeModel.AtomCount = 3;
    MoleculeModel.ModelAtoms[2] = AtomRecord{3, 1.0f, 2.0f, 3.0f, 6};
    MoleculeModel.PdbSerials[2] = 77;
    for (int a = 0; a < MaxAtoms; ++a)
        SetBond(a, (a * 37) % MaxAtoms, 1);
    ElementTable.radius[5] = 9.0f;
    ClearModel();
    EXPECT_EQ(MoleculeModel.AtomCount, 0);
    int bonded = 0;
    for (int cell = 0; cell < BondMatrixCells; ++cell)
        bonded += MoleculeModel.BondMatrix[cell] != 0;
    EXPECT_EQ(bonded, 0);
    EXPECT_EQ(MoleculeModel.ModelAtoms[2].y, 2.0f);
    EXPECT_EQ(MoleculeModel.PdbSerials[2], 77);
    EXPECT_EQ(ElementTable.radius[5], 9.0f);
}

TEST_F(MoleculeModelTest, BuiltInElementRows) {
    struct Row {
        int row;
        const char* symbol;
        float radius;
        uint32_t colour;
    } rows[] = {
        {0, "LP", 0.828f, 0xAAAA00}, {1, " H", 0.9f, 0x00FFFF},    {6, " C", 1.462f, 0xFF0000},
        {8, " O", 1.35f, 0xFF00FF},  {20, "CA", 1.274f, 0x00AA00}, {26, "FE", 2.02f, 0xAA0000},
        {92, " U", 2.5f, 0xAA00AA},  {93, "CB", 1.142f, 0x808080}, {95, " +", 1.287f, 0x00FFFF},
        {99, "XX", 0.0f, 0x808080},
    };
    for (const Row& r : rows) {
        EXPECT_STREQ(ElementTable.symbol[r.row], r.symbol) << r.row;
        EXPECT_EQ(ElementTable.radius[r.row], r.radius) << r.row;
        EXPECT_EQ(ElementTable.colour[r.row], r.colour) << r.row;
    }
    // Every row: a two-character symbol of its own, a radius above 0 but for the dummy atom,
    // and one of the thirteen colours of the palette's ramps.
    const std::set<uint32_t> colours = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00,
                                        0xFF00FF, 0x0000AA, 0x00AA00, 0xAA0000, 0x00AAAA,
                                        0xAAAA00, 0xAA00AA, 0x808080};
    std::set<std::string> symbols;
    for (int row = 0; row < ElementRows; ++row) {
        EXPECT_EQ(std::string(ElementTable.symbol[row]).size(), 2u) << row;
        symbols.insert(ElementTable.symbol[row]);
        if (row != 99) {
            EXPECT_GT(ElementTable.radius[row], 0.0f) << row;
        }
        EXPECT_EQ(colours.count(ElementTable.colour[row]), 1u) << row;
    }
    EXPECT_EQ(symbols.size(), size_t{ElementRows});
}

}  // namespace
}  // namespace qb::test
