#include "render/shaded_sticks.h"

namespace qb {

// FIXME: placeholder until the shaded sticks land.
void DrawShadedStickAtom(const AtomRecord*, int, int) {}

}  // namespace qb
