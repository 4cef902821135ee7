// The program's process-wide state for tests of the model and the geometry: back to the start
// of a process, then the settings a fit sees with no settings file (display mode 3, sphere
// size 25, divisor 4.0) and the ScreenRadius of a 640 x 480 window.
#pragma once

namespace qb::test {

// ResetSaverProcess (which first releases any sphere images and BackBuffer a run left), then
// DisplayMode 3, SphereSize 25, SphereDivisor 4.0 and ScreenRadius 240.
void ResetForFitting();

}  // namespace qb::test
