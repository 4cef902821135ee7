// Display mode 6: every atom a sphere of full radius, cut where farther spheres intersect it.
#pragma once

namespace qb {

void DrawSpaceFillFrame();  // draws all atoms of the frame into the BackBuffer

}  // namespace qb
