// The PDB reader: record names, fields, bonds, element matching, the real files of
// tests/data/pdb and malformed input.
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "model/load_sequence.h"
#include "model/pdb_reader.h"
#include "tests/model/model_fixture.h"

namespace qb::test {
namespace {

// A line with texts placed at 1-based columns, blank elsewhere.
std::string Columns(std::initializer_list<std::pair<int, std::string_view>> fields) {
    // Sixty blanks reach past the last coordinate field, which starts at column 47 and takes eight
    // columns. The texts overwrite blanks without shifting their neighbours, so fields can be
    // given in any order as long as they do not overlap. A start column beyond 61 would make
    // replace throw.
    std::string line(60, ' ');
    // Columns count from 1 and string positions from 0, hence the subtraction: a field at column
    // 31 starts at index 30.
    for (const auto& [column, text] : fields)
        line.replace(static_cast<size_t>(column - 1), text.size(), text);
    return line + "\n";
}

// Tests look at two things after a read: the returned code and the global MoleculeModel, which the
// reader fills in place.
class PdbReaderTest : public ModelTest {
  protected:
    // Goes through a file on disk, so opening and line splitting are exercised along with the
    // parsing. It does not clear the model; a test that reads several inputs calls
    // ResetMoleculeModel between them, or atoms of one input could be counted with the next.
    int16_t Read(std::string_view bytes) {
        UsePdb(WriteFile("molecule.pdb", bytes));
        return ReadPdbFile();
    }
};

// A record name is compared as six characters, blanks included. "END   " therefore matches, while
// in "END\n" the fourth character is a line end and reading goes on to the second atom.
TEST_F(PdbReaderTest, RecordNamesMatchExactlyAndEndStopsReading) {
    // The same atom serves as a probe: placed after a record, it is counted only if reading got
    // past that record. Repeating its serial 1 is no error, as the two MODEL blocks show by giving
    // 2 atoms.
    const std::string atom = PdbAtom(1, " C", 1, 2, 3);
    struct Case {
        const char* what;
        std::string file;
        // Each case returns PdbReadOk, so this count is what tells a recognised record from an
        // ignored one.
        int atoms;
    } cases[] = {
        {"ATOM and HETATM", atom + PdbAtom(2, " O", 0, 0, 0, "HETATM"), 2},
        {"END stops", atom + "END   \n" + atom, 1},
        {"END padded to 80 columns stops", atom + "END" + std::string(77, ' ') + "\r\n" + atom, 1},
        {"END without blanks does not stop", atom + "END\n" + atom, 2},
        {"END at the end of the file without a line end", atom + "END", 1},
        {"lower case is no record", "atom" + atom.substr(4), 0},
        {"ATOM and a tab is no record", "ATOM\t" + atom.substr(5), 0},
        {"short lines never match", "ATOM\nATOM \nEND\nHETAT\n", 0},
        {"other records ignored",
         "HEADER    x\nCOMPND    y\nREMARK   1\nTER\nMODEL        1\n" + atom + "ENDMDL\n", 1},
        {"two MODEL blocks make one molecule",
         "MODEL        1\n" + atom + "ENDMDL\nMODEL        2\n" + atom + "ENDMDL\n", 2},
        {"an empty file", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetMoleculeModel();
        // Finding no atom is not a failure: the empty file and the unmatched names also give
        // PdbReadOk, with a count of 0.
        EXPECT_EQ(Read(c.file), PdbReadOk);
        EXPECT_EQ(MoleculeModel.AtomCount, c.atoms);
    }
}

TEST_F(PdbReaderTest, AtomFieldsComeFromTheirColumns) {
    // The coordinates are exact in binary, so the floats can be compared with EXPECT_EQ. The
    // second record has words instead of numbers in its coordinate columns, which must give zeros
    // and not reject the atom.
    ASSERT_EQ(Read(PdbAtom(73607, "FE", -1.5, 22.25, -333.125) +
                   "ATOM     12 C                    blank coordinates\n"),
              PdbReadOk);
    ASSERT_EQ(MoleculeModel.AtomCount, 2);
    const AtomRecord& a = MoleculeModel.ModelAtoms[0];
    // The number is the position in loading order, counted from 1, and has nothing to do with the
    // serial in the file.
    EXPECT_EQ(a.number, 1);
    // The serial is stored in 16 bits: 73607 - 65536 = 8071.
    EXPECT_EQ(MoleculeModel.PdbSerials[0], WrapInt16(73607));
    EXPECT_STREQ(MoleculeModel.AtomNames[0], "FE");
    EXPECT_EQ(a.x, -1.5f);
    EXPECT_EQ(a.y, 22.25f);
    EXPECT_EQ(a.z, -333.125f);
    const AtomRecord& b = MoleculeModel.ModelAtoms[1];
    EXPECT_EQ(b.number, 2);
    EXPECT_EQ(MoleculeModel.PdbSerials[1], 12);
    // The name keeps its column layout, trailing blank included. Element matching depends on it:
    // "C " and " C" are different names there.
    EXPECT_STREQ(MoleculeModel.AtomNames[1], "C ");
    EXPECT_EQ(b.x, 0.0f);
    EXPECT_EQ(b.y, 0.0f);
    EXPECT_EQ(b.z, 0.0f);
}

// CONECT names atoms by serial, while bonds are stored by load index. The cases cover that lookup,
// the end of a partner list, and what remains in the model after a serial that is not found.
TEST_F(PdbReaderTest, ConectBondsResolveSerialsToLoadPositions) {
    // Serial 20 occurs twice on purpose, at load indices 1 and 3. A CONECT naming 20 must reach
    // index 1, so a bond to index 3 would show a wrong lookup.
    const std::string atoms = PdbAtom(10, " C", 0, 0, 0) + PdbAtom(20, " C", 1, 0, 0) +
                              PdbAtom(30, " C", 2, 0, 0) + PdbAtom(20, " O", 3, 0, 0);
    struct Case {
        const char* what;
        std::string records;
        int16_t result;
        // With serials 10, 20 and 30 at indices 0, 1 and 2, CONECT 10 20 30 gives {0, 1} and {0,
        // 2}. In the case with 99, the bond to 20 is already stored when the lookup fails, and the
        // 30 behind it is not reached.
        std::vector<std::pair<int, int>> bonds;  // load indices
    } cases[] = {
        {"two partners", PdbConect({10, 20, 30}), PdbReadOk, {{0, 1}, {0, 2}}},
        {"own serial only", PdbConect({10}), PdbReadOk, {}},
        {"both ends listed", PdbConect({10, 30}) + PdbConect({30, 10}), PdbReadOk, {{0, 2}}},
        {"duplicate serial goes to the first atom", PdbConect({30, 20}), PdbReadOk, {{1, 2}}},
        {"a blank field ends the list",
         "CONECT   10   20     " + std::string("   30\n"),
         PdbReadOk,
         {{0, 1}}},
        {"a zero field ends the list", "CONECT   10    0   30\n", PdbReadOk, {}},
        {"unknown own serial", PdbConect({11, 20}), PdbUnknownSerial, {}},
        {"unknown partner keeps earlier bonds",
         PdbConect({10, 20, 99, 30}),
         PdbUnknownSerial,
         {{0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetMoleculeModel();
        EXPECT_EQ(Read(atoms + c.records), c.result);
        // The count rules out extra bonds and the loop below finds the expected ones; together
        // they fix the whole set.
        EXPECT_EQ(CountBonds(), static_cast<int>(c.bonds.size()));
        // The value is 1 even when both atoms list each other: the second CONECT does not add to
        // the bond made by the first.
        for (const auto& [i, k] : c.bonds)
            EXPECT_EQ(GetBond(i, k), 1) << i << "-" << k;
    }
}

TEST_F(PdbReaderTest, ConectReadsAllTwelvePartnerFieldsAndOnlyEarlierAtoms) {
    std::string file;
    // Serials 1 to 13 land at indices 0 to 12, so a serial's index is one less than the serial.
    for (int s = 1; s <= 13; ++s)
        file += PdbAtom(s, " C", s, 0, 0);
    // No atom has serial 999. If the reader took a thirteenth partner, the result would be
    // PdbUnknownSerial instead of PdbReadOk.
    file += PdbConect({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 999});  // 13th field unread
    ASSERT_EQ(Read(file), PdbReadOk);
    EXPECT_EQ(CountBonds(), 12);
    // Index 12 is serial 13, the twelfth and last partner field that is read.
    EXPECT_EQ(GetBond(0, 12), 1);

    ResetMoleculeModel();
    // Bonds are resolved while the file is being read, not in a second pass, so the order of
    // records matters.
    EXPECT_EQ(Read(PdbAtom(1, " C", 0, 0, 0) + PdbConect({1, 2}) + PdbAtom(2, " C", 0, 0, 0)),
              PdbUnknownSerial);  // a partner read after the CONECT is not known yet
}

TEST_F(PdbReaderTest, SerialsWrapTheSameWayInAtomsAndConect) {
    // 99999 and 34463 are the same 16-bit serial; the first atom with it wins.
    ASSERT_EQ(Read(PdbAtom(99999, " C", 0, 0, 0) + PdbAtom(7, " C", 0, 0, 0) +
                   PdbAtom(34463, " C", 0, 0, 0) + PdbConect({7, 34463}) + PdbConect({99999, 7})),
              PdbReadOk);
    // 99999 - 65536 = 34463, so atoms 0 and 2 carry the same stored serial. CONECT 7 34463 finds
    // atom 0 first and bonds it to atom 1; CONECT 99999 7 names that same pair from the other end.
    EXPECT_EQ(GetBond(0, 1), 1);
    EXPECT_EQ(GetBond(1, 2), 0);
    EXPECT_EQ(CountBonds(), 1);
}

TEST_F(PdbReaderTest, TheAtomLimitIsCheckedBeforeStoring) {
    std::string file;
    for (int s = 1; s <= MaxAtoms; ++s)
        file += PdbAtom(s, " C", s, 0, 0);
    // A model filled to the last slot is still a success. The atom behind END would be one too
    // many, but it is not reached.
    EXPECT_EQ(Read(file + "END   \n" + PdbAtom(151, " N", 0, 0, 0)), PdbReadOk);
    EXPECT_EQ(MoleculeModel.AtomCount, MaxAtoms);

    ResetMoleculeModel();
    // The atom after the full count is what raises the error. The atoms already loaded stay in the
    // model, so a caller sees a full model along with the code.
    EXPECT_EQ(Read(file + PdbAtom(151, " N", 9, 9, 9)), PdbTooManyAtoms);
    EXPECT_EQ(MoleculeModel.AtomCount, MaxAtoms);
    // The last slot still holds its own serial, so the refused atom has not overwritten it.
    EXPECT_EQ(MoleculeModel.PdbSerials[MaxAtoms - 1], MaxAtoms);
    // AddAtom makes the check itself and reports -1, so the limit also holds for a caller other
    // than ReadPdbFile.
    EXPECT_EQ(AddAtom(PdbAtom(152, " N", 0, 0, 0)), -1);
    EXPECT_EQ(MoleculeModel.AtomCount, MaxAtoms);
}

// Both characters of the name count and only case is ignored. "CA" becomes row 20, while "C " and
// the single "C" match no symbol and get row 0.
TEST_F(PdbReaderTest, ElementsMatchSymbolsIgnoringCase) {
    struct Case {
        const char* field;
        int16_t row;
    } cases[] = {
        {" C", 6},  {" c", 6},  {"C ", 0},  {"CA", 20}, {"ca", 20}, {"Fe", 26}, {"2H", 0},
        {"HG", 80}, {" +", 95}, {"XX", 99}, {"LP", 0},  {"C", 0},   {"", 0},
    };
    ResetMoleculeModel();
    // The names are put in the model by hand, without reading a file; AssignElements needs the
    // count to know how many atoms to visit.
    MoleculeModel.AtomCount = static_cast<int16_t>(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        std::snprintf(MoleculeModel.AtomNames[i], AtomNameSlot, "%s", cases[i].field);
    AssignElements();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(MoleculeModel.ModelAtoms[i].element, cases[i].row)
            << '"' << cases[i].field << '"';

    // Symbols the atom-type file changed: the first row now spelled " C" wins.
    std::snprintf(ElementTable.symbol[6], 3, "ZZ");
    // Row 6 no longer spells carbon, so " C" must now be found at row 50, again ignoring case.
    // This shows that the symbols are looked up in the table as it stands, not in a fixed list.
    std::snprintf(ElementTable.symbol[50], 3, " c");
    std::snprintf(ElementTable.symbol[2], 3, "%s", "");
    AssignElements();
    EXPECT_EQ(MoleculeModel.ModelAtoms[0].element, 50);
    // Case 12 is the empty name. It got row 0 above, and gets row 2 once that row's symbol is
    // empty too.
    EXPECT_EQ(MoleculeModel.ModelAtoms[12].element, 2);  // the empty field meets an empty symbol
}

// Every real file: its result, atom and bond counts and the rows its atoms got.
TEST_F(PdbReaderTest, RealFiles) {
    // For files that load completely, the row counts add up to the atom count, as in borneol.pdb:
    // 18 + 10 + 1 = 29. Row 0 holds the atoms whose names matched no symbol.
    struct Case {
        const char* file;
        int16_t result;
        int atoms, bonds;
        std::map<int, int> rows;  // ElementTable row -> atoms
    } cases[] = {
        {"borneol.pdb", 0, 29, 30, {{1, 18}, {6, 10}, {8, 1}}},
        {"bucky.pdb", 0, 60, 90, {{6, 60}}},
        {"tiny.pdb", 0, 37, 9, {{6, 13}, {1, 8}, {8, 6}, {0, 8}, {7, 2}}},
        {"ligand_before_prot.pdb", 0, 23, 0, {{6, 15}, {20, 3}, {8, 3}, {7, 2}}},
        {"modified.pdb", 0, 8, 0, {{6, 5}, {7, 1}, {8, 1}, {34, 1}}},
        {"pdbRTER.pdb", 0, 42, 0, {{1, 21}, {8, 10}, {6, 6}, {7, 3}, {0, 2}}},
        {"gly.pdb", 0, 2, 0, {{6, 2}}},
        {"1SSU_mod.pdb", 0, 4, 0, {{7, 4}}},
        {"2ins.pdb", 0, 0, 0, {}},
        {"hsg1_sm.pdbqt", 0, 150, 0, {{6, 78}, {8, 30}, {1, 22}, {7, 20}}},
        {"bio3d_test.pdb", PdbTooManyAtoms, 150, 0, {}},
        {"helix_amber.pdb", PdbTooManyAtoms, 150, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ResetMoleculeModel();
        UsePdb(std::string(QB_DATA_DIR) + "/pdb/" + c.file);
        ASSERT_EQ(ReadPdbFile(), c.result);
        EXPECT_EQ(MoleculeModel.AtomCount, c.atoms);
        // Files that overflow the model are checked only for their result and the full atom count.
        if (c.result != 0)
            continue;
        AssignElements();
        EXPECT_EQ(CountBonds(), c.bonds);
        std::map<int, int> rows;
        // A row enters the map only when an atom has it, so comparing the maps also catches an
        // atom in an unexpected row.
        for (int i = 0; i < MoleculeModel.AtomCount; ++i)
            ++rows[MoleculeModel.ModelAtoms[i].element];
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(PdbReaderTest, RealFileDetails) {
    // Tab-separated coordinates read in fixed columns.
    UsePdb(std::string(QB_DATA_DIR) + "/pdb/gly.pdb");
    ASSERT_EQ(ReadPdbFile(), 0);
    const AtomRecord& first = MoleculeModel.ModelAtoms[0];
    // This is the second atom loaded, at index 1, whatever its name suggests.
    const AtomRecord& tenth = MoleculeModel.ModelAtoms[1];
    EXPECT_EQ(first.x, 0.0f);
    EXPECT_EQ(first.y, 0.0f);
    EXPECT_EQ(first.z, 0.0f);
    EXPECT_EQ(tenth.x, 60.0f);
    EXPECT_EQ(tenth.y, 10.0f);
    EXPECT_EQ(tenth.z, 40.0f);

    // Serials above 32767 are kept wrapped.
    UsePdb(std::string(QB_DATA_DIR) + "/pdb/pdbRTER.pdb");
    ASSERT_EQ(ReadPdbFile(), 0);
    bool wrapped = false;
    // Looks for 43599 - 65536 = -21937 among all loaded serials, so the check does not depend on
    // the atom's position.
    for (int i = 0; i < MoleculeModel.AtomCount; ++i)
        wrapped = wrapped || MoleculeModel.PdbSerials[i] == WrapInt16(43599);
    EXPECT_TRUE(wrapped);
}

TEST_F(PdbReaderTest, UnreadableFilesFailToOpen) {
    // On Linux, fopen can open a directory for reading and only the reads fail, so this case needs
    // more than a check for a null file.
    UsePdb(dir_);
    EXPECT_EQ(ReadPdbFile(), PdbCannotRead);
    UsePdb(dir_ + "/missing.pdb");
    EXPECT_EQ(ReadPdbFile(), PdbCannotRead);
    SaverSettings.PdbFileName[0] = '\0';
    EXPECT_EQ(ReadPdbFile(), PdbCannotRead);
    // Fills the whole name buffer, so no end of string lies within its capacity. The result must
    // be the same as for a missing file.
    std::memset(SaverSettings.PdbFileName, 'x', FileNameCapacity);  // no terminator
    EXPECT_EQ(ReadPdbFile(), PdbCannotRead);
}

TEST_F(PdbReaderTest, MalformedInputIsReadSafely) {
    using namespace std::string_literals;
    const std::string atom = PdbAtom(1, " C", 1, 2, 3);

    // NUL bytes: the text of the line ends there.
    ASSERT_EQ(Read("ATOM      1  C \0   1.000   2.000   3.000\n"s + "\0"s + atom), 0);
    // The first line counts because its record name and atom name stand before the NUL; its
    // coordinates lie behind it and read as 0. The second line begins with a NUL, so its text is
    // empty and its atom is not seen.
    ASSERT_EQ(MoleculeModel.AtomCount, 1);
    EXPECT_STREQ(MoleculeModel.AtomNames[0], " C");
    EXPECT_EQ(MoleculeModel.ModelAtoms[0].x, 0.0f);

    // A line of a megabyte is read in pieces; the atom after it is still read.
    ResetMoleculeModel();
    // 2^20 bytes make 4128 pieces of 254 and a rest of 64 with the line end, so the atom starts a
    // new piece.
    ASSERT_EQ(Read(std::string(1 << 20, 'x') + "\n" + atom), 0);
    EXPECT_EQ(MoleculeModel.AtomCount, 1);

    // A long line is cut into pieces, and a piece starting with a record name is that record.
    ResetMoleculeModel();
    // The dashes fill exactly one piece. With one fewer, the first piece would take the A of ATOM
    // and the record would be lost.
    ASSERT_EQ(Read(std::string(254, '-') + atom), 0);
    EXPECT_EQ(MoleculeModel.AtomCount, 1);

    // Numbers of any size, NaN and infinity texts.
    ResetMoleculeModel();
    ASSERT_EQ(Read(Columns({{1, "ATOM  "},
                            {7, "99999"},
                            {31, "    1e39"},
                            {39, "   -1e39"},
                            {47, "99999999"}}) +
                   Columns({{1, "HETATM"},
                            {7, "-9999"},
                            {31, "     nan"},
                            {39, "     inf"},
                            {47, " 1.0e-99"}})),
              0);
    ASSERT_EQ(MoleculeModel.AtomCount, 2);
    EXPECT_EQ(MoleculeModel.ModelAtoms[0].x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(MoleculeModel.ModelAtoms[0].y, -std::numeric_limits<float>::infinity());
    // A float cannot hold 99999999 exactly; the literal rounds the same way as the field does, so
    // the two are equal.
    EXPECT_EQ(MoleculeModel.ModelAtoms[0].z, 99999999.0f);
    EXPECT_EQ(MoleculeModel.PdbSerials[1], -9999);
    // The texts nan and inf are not taken as numbers and give 0, unlike 1e39 above, which is a
    // number too large for a float. 1.0e-99 is too small for one and also ends as 0.
    EXPECT_EQ(MoleculeModel.ModelAtoms[1].x, 0.0f);
    EXPECT_EQ(MoleculeModel.ModelAtoms[1].y, 0.0f);
    EXPECT_EQ(MoleculeModel.ModelAtoms[1].z, 0.0f);

    // Binary bytes: whatever is read stays inside the model's limits.
    std::string binary;
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition.
    uint32_t seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Takes the top byte, because the low bits of such a generator repeat after short periods.
        binary += static_cast<char>(seed >> 24);
    }
    ResetMoleculeModel();
    const int16_t result = Read(binary);
    // Which of the three results comes out does not matter; PdbCannotRead is left out because the
    // file does exist.
    EXPECT_TRUE(result == 0 || result == PdbUnknownSerial || result == PdbTooManyAtoms);
    EXPECT_GE(MoleculeModel.AtomCount, 0);
    EXPECT_LE(MoleculeModel.AtomCount, MaxAtoms);
}

}  // namespace
}  // namespace qb::test
