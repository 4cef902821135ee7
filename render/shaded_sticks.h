// Display modes 5 and 7: sphere images joined by shaded cylinders.
#pragma once

#include "model/molecule_model.h"

namespace qb {

// flag 0: sticks in the bond colour (mode 5); 1: two halves in the element colours (mode 7).
void DrawShadedStickAtom(const AtomRecord* atoms, int i, int flag);

}  // namespace qb
