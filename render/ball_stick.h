// Display modes 3 and 4: balls (flat discs or sphere images) joined by sticks.
#pragma once

#include "model/molecule_model.h"

namespace qb {

void DrawBallStickAtom(const AtomRecord* atoms, int i);        // mode 3, atom i
void DrawSpriteBallStickAtom(const AtomRecord* atoms, int i);  // mode 4, atom i

}  // namespace qb
