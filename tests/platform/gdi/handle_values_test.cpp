// Handle values: unique among live objects and reserved window values, also after the range of
// values has been used up and numbering starts again.
#include "tests/platform/gdi/gdi_test_support.h"

namespace qb {
namespace {

TEST(HandleValues, WrapAroundSkipsLiveObjectsAndReservedValues) {
    const GdiObjectCounts before = GetGdiObjectCounts();
    HPEN old = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));  // long-lived, from before the wrap
    const uint32_t window = ReserveHandleValue();
    ASSERT_TRUE(old);
    ASSERT_NE(window, 0u);

    // The last value of the range, then numbering starts again.
    SetNextHandleValue(0x40000000u - 1);
    HBRUSH last = CreateSolidBrush(RGB(4, 5, 6));
    EXPECT_EQ(last.value, 0x40000000u - 1);

    // A new object never takes the value of a live object or of a window.
    SetNextHandleValue(old.value);
    HPEN fresh = CreatePen(PS_SOLID, 3, RGB(7, 8, 9));
    EXPECT_NE(fresh.value, old.value);
    SetNextHandleValue(window);
    HBRUSH another = CreateSolidBrush(RGB(10, 11, 12));
    EXPECT_NE(another.value, window);
    EXPECT_NE(another.value, fresh.value);

    // Objects made after the wrap sort below older ones and are all found and usable.
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    ASSERT_TRUE(dc);
    ASSERT_TRUE(bitmap);
    const HBITMAP initial = SelectObject(dc, bitmap);
    for (HPEN pen : {old, fresh}) {
        const HPEN previous = SelectObject(dc, pen);
        EXPECT_TRUE(previous);
        MoveTo(dc, 0, 1);
        LineTo(dc, 4, 1);
        EXPECT_EQ(SelectObject(dc, previous), pen);
    }
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(7, 8, 9));
    for (HBRUSH brush : {last, another}) {
        const HBRUSH previous = SelectObject(dc, brush);
        EXPECT_EQ(SelectObject(dc, previous), brush);
    }
    SelectObject(dc, initial);
    EXPECT_TRUE(DeleteDC(dc));
    for (HGDIOBJ o :
         {HGDIOBJ(bitmap), HGDIOBJ(old), HGDIOBJ(fresh), HGDIOBJ(last), HGDIOBJ(another)})
        EXPECT_TRUE(DeleteObject(o));
    ReleaseHandleValue(window);
    EXPECT_EQ(GetGdiObjectCounts(), before);
}

}  // namespace
}  // namespace qb
