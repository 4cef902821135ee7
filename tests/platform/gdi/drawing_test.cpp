// Ellipses, lines, single pixels and the same scene in every depth.
#include <climits>

#include "tests/platform/gdi/gdi_test_support.h"

namespace qb {
namespace {

using test::Canvas;
using test::ScopedDisplay;

// Selects a pen and a brush into a DC for the length of a scope, then deletes them.
struct Tools {
    HDC dc;
    HPEN pen, oldPen;
    HBRUSH brush, oldBrush;
    Tools(HDC d, HPEN p, HBRUSH b) : dc(d), pen(p), brush(b) {
        oldPen = SelectObject(dc, pen);
        oldBrush = SelectObject(dc, brush);
    }
    ~Tools() {
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
};

TEST(Ellipse, TwoByTwoCoversExactlyItsFourPixels) {
    Canvas c(4, 4);
    Tools t(c.dc, CreatePen(PS_SOLID, 1, RGB(255, 255, 255)), CreateSolidBrush(RGB(255, 255, 255)));
    Ellipse(c.dc, 0, 0, 2, 2);
    EXPECT_EQ(c.Picture(),
              "##..\n"
              "##..\n"
              "....\n"
              "....\n");
}

}  // namespace
}  // namespace qb
