// The display test and the program's palette: PaletteMode, ModelPalette, ResolveColour.
//
// PaletteMode 0: a display with fewer than 16 bits per pixel and fewer than 236 free palette
// entries (colours pass unchanged); 1: a palette display with 236 free entries (colours become
// the nearest ModelPalette entry); 2: 16 bits or more (colours pass unchanged).
//
// CreateModelPalette runs once per saver run, on the first tick; the frame driver selects and
// realises ModelPalette in its device contexts and deletes it when the window goes. A palette
// display on which the palette cannot be made is treated as PaletteMode 0.
#pragma once

#include <cstdint>

#include "platform/win/win.h"

namespace qb {

constexpr int RampEntries = 236;

extern int16_t PaletteMode;    // 0, 1 or 2 as above; 0 at process start
extern HPALETTE ModelPalette;  // the 236-entry logical palette, only in PaletteMode 1
extern const uint8_t RampTable[RampEntries][3];  // blue, green, red per entry

// Reads the display's depth and palette size from the window's DC, sets PaletteMode and, in
// mode 1, creates ModelPalette (palVersion 0x300, the RampTable in order, peFlags 0).
void CreateModelPalette(HWND window);
// The colour for a pen or brush: in PaletteMode 1 PALETTEINDEX of the nearest ModelPalette
// entry, otherwise colour unchanged.
COLORREF ResolveColour(COLORREF colour);
// The colour with each of its red, green and blue bytes multiplied by scale (in double) and
// truncated toward zero, each result taken as its low 8 bits: the shades of the renderers.
COLORREF ScaledColour(COLORREF colour, double scale);

void ResetPalette();  // PaletteMode 0, no palette (the caller deletes any palette first)

}  // namespace qb
