// The per-element table: 100 rows of symbol, radius (model units) and colour (COLORREF).
//
// Rows 1..92 are the elements hydrogen to uranium at their atomic numbers; row 0 "LP" and rows
// 93..99 are modelling pseudo-atoms. One-letter symbols are right-aligned (" H"). The atom-type
// file may overwrite rows at load; renderers index the columns with AtomRecord::element.
#pragma once

#include <cstdint>

namespace qb {

constexpr int ElementRows = 100;

struct ElementTableState {
    char symbol[ElementRows][3];  // two characters and NUL
    float radius[ElementRows];
    uint32_t colour[ElementRows];  // 0x00BBGGRR
};
extern ElementTableState ElementTable;

void ResetElementTable();  // restores the built-in contents (process start), for tests

}  // namespace qb
