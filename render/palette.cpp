#include "render/palette.h"

namespace qb {

// FIXME: placeholders until the palette lands.
int16_t PaletteMode = 0;
HPALETTE ModelPalette;
const uint8_t RampTable[RampEntries][3] = {};
void CreateModelPalette(HWND) {}
COLORREF ResolveColour(COLORREF colour) {
    return colour;
}
void ResetPalette() {}

}  // namespace qb
