#include "render/line_modes.h"

namespace qb {

// FIXME: placeholders until the line-drawing modes land.
ProjectedAtom ProjectAtom(const AtomRecord&) {
    return {};
}
void DrawLine(int16_t, int16_t, int16_t, int16_t, COLORREF) {}
void DrawMonoLineAtom(const AtomRecord*, int, COLORREF) {}
void DrawColorLineAtom(const AtomRecord*, int) {}

}  // namespace qb
