// Fitting the loaded model to the window, once per run: centre on the origin, choose the
// scale, keep the smallest balls of modes 5 and 7 visible, sort back to front, and build the
// sphere images of modes 4 to 7 (falling back to a simpler mode when that fails).
//
// Coordinates of any value are handled: an infinite or NaN coordinate gives NaN or zero
// positions and scales, never undefined behaviour, and SphereDivisor never becomes zero,
// negative or non-finite through the ball floor.
#pragma once

#include <cstdint>

#include "model/molecule_model.h"

namespace qb {

extern float ViewScale;  // pixels per model unit; 10.0 until the first fit

constexpr double FitMargin = 2.0;  // model units added to the largest centre distance
constexpr double BallFloor = 1.0;  // pixels: smallest ball radius of row 0 in modes 5 and 7

struct Vector3f {
    float x, y, z;
};

// Fits MoleculeModel: ViewAtoms = ModelAtoms centred, ViewScale = ScreenRadius / (maxd + 2),
// the ball floor of modes 5 and 7 (left alone when it would not give a positive divisor),
// ViewAtoms sorted by depth. AtomCount 0 changes nothing. Reads FrameDriver.ScreenRadius.
void FitModel();
// destination[i] = source[i] + vector (each sum rounded to float); number and element copied.
void TranslateAtoms(int count, const AtomRecord* source, Vector3f vector, AtomRecord* destination);

void ResetModelFitting();  // ViewScale back to 10.0, for tests

}  // namespace qb
