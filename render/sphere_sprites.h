// The pre-shaded sphere images of display modes 4 to 7, one per element present, and the
// per-atom disc mask they are drawn through.
//
// After the model is fitted, one builder paints a sphere for every distinct element of
// ViewAtoms, in the order the elements are first met back to front, into a slot of
// SphereSprites: a memory DC holding a 2r x 2r bitmap whose disc is 20 concentric discs that
// grow brighter towards the middle (5 when PaletteMode is 0). ElementSlotMap leads from an
// ElementTable row to its slot. Each frame, DrawSphereSprite copies an atom's image through a
// disc-shaped mask (SpriteMask, MaskRadius) so that only the disc's pixels of the BackBuffer
// change. The space-filling renderer uses the same slots and the same mask with cut discs.
//
// A 15th distinct element makes a builder beep, show "Too Many Atom Types !" in a modal box,
// release every slot and return -1; the fitting then falls back to a mode without images.
// A slot of radius 0 holds an empty image and draws nothing. Image radii are capped at
// MaxSpriteRadius so that a garbled radius cannot ask for an enormous bitmap.
//
// Everything here is one process-wide instance used from the window's thread only.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

namespace qb {

constexpr int SpriteSlots = 15;            // the 15th slot is filled, then everything is released
constexpr int MaxSpriteElements = 14;      // distinct elements a sprite set can hold
constexpr int SphereRings = 20;            // concentric discs of an image
constexpr int16_t MaxSpriteRadius = 2047;  // largest image radius built, in pixels

struct SphereSpritesState {
    int16_t radius[SpriteSlots];          // r of the image in each slot, pixels
    HDC dc[SpriteSlots];                  // memory DC compatible with the saver window's
    HBITMAP bitmap[SpriteSlots];          // 2r x 2r, selected into dc
    HBITMAP previousBitmap[SpriteSlots];  // what selecting bitmap displaced; put back on release
};
extern SphereSpritesState SphereSprites;
extern int16_t SpriteCount;          // slots alive; 0 at start and after release
extern uint8_t ElementSlotMap[100];  // slot + 1 per ElementTable row, 0 for none
extern int16_t MaskRadius;           // radius of the slot of the atom being drawn
extern HDC SpriteMask;               // the mask DC while one atom is drawn
extern HBITMAP SpriteMaskBitmap;     // its 2 MaskRadius square bitmap
extern HBITMAP SpriteMaskPrevious;   // what the mask bitmap displaced
extern int16_t DepthReach;           // pixels along z, set by BuildSpaceFillSprites

// Modes 4, 5, 7: images of radius ceil(a / SphereDivisor * ViewScale), black outside the
// disc; may lower BondWidth (and halve SphereDivisor) so bonds stay narrower than the balls.
// Returns 0, or -1 after "Too Many Atom Types !".
int16_t BuildBallSprites();
// Mode 6: images of radius ceil(a * ViewScale), not cleared outside the disc; sets DepthReach
// on success. Returns 0 or -1 as above.
int16_t BuildSpaceFillSprites();
// Paints the shaded sphere of radius r in colour into slot's DC; clearFirst blackens the square.
void PaintSphereSprite(int slot, int16_t r, COLORREF colour, bool clearFirst);
// Puts back and deletes every slot's objects; SpriteCount becomes 0. Safe to call at any time.
void ReleaseSphereSprites();
// Copies atom i's image (ViewAtoms[i]) centred on (x, y) into the BackBuffer through a disc
// mask; only pixels inside the disc change. Draws nothing without a built slot or for r 0.
void DrawSphereSprite(int i, int16_t x, int16_t y);
// Paints the white disc of radius MaskRadius into SpriteMask (covers exactly ring 0).
void DrawMaskDisc();

// One Ellipse with a fresh 1-pixel pen and solid brush of the given colours (passed as they
// are), both selected for the call and deleted after it.
void FilledEllipse(HDC dc, COLORREF penColour, COLORREF brushColour, int left, int top, int right,
                   int bottom);
// The slot of ElementTable row element, or -1 when it has none (or the row is out of range).
int SpriteSlotOf(int element);
// Creates SpriteMask compatible with the BackBuffer with a 2R x 2R bitmap, R = MaskRadius,
// cleared to black. Pair every call with DeleteSpriteMask.
void CreateSpriteMask();
// Selects the displaced bitmap back and deletes the mask DC and bitmap.
void DeleteSpriteMask();

void ResetSphereSprites();  // the state at process start (the caller released the slots)

}  // namespace qb
