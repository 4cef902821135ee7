/*
 * Turns, scales and depth-sorts arrays of atom records. RotateStep drives the rest, passing the
 * records between ViewAtoms and ModelAtoms so that each turn reads one array and writes the other.
 * Sorting moves whole records, so an atom is known by its number, not by its index.
 */
#include "geometry/rotation.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"

namespace qb {

void RotateAtoms(int count, const AtomRecord* source, int axis, float angle,
                 AtomRecord* destination) {
    if (axis < 0 || axis > 2)
        return;
    // Held in double after rounding: a product of two float values is exact there, so only the sum
    // and the final ToFloat round.
    const double s = ToFloat(std::sin(static_cast<double>(angle)));
    const double c = ToFloat(std::cos(static_cast<double>(angle)));
    for (int i = 0; i < count; ++i) {
        const AtomRecord& from = source[i];
        AtomRecord& to = destination[i];
        const double x = from.x, y = from.y, z = from.z;
        to.number = from.number;
        to.element = from.element;
        // A positive angle turns clockwise seen from the positive end of the axis: about Z by 90
        // degrees, (1, 0, 0) goes to about (0, -1, 0).
        switch (axis) {
            case 0:
                to.x = from.x;
                to.y = ToFloat(y * c + z * s);
                to.z = ToFloat(z * c - y * s);
                break;
            case 1:
                to.x = ToFloat(x * c - z * s);
                to.y = from.y;
                to.z = ToFloat(x * s + z * c);
                break;
            default:
                to.x = ToFloat(x * c + y * s);
                to.y = ToFloat(y * c - x * s);
                to.z = from.z;
                break;
        }
    }
}

int16_t CompareDepth(const AtomRecord& p, const AtomRecord& q) {
    const bool pNaN = std::isnan(p.z);
    const bool qNaN = std::isnan(q.z);
    // Plain comparisons would make NaN equal to every number, which breaks the strict weak
    // ordering std::sort requires.
    if (pNaN || qNaN)
        return pNaN == qNaN ? 0 : (pNaN ? 1 : -1);
    if (p.z > q.z)
        return 1;
    if (p.z < q.z)
        return -1;
    return 0;
}

void ScaleAtoms(int count, const AtomRecord* source, float factor, AtomRecord* destination) {
    const double f = factor;
    for (int i = 0; i < count; ++i) {
        destination[i].number = source[i].number;
        destination[i].element = source[i].element;
        destination[i].x = ToFloat(source[i].x * f);
        destination[i].y = ToFloat(source[i].y * f);
        destination[i].z = ToFloat(source[i].z * f);
    }
}

void SortByDepth(int count, AtomRecord* atoms) {
    if (count <= 1)
        return;
    std::sort(atoms, atoms + count,
              [](const AtomRecord& p, const AtomRecord& q) { return CompareDepth(p, q) < 0; });
}

void RotateStep(int16_t a, int16_t b, int16_t c) {
    const int n = std::clamp<int>(MoleculeModel.AtomCount, 0, MaxAtoms);
    if (n == 0)
        return;
    AtomRecord* view = MoleculeModel.ViewAtoms;
    AtomRecord* model = MoleculeModel.ModelAtoms;
    RotateAtoms(n, view, 0, ToFloat(a * DegreeFactor), model);
    RotateAtoms(n, model, 1, ToFloat(b * DegreeFactor), view);
    RotateAtoms(n, view, 2, ToFloat(c * DegreeFactor), model);
    SortByDepth(n, model);
    // Three turns leave the result in ModelAtoms; factor 1.0 just copies the sorted records back
    // to ViewAtoms, where the next step starts.
    ScaleAtoms(n, model, 1.0f, view);
}

}  // namespace qb
