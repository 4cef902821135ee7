// The pre-shaded sphere images of display modes 4 to 7, one per element present, and the
// per-atom disc mask they are drawn through.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

namespace qb {

constexpr int SpriteSlots = 15;
constexpr int MaxSpriteElements = 14;

struct SphereSpritesState {
    int16_t radius[SpriteSlots];
    HDC dc[SpriteSlots];
    HBITMAP bitmap[SpriteSlots];
    HBITMAP previousBitmap[SpriteSlots];
};
extern SphereSpritesState SphereSprites;
extern int16_t SpriteCount;
extern uint8_t ElementSlotMap[100];  // slot + 1 per ElementTable row, 0 for none
extern int16_t MaskRadius;
extern HDC SpriteMask;  // the mask DC while one atom is drawn
extern int16_t DepthReach;

int16_t BuildBallSprites();       // modes 4, 5, 7: 0, or -1 after "Too Many Atom Types !"
int16_t BuildSpaceFillSprites();  // mode 6: 0 or -1
void PaintSphereSprite(int slot, int16_t r, COLORREF colour, bool clearFirst);
void ReleaseSphereSprites();
void DrawSphereSprite(int i, int16_t x, int16_t y);  // atom i of ViewAtoms at (x, y)
void DrawMaskDisc();

void ResetSphereSprites();  // the state at process start (the caller released the slots)

}  // namespace qb
