// Turning the model by one step per frame and sorting it back to front.
#pragma once

#include <cstdint>

#include "model/molecule_model.h"

namespace qb {

constexpr double DegreeFactor = 0.01745329251783605;

// Turns ViewAtoms about x, then y, then z by whole degrees and sorts it by ascending z.
void RotateStep(int16_t a, int16_t b, int16_t c);
// axis 0 = X, 1 = Y, 2 = Z (others write nothing); angle in radians. source != destination.
void RotateAtoms(int count, const AtomRecord* source, int axis, float angle,
                 AtomRecord* destination);
int16_t CompareDepth(const AtomRecord& p, const AtomRecord& q);  // 1, 0, -1 by z
void ScaleAtoms(int count, const AtomRecord* source, float factor, AtomRecord* destination);

}  // namespace qb
