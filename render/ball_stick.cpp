#include "render/ball_stick.h"

namespace qb {

// FIXME: placeholders until the ball-and-stick modes land.
void DrawBallStickAtom(const AtomRecord*, int) {}
void DrawSpriteBallStickAtom(const AtomRecord*, int) {}

}  // namespace qb
