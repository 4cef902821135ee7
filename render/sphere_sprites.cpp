/*
 * Paints one shaded sphere image per element and copies these images into the BackBuffer through a
 * disc mask. A builder walks the drawn atoms and, for each new element, sizes, creates and paints
 * a slot, then records it in ElementSlotMap. Drawing goes back through that map with SpriteSlotOf,
 * and SpriteCount decides which slots count as alive for both lookup and release. The builders
 * start at slot 0 and overwrite the handles there, so an earlier set has to be released first.
 * MaskRadius must be set before the mask is created or its disc painted, because both take their
 * size from it.
 */
#include "render/sphere_sprites.h"

#include <cmath>
#include <cstring>

#include "base/numeric.h"
#include "geometry/model_fitting.h"
#include "model/element_table.h"
#include "model/molecule_model.h"
#include "platform/win/win.h"
#include "render/line_modes.h"
#include "render/palette.h"
#include "saver/frame_driver.h"
#include "saver/settings.h"

namespace qb {

SphereSpritesState SphereSprites;
int16_t SpriteCount = 0;
uint8_t ElementSlotMap[100];
int16_t MaskRadius = 0;
HDC SpriteMask;
HBITMAP SpriteMaskBitmap;
HBITMAP SpriteMaskPrevious;
int16_t DepthReach = 0;

namespace {

// The innermost ring, i = 19, has f = 4 + sqrt(95), about 13.75, so dividing by 14 keeps it just
// below the full colour.
constexpr float RingScale14 = 1.0f / 14.0f;  // 0.0714285746, PaletteMode 1 and 2
// The last ring painted in this mode is i = 16, where f is about 12.94, again just below the
// divisor.
constexpr float RingScale13 = 1.0f / 13.0f;  // 0.0769230798, PaletteMode 0
constexpr double DepthReachFactor = 2.78;

// The image radius: ceil of the radius in pixels, formed in double. NaN, infinities and
// negative radii give an empty image; anything larger than MaxSpriteRadius is capped.
int16_t ImageRadius(double pixels) {
    double r = std::ceil(pixels);
    // Written as a negated comparison so that NaN, which fails every comparison, also ends here.
    if (!(r > 0.0))
        return 0;
    // The cap comes before the 16-bit conversion; positive infinity passes the test above and gets
    // the cap here.
    if (r > MaxSpriteRadius)
        return MaxSpriteRadius;
    return TruncToInt16(r);
}

// Keeps bonds narrower than the ball just built; the changes hold for the run.
void GuardBondWidth(int16_t r) {
    // With r = 5 and BondWidth 12, the diameter 10 is not wider, so the width drops to 2 * 4 = 8.
    if (2 * r > SaverSettings.BondWidth)
        return;
    SaverSettings.BondWidth = WrapInt16(2 * (r - 1));
    // Reached for r of 1 or 0. Halving the divisor doubles the radius of balls built after this
    // one, since BuildSprites reads it for each element; slots already built keep their size.
    if (SaverSettings.BondWidth < 1) {
        SaverSettings.BondWidth = 1;
        SaverSettings.SphereDivisor = SaverSettings.SphereDivisor * 0.5f;
    }
}

// Creates slot's DC and 2r x 2r bitmap on the saver window's display.
void CreateSlot(int slot, int16_t r) {
    HWND window = FrameDriver.SaverWindow;
    HDC dc = GetDC(window);
    SphereSprites.radius[slot] = r;
    SphereSprites.dc[slot] = CreateCompatibleDC(dc);
    // Made from the window's DC, because a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would have no colours.
    SphereSprites.bitmap[slot] = CreateCompatibleBitmap(dc, 2 * r, 2 * r);
    SphereSprites.previousBitmap[slot] =
        SelectObject(SphereSprites.dc[slot], SphereSprites.bitmap[slot]);
    // A palette is selected per DC, so each slot needs its own selection before anything is
    // painted into it.
    if (PaletteMode == 1) {
        SelectPalette(SphereSprites.dc[slot], ModelPalette, FALSE);
        RealizePalette(SphereSprites.dc[slot]);
    }
    ReleaseDC(window, dc);
}

// One builder over both sets: ball images (modes 4, 5, 7) or space-filling images (mode 6).
int16_t BuildSprites(bool ballSet) {
    std::memset(ElementSlotMap, 0, sizeof ElementSlotMap);
    int n = 0;
    for (int j = 0; j < DrawnAtomCount(); ++j) {
        const int e = MoleculeModel.ViewAtoms[j].element;
        // A nonzero map entry means an earlier atom of the same element already has its image.
        if (e < 0 || e >= ElementRows || ElementSlotMap[e] != 0)
            continue;
        const COLORREF colour = ElementTable.colour[e];
        const double a = ElementTable.radius[e];
        int16_t r;
        if (ballSet) {
            r = ImageRadius(a / static_cast<double>(SaverSettings.SphereDivisor) *
                            static_cast<double>(ViewScale));
            GuardBondWidth(r);
        } else {
            r = ImageRadius(a * static_cast<double>(ViewScale));
        }
        CreateSlot(n, r);
        // SpriteCount follows the live slots, so a release at any moment frees exactly them.
        SpriteCount = static_cast<int16_t>(n + 1);
        PaintSphereSprite(n, r, colour, ballSet);
        ++n;
        // n is already incremented, so the first slot, 0, is stored as 1 and 0 stays free to mean
        // no image.
        ElementSlotMap[e] = static_cast<uint8_t>(n);
        // Slot 14 is complete and counted by now, so the release frees it with the others. If the
        // window is destroyed while the modal box is open, SpriteCount is already 0 and this
        // release does nothing.
        if (n == SpriteSlots) {
            MessageBeep(0);
            MessageBox(FrameDriver.SaverWindow, "Too Many Atom Types !", nullptr, MB_OK);
            ReleaseSphereSprites();
            return -1;
        }
    }
    SpriteCount = static_cast<int16_t>(n);
    if (!ballSet)
        DepthReach = TruncToInt16(static_cast<double>(ViewScale) * DepthReachFactor);
    return 0;
}

// The ring's shade: f * q * component, each truncated.
COLORREF RingShade(COLORREF colour, float f, float q) {
    return ScaledColour(colour, static_cast<double>(f) * static_cast<double>(q));
}

}  // namespace

void FilledEllipse(HDC dc, COLORREF penColour, COLORREF brushColour, int left, int top, int right,
                   int bottom) {
    HPEN pen = CreatePen(PS_SOLID, 1, penColour);
    HPEN oldPen = SelectObject(dc, pen);
    HBRUSH brush = CreateSolidBrush(brushColour);
    HBRUSH oldBrush = SelectObject(dc, brush);
    Ellipse(dc, left, top, right, bottom);
    // GDI does not delete an object that is still selected, so the old pen and brush go back
    // first.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

int16_t BuildBallSprites() {
    return BuildSprites(true);
}

int16_t BuildSpaceFillSprites() {
    return BuildSprites(false);
}

void PaintSphereSprite(int slot, int16_t r, COLORREF colour, bool clearFirst) {
    if (slot < 0 || slot >= SpriteSlots)
        return;
    HDC dc = SphereSprites.dc[slot];
    const int size = 2 * r;
    // A new bitmap's contents are undefined, and the OR copy in DrawSphereSprite needs black
    // corners.
    if (clearFirst)
        PatBlt(dc, 0, 0, size, size, BLACKNESS);
    // The discs run from largest to smallest, each covering the middle of the one before, so
    // reversing the loop would leave only the outermost shade visible.
    for (int i = 0; i < SphereRings; ++i) {
        // The square root makes the shade climb quickly at the rim and slowly near the middle: f
        // is 4 at i = 0, 9 at i = 5 and about 13.75 at i = 19.
        const float g = ToFloat(std::sqrt(5.0 * i));
        const float f = 4.0f + g;
        COLORREF pen, brush;
        if (PaletteMode == 0) {
            // Few colours: five rings, the outermost at 6/13 of the colour.
            if (i % 4 != 0)
                continue;
            // The general formula would give 4/13 here; the rim is set brighter, so a component of
            // 255 becomes 117.
            if (i == 0) {
                pen = RGB(GetRValue(colour) * 6 / 13, GetGValue(colour) * 6 / 13,
                          GetBValue(colour) * 6 / 13);
            } else {
                pen = RingShade(colour, f, RingScale13);
            }
            brush = pen;
        } else {
            const COLORREF shade = RingShade(colour, f, RingScale14);
            if (PaletteMode == 1) {
                pen = ResolveColour(shade);
                brush = pen;
            } else {
                pen = shade;
                // A solid brush may be dithered on a display with few colours; the nearest real
                // colour gives an even fill.
                brush = GetNearestColor(dc, shade);
            }
        }
        // The inset stays below r because i stops at 19: r = 30 ends at 570 / 20 = 28, a box 4
        // pixels wide. For r = 1 every inset is 0 and the last, brightest disc covers the rest.
        const int k = r * i / SphereRings;
        FilledEllipse(dc, pen, brush, k, k, size - k, size - k);
    }
}

void ReleaseSphereSprites() {
    const int count = SpriteCount < SpriteSlots ? SpriteCount : SpriteSlots;
    for (int s = 0; s < count; ++s) {
        // The bitmap has to leave its DC before it can be deleted.
        SelectObject(SphereSprites.dc[s], SphereSprites.previousBitmap[s]);
        DeleteDC(SphereSprites.dc[s]);
        DeleteObject(SphereSprites.bitmap[s]);
        SphereSprites.dc[s] = HDC();
        SphereSprites.bitmap[s] = HBITMAP();
        SphereSprites.previousBitmap[s] = HBITMAP();
        SphereSprites.radius[s] = 0;
    }
    // With the count at 0, a second release does nothing and SpriteSlotOf rejects entries still
    // standing in ElementSlotMap.
    SpriteCount = 0;
}

int SpriteSlotOf(int element) {
    if (element < 0 || element >= ElementRows)
        return -1;
    const int s = ElementSlotMap[element] - 1;
    if (s < 0 || s >= SpriteCount)
        return -1;
    return s;
}

void CreateSpriteMask() {
    HDC back = FrameDriver.BackBuffer.dc;
    const int size = 2 * MaskRadius;
    SpriteMask = CreateCompatibleDC(back);
    SpriteMaskBitmap = CreateCompatibleBitmap(back, size, size);
    SpriteMaskPrevious = SelectObject(SpriteMask, SpriteMaskBitmap);
    // Black must surround the disc, since black mask pixels are the ones that leave the BackBuffer
    // alone.
    PatBlt(SpriteMask, 0, 0, size, size, BLACKNESS);
}

void DeleteSpriteMask() {
    SelectObject(SpriteMask, SpriteMaskPrevious);
    DeleteDC(SpriteMask);
    DeleteObject(SpriteMaskBitmap);
    SpriteMask = HDC();
    SpriteMaskBitmap = HBITMAP();
    SpriteMaskPrevious = HBITMAP();
}

void DrawSphereSprite(int i, int16_t x, int16_t y) {
    if (!IsDrawnAtom(i))
        return;
    const int s = SpriteSlotOf(MoleculeModel.ViewAtoms[i].element);
    if (s < 0 || SphereSprites.radius[s] <= 0)
        return;  // no image, or an empty one: nothing to copy
    MaskRadius = SphereSprites.radius[s];
    const int size = 2 * MaskRadius;
    const int left = x - MaskRadius;
    const int top = y - MaskRadius;
    CreateSpriteMask();
    DrawMaskDisc();
    HDC back = FrameDriver.BackBuffer.dc;
    // Blackens the BackBuffer under the white disc so that the OR below puts in the image's
    // colours unmixed. In the opposite order this step would wipe out the image.
    BitBlt(back, left, top, size, size, SpriteMask, 0, 0, DSna);
    BitBlt(back, left, top, size, size, SphereSprites.dc[s], 0, 0, SRCPAINT);
    DeleteSpriteMask();
}

void DrawMaskDisc() {
    const int size = 2 * MaskRadius;
    FilledEllipse(SpriteMask, 0xFFFFFF, 0xFFFFFF, 0, 0, size, size);
}

void ResetSphereSprites() {
    SphereSprites = SphereSpritesState{};
    SpriteCount = 0;
    std::memset(ElementSlotMap, 0, sizeof ElementSlotMap);
    MaskRadius = 0;
    SpriteMask = HDC();
    SpriteMaskBitmap = HBITMAP();
    SpriteMaskPrevious = HBITMAP();
    DepthReach = 0;
}

}  // namespace qb
