#include "geometry/rotation.h"

namespace qb {

// FIXME: placeholders until the rotation lands.
void RotateStep(int16_t, int16_t, int16_t) {}
void RotateAtoms(int, const AtomRecord*, int, float, AtomRecord*) {}
int16_t CompareDepth(const AtomRecord&, const AtomRecord&) {
    return 0;
}
void ScaleAtoms(int, const AtomRecord*, float, AtomRecord*) {}

}  // namespace qb
