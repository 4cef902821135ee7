// Test set-up for the molecule data: the program's state reset around each test (default
// display settings, a 640 x 480 window), a scratch directory for generated files, and writers of
// fixed-column PDB and atom-type lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "geometry/model_fitting.h"
#include "model/element_table.h"
#include "model/molecule_model.h"
#include "saver/frame_driver.h"
#include "saver/settings.h"
#include "tests/support/saver_state.h"
#include "tests/support/scratch.h"

namespace qb::test {

// An ATOM-style line: serial in columns 7-11, element field in 13-14, x, y, z in 31-54.
inline std::string PdbAtom(int serial, std::string_view name, double x, double y, double z,
                           std::string_view record = "ATOM  ") {
    char line[128];
    std::snprintf(
        line, sizeof line, "%-6.6s%5d %-2.2s%-2s %3s %c%4d    %8.3f%8.3f%8.3f  1.00  0.00\n",
        std::string(record).c_str(), serial, std::string(name).c_str(), "", "RES", 'A', 1, x, y, z);
    return line;
}

// A CONECT line: the atom's serial, then its partners in 5-column fields.
inline std::string PdbConect(std::initializer_list<int> serials) {
    std::string line = "CONECT";
    char field[16];
    for (int s : serials) {
        std::snprintf(field, sizeof field, "%5d", s);
        line += field;
    }
    return line + "\n";
}

// An atom-type line: row in columns 1-2, symbol 4-5, radius 19-24, colour 33-38.
inline std::string AtomTypeLine(int row, std::string_view symbol, std::string_view radius,
                                std::string_view colour) {
    std::string line(38, ' ');
    char number[8];
    std::snprintf(number, sizeof number, "%2d", row);
    line.replace(0, 2, number);
    line.replace(3, symbol.size(), symbol);
    line.replace(18, radius.size(), radius);
    line.replace(32, colour.size(), colour);
    return line + " comment\n";
}

class ModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(scratch_.path().empty());
        ResetAll();
    }
    void TearDown() override { ResetAll(); }

    static void ResetAll() { ResetForFitting(); }

    // Writes bytes to a file of the scratch directory and returns its path.
    std::string WriteFile(const std::string& name, std::string_view bytes) const {
        return scratch_.Write(name, bytes);
    }

    static void UsePdb(const std::string& path) {
        SaverSettings.UsePdbFile = -1;
        std::snprintf(SaverSettings.PdbFileName, FileNameCapacity, "%s", path.c_str());
    }
    static void UseAtomTypes(const std::string& path) {
        SaverSettings.UseAtomTypeFile = -1;
        std::snprintf(SaverSettings.AtomTypeFileName, FileNameCapacity, "%s", path.c_str());
    }

    // Pairs i < j of the loaded atoms with BondCode 1.
    static int CountBonds() {
        int bonds = 0;
        for (int i = 0; i < MoleculeModel.AtomCount; ++i)
            for (int j = i + 1; j < MoleculeModel.AtomCount; ++j)
                bonds += GetBond(i, j) == 1;
        return bonds;
    }

    const ScratchDirectory scratch_{"qb_model"};
    const std::string dir_ = scratch_.path();
};

}  // namespace qb::test
