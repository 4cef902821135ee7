/*
 * Holds the built-in symbol, radius and colour rows and turns them into the column layout that the
 * rest of the program indexes. One constexpr function does the transposition and serves both the
 * initial value of ElementTable and its later reset, so the two cannot drift apart. The rows here
 * are constant, but ElementTable is a mutable global: a row overwritten at run time stays changed
 * until ResetElementTable is called.
 */
#include "model/element_table.h"

namespace qb {

namespace {

struct BuiltInRow {
    // Two characters plus the terminator; a longer literal does not compile. The leading blank of
    // a one-letter symbol matters, because AssignElements compares symbols with two-column name
    // fields such as " C".
    char symbol[3];
    float radius;
    // The low byte is red: 0x0000FF in row 5 is pure red and 0xFF0000 in row 6 pure blue, the
    // reverse of web notation.
    uint32_t colour;
};

// Row = atomic number for 1..92; row 0 and rows 93..99 are modelling pseudo-atoms.
constexpr BuiltInRow BuiltInRows[ElementRows] = {
    {"LP", 0.828f, 0xAAAA00},  // 0
    {" H", 0.9f, 0x00FFFF},    // 1
    {"HE", 1.3f, 0x808080},    // 2
    {"LI", 0.971f, 0x00FFFF},  // 3
    {"BE", 1.93f, 0x00AA00},   // 4
    {" B", 1.461f, 0x0000FF},  // 5
    {" C", 1.462f, 0xFF0000},  // 6
    {" N", 1.392f, 0xFFFF00},  // 7
    {" O", 1.35f, 0xFF00FF},   // 8
    {" F", 1.293f, 0x00FF00},  // 9
    {"NE", 1.6f, 0x808080},    // 10
    {"NA", 1.287f, 0x00FFFF},  // 11
    {"MG", 1.154f, 0x00AA00},  // 12
    {"AL", 2.05f, 0x0000FF},   // 13
    {"SI", 1.825f, 0xFF0000},  // 14
    {" P", 1.784f, 0xFFFF00},  // 15
    {" S", 1.741f, 0xFF00FF},  // 16
    {"CL", 1.688f, 0x00FF00},  // 17
    {"AR", 1.9f, 0x808080},    // 18
    {" K", 1.592f, 0x00FFFF},  // 19
    {"CA", 1.274f, 0x00AA00},  // 20
    {"SC", 2.39f, 0xAA00AA},   // 21
    {"TI", 2.3f, 0xAA00AA},    // 22
    {" V", 2.22f, 0x00AAAA},   // 23
    {"CR", 2.15f, 0xFF00FF},   // 24
    {"MN", 2.09f, 0x0000AA},   // 25
    {"FE", 2.02f, 0xAA0000},   // 26
    {"CO", 1.97f, 0xAA0000},   // 27
    {"NI", 1.92f, 0xAA0000},   // 28
    {"CU", 1.87f, 0xAA0000},   // 29
    {"ZN", 1.83f, 0xAAAA00},   // 30
    {"GA", 2.3f, 0x0000FF},    // 31
    {"GE", 1.98f, 0xFF0000},   // 32
    {"AS", 2.05f, 0xFFFF00},   // 33
    {"SE", 1.881f, 0xFF00FF},  // 34
    {"BR", 1.832f, 0x00FF00},  // 35
    {"KR", 2.0f, 0x808080},    // 36
    {"RB", 1.674f, 0x00FFFF},  // 37
    {"SR", 2.68f, 0x00AA00},   // 38
    {" Y", 2.5f, 0xAA00AA},    // 39
    {"ZR", 2.39f, 0xAA00AA},   // 40
    {"NB", 2.31f, 0x00AAAA},   // 41
    {"MO", 2.24f, 0xFF00FF},   // 42
    {"TC", 2.18f, 0x0000AA},   // 43
    {"RU", 2.12f, 0xAA0000},   // 44
    {"RH", 2.06f, 0xAA0000},   // 45
    {"PD", 2.03f, 0xAA0000},   // 46
    {"AG", 1.98f, 0xAA0000},   // 47
    {"CD", 1.94f, 0xAAAA00},   // 48
    {"IN", 2.45f, 0x0000FF},   // 49
    {"SN", 2.13f, 0xFF0000},   // 50
    {"SB", 2.2f, 0xFFFF00},    // 51
    {"TE", 2.026f, 0xFF00FF},  // 52
    {" I", 1.967f, 0x00FF00},  // 53
    {"XE", 2.2f, 0x808080},    // 54
    {"CS", 1.774f, 0x00FFFF},  // 55
    {"BA", 2.78f, 0x00AA00},   // 56
    {"LA", 2.74f, 0xAA00AA},   // 57
    {"CE", 2.9f, 0xAA00AA},    // 58
    {"PR", 2.91f, 0xAA00AA},   // 59
    {"ND", 2.9f, 0xAA00AA},    // 60
    {"PM", 2.87f, 0xAA00AA},   // 61
    {"SM", 2.87f, 0xAA00AA},   // 62
    {"EU", 3.25f, 0xAA00AA},   // 63
    {"GD", 2.87f, 0xAA00AA},   // 64
    {"TB", 2.83f, 0xAA00AA},   // 65
    {"DY", 2.82f, 0xAA00AA},   // 66
    {"HO", 2.82f, 0xAA00AA},   // 67
    {"ER", 2.8f, 0xAA00AA},    // 68
    {"TM", 2.79f, 0xAA00AA},   // 69
    {"YB", 3.09f, 0xAA00AA},   // 70
    {"LU", 2.75f, 0xAA00AA},   // 71
    {"HF", 2.16f, 0xAA00AA},   // 72
    {"TA", 2.09f, 0x00AAAA},   // 73
    {" W", 2.02f, 0xFF00FF},   // 74
    {"RE", 1.97f, 0x0000AA},   // 75
    {"OS", 1.92f, 0xAA0000},   // 76
    {"IR", 1.87f, 0xAA0000},   // 77
    {"PT", 1.83f, 0xAA0000},   // 78
    {"AU", 1.79f, 0xAA0000},   // 79
    {"HG", 1.76f, 0xAAAA00},   // 80
    {"TL", 2.55f, 0x0000FF},   // 81
    {"PB", 2.274f, 0xFF0000},  // 82
    {"BI", 2.3f, 0xFFFF00},    // 83
    {"PO", 2.27f, 0xFF00FF},   // 84
    {"AT", 2.25f, 0x00FF00},   // 85
    {"RN", 2.71f, 0x808080},   // 86
    {"FR", 2.39f, 0x00FFFF},   // 87
    {"RA", 2.5f, 0x00AA00},    // 88
    {"AC", 2.99f, 0xAA00AA},   // 89
    {"TH", 2.87f, 0xAA00AA},   // 90
    {"PA", 2.61f, 0xAA00AA},   // 91
    {" U", 2.5f, 0xAA00AA},    // 92
    {"CB", 1.142f, 0x808080},  // 93
    {"++", 1.154f, 0x00AA00},  // 94
    {" +", 1.287f, 0x00FFFF},  // 95
    {"--", 1.35f, 0xFF00FF},   // 96
    {" -", 1.688f, 0x00FF00},  // 97
    {"TV", 1.142f, 0x808080},  // 98
    {"XX", 0.0f, 0x808080},    // 99
};

// constexpr, so the table is filled before any code of the process runs.
constexpr ElementTableState BuiltInTable() {
    ElementTableState table{};
    // A row missing from the end of BuiltInRows would not stop the build. It would arrive here as
    // an empty symbol with radius 0 and colour 0.
    for (int row = 0; row < ElementRows; ++row) {
        // Copies the terminator as well, so that each symbol can be read as a C string.
        for (int i = 0; i < 3; ++i)
            table.symbol[row][i] = BuiltInRows[row].symbol[i];
        table.radius[row] = BuiltInRows[row].radius;
        table.colour[row] = BuiltInRows[row].colour;
    }
    return table;
}

}  // namespace

// constinit makes the build fail if the initial value stops being a constant expression, so static
// initializers in other files cannot meet an unfilled table. It does not make the table const.
constinit ElementTableState ElementTable = BuiltInTable();

// Replaces all three columns at once. Elements already assigned to atoms are row numbers, so they
// stay in range but take on the built-in symbol, radius and colour of their row again.
void ResetElementTable() {
    ElementTable = BuiltInTable();
}

}  // namespace qb
