// Fitting the loaded model to the window, once per run: centre on the origin, choose the
// scale, keep the smallest balls of modes 5 and 7 visible, sort back to front, and build the
// sphere images of modes 4 to 7 (falling back to a simpler mode when that fails).
#pragma once

#include <cstdint>

#include "model/molecule_model.h"

namespace qb {

extern float ViewScale;  // pixels per model unit; 10.0 until the first fit

struct Vector3f {
    float x, y, z;
};

void FitModel();
// destination[i] = source[i] + vector (each sum rounded to float); number and element copied.
void TranslateAtoms(int count, const AtomRecord* source, Vector3f vector, AtomRecord* destination);

void ResetModelFitting();  // ViewScale back to 10.0, for tests

}  // namespace qb
