#include "render/space_fill.h"

namespace qb {

// FIXME: placeholder until space filling lands.
void DrawSpaceFillFrame() {}

}  // namespace qb
