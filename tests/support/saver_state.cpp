/*
 * Resets the process before setting the fit values, so the reset cannot undo them; 240 is 480 / 2.
 */
#include "tests/support/saver_state.h"

#include "saver/frame_driver.h"
#include "saver/settings.h"

namespace qb::test {

void ResetForFitting() {
    ResetSaverProcess();
    SaverSettings.DisplayMode = 3;
    SaverSettings.SphereSize = 25;
    SaverSettings.SphereDivisor = 4.0f;
    FrameDriver.ScreenRadius = 240;
}

}  // namespace qb::test
