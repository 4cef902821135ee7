// Turning the model by one step per frame and sorting it back to front.
//
// The orientation lives only in the coordinates: each step turns what the previous step left,
// about the fixed screen axes (x right, y up, z towards the viewer), in the order X, Y, Z.
// Sines, cosines and angles are rounded to 32-bit floats, each new coordinate is computed in
// double and rounded once, so every step gives the same bits on every run.
//
// Depth order is a total order, NaN included: a record whose z is NaN counts as deeper than
// any number (it sorts last) and equal to another NaN, so the sort stays well defined whatever
// the coordinates hold.
#pragma once

#include <cstdint>

#include "model/molecule_model.h"

namespace qb {

constexpr double DegreeFactor = 0.01745329251783605;  // slightly below pi / 180

// Turns ViewAtoms about x, then y, then z by whole degrees and sorts it by ascending z;
// ModelAtoms is the scratch array and ends holding the same records. AtomCount 0 touches nothing.
void RotateStep(int16_t a, int16_t b, int16_t c);
// axis 0 = X, 1 = Y, 2 = Z (others write nothing); angle in radians. source != destination.
void RotateAtoms(int count, const AtomRecord* source, int axis, float angle,
                 AtomRecord* destination);
int16_t CompareDepth(const AtomRecord& p, const AtomRecord& q);  // 1, 0, -1 by z (NaN highest)
// destination[i] = source[i] with x, y, z times factor, each product rounded to float.
void ScaleAtoms(int count, const AtomRecord* source, float factor, AtomRecord* destination);
// Sorts count records into ascending depth with CompareDepth (not stable).
void SortByDepth(int count, AtomRecord* atoms);

}  // namespace qb
