// The display test and the program's palette: PaletteMode, ModelPalette, ResolveColour.
//
// PaletteMode 0: a display with fewer than 16 bits per pixel and fewer than 236 free palette
// entries (colours pass unchanged); 1: a palette display with 236 free entries (colours become
// the nearest ModelPalette entry); 2: 16 bits or more (colours pass unchanged).
#pragma once

#include <cstdint>

#include "platform/win/win.h"

namespace qb {

constexpr int RampEntries = 236;

extern int16_t PaletteMode;
extern HPALETTE ModelPalette;
extern const uint8_t RampTable[RampEntries][3];  // blue, green, red per entry

void CreateModelPalette(HWND window);
COLORREF ResolveColour(COLORREF colour);

void ResetPalette();  // PaletteMode 0, no palette (the caller deletes any palette first)

}  // namespace qb
