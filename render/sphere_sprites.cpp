#include "render/sphere_sprites.h"

namespace qb {

// FIXME: placeholders until the sphere images land.
SphereSpritesState SphereSprites;
int16_t SpriteCount = 0;
uint8_t ElementSlotMap[100];
int16_t MaskRadius = 0;
HDC SpriteMask;
int16_t DepthReach = 0;
int16_t BuildBallSprites() {
    return -1;
}
int16_t BuildSpaceFillSprites() {
    return -1;
}
void PaintSphereSprite(int, int16_t, COLORREF, bool) {}
void ReleaseSphereSprites() {}
void DrawSphereSprite(int, int16_t, int16_t) {}
void DrawMaskDisc() {}
void ResetSphereSprites() {}

}  // namespace qb
