// Test set-up for fitting and rotation: the model, the element table, the settings and the
// fit reset around each test, a 640 x 480 window, and helpers to place atoms.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>

#include "geometry/model_fitting.h"
#include "model/element_table.h"
#include "model/molecule_model.h"
#include "saver/frame_driver.h"
#include "saver/settings.h"
#include "tests/support/saver_state.h"

namespace qb::test {

struct Point {
    float x, y, z;
};

class GeometryTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }

    // Modes 4 to 7 make the fit build sphere images; they are released between tests.
    static void ResetAll() { ResetForFitting(); }

    // Stores the points in load order into array (number i + 1, element 6) and sets AtomCount.
    static void Place(AtomRecord* array, std::initializer_list<Point> points) {
        int16_t n = 0;
        for (const Point& p : points) {
            array[n] = AtomRecord{static_cast<int16_t>(n + 1), p.x, p.y, p.z, 6};
            ++n;
        }
        MoleculeModel.AtomCount = n;
    }
};

inline uint32_t Bits(float v) {
    return std::bit_cast<uint32_t>(v);
}

// The same record bit for bit, field by field (padding is not compared).
inline bool SameRecord(const AtomRecord& a, const AtomRecord& b) {
    return a.number == b.number && a.element == b.element && Bits(a.x) == Bits(b.x) &&
           Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

}  // namespace qb::test
