// The atom-type data file: which rows its lines change, the four fields, and its failures.
#include <string>

#include "model/atom_type_reader.h"
#include "model/load_sequence.h"
#include "tests/model/model_fixture.h"

namespace qb::test {
namespace {

class AtomTypeReaderTest : public ModelTest {
  protected:
    int16_t Read(std::string_view bytes) {
        UseAtomTypes(WriteFile("atoms.wfw", bytes));
        return ReadAtomTypeFile();
    }
    // count lines that all name row 99 with its built-in values.
    static std::string Filler(int count) {
        std::string lines;
        for (int i = 0; i < count; ++i)
            lines += AtomTypeLine(99, "XX", " 0.000", "808080");
        return lines;
    }
    static void ExpectRow(int row, const char* symbol, float radius, uint32_t colour) {
        SCOPED_TRACE(row);
        EXPECT_STREQ(ElementTable.symbol[row], symbol);
        EXPECT_EQ(ElementTable.radius[row], radius);
        EXPECT_EQ(ElementTable.colour[row], colour);
    }
};

TEST_F(AtomTypeReaderTest, LinesReplaceTheRowsTheyName) {
    const std::string file = AtomTypeLine(6, "Cx", " 1.700", "0000FF") +
                             AtomTypeLine(7, " N", "2.5", "0xFF00") +     // 0xFF00: green
                             AtomTypeLine(8, "o", "", "ff") +             // empty radius: 0.0
                             AtomTypeLine(9, "fe", "1e39", "zz") +        // no digit: colour kept
                             AtomTypeLine(6, " C", "  1.25", "  AA00") +  // the last line wins
                             Filler(95);
    ASSERT_EQ(Read(file), AtomTypeReadOk);
    ExpectRow(6, " C", 1.25f, 0x00AA00);
    ExpectRow(7, " N", 2.5f, 0x00FF00);
    ExpectRow(8, "o ", 0.0f, 0x0000FF);
    ExpectRow(9, "fe", std::numeric_limits<float>::infinity(), 0x00FF00);
    ExpectRow(5, " B", 1.461f, 0x0000FF);  // named by no line
}

TEST_F(AtomTypeReaderTest, OnlyTheFirstHundredLinesAreRead) {
    EXPECT_EQ(Read(Filler(100) + AtomTypeLine(6, "ZZ", "9.0", "FFFFFF")), AtomTypeReadOk);
    ExpectRow(6, " C", 1.462f, 0xFF0000);

    ResetElementTable();
    EXPECT_EQ(Read(Filler(99) + AtomTypeLine(6, "ZZ", "9.0", "FFFFFF")), AtomTypeReadOk);
    ExpectRow(6, "ZZ", 9.0f, 0xFFFFFF);
}

TEST_F(AtomTypeReaderTest, ShortLinesAndOutOfRangeRows) {
    // A blank line names row 0: empty symbol, radius 0.0, colour kept. A short line cuts the
    // fields it reaches, line end included. Rows -1..-9 do not exist: those lines are skipped.
    const std::string file = std::string("\n") + "12 Mg\n" +
                             AtomTypeLine(-1, "QQ", "5.0", "123456") +
                             AtomTypeLine(-9, "QQ", "5.0", "123456") + "99\n";
    const ElementTableState before = ElementTable;
    EXPECT_EQ(Read(file), AtomTypeShortFile);
    ExpectRow(0, "", 0.0f, 0xAAAA00);
    ExpectRow(12, "Mg", 0.0f, 0x00AA00);
    ExpectRow(99, "", 0.0f, 0x808080);  // columns 4-5 lie beyond the line
    for (int row = 1; row < 99; ++row) {
        if (row == 12)
            continue;
        EXPECT_STREQ(ElementTable.symbol[row], before.symbol[row]) << row;
        EXPECT_EQ(ElementTable.radius[row], before.radius[row]) << row;
        EXPECT_EQ(ElementTable.colour[row], before.colour[row]) << row;
    }

    ResetElementTable();
    EXPECT_EQ(Read("6  C\r\n"), AtomTypeShortFile);
    EXPECT_STREQ(ElementTable.symbol[6], "C\r");  // the CR stays in the line
}

TEST_F(AtomTypeReaderTest, UnreadableFilesLeaveTheTable) {
    UseAtomTypes(dir_);
    EXPECT_EQ(ReadAtomTypeFile(), AtomTypeCannotRead);
    UseAtomTypes(dir_ + "/missing.wfw");
    EXPECT_EQ(ReadAtomTypeFile(), AtomTypeCannotRead);
    EXPECT_EQ(Read(""), AtomTypeShortFile);
    ExpectRow(0, "LP", 0.828f, 0xAAAA00);
}

TEST_F(AtomTypeReaderTest, TheFileComesBeforeThePdbMatching) {
    // Lower-case symbols from the file match upper-case PDB fields; carbon no longer matches
    // row 6 once row 6 is renamed.
    UseAtomTypes(WriteFile("atoms.wfw", AtomTypeLine(6, "ZZ", "1.0", "") +
                                            AtomTypeLine(40, " c", "1.0", "") +
                                            AtomTypeLine(41, "zz", "1.0", "")));
    UsePdb(WriteFile("m.pdb", PdbAtom(1, " C", 0, 0, 0) + PdbAtom(2, "ZZ", 1, 0, 0)));
    LoadMolecule();
    ASSERT_EQ(MoleculeModel.AtomCount, 2);
    EXPECT_EQ(MoleculeModel.ModelAtoms[0].element, 40);
    EXPECT_EQ(MoleculeModel.ModelAtoms[1].element, 6);
}

}  // namespace
}  // namespace qb::test
