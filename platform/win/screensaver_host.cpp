#include "platform/win/screensaver_host.h"

namespace qb {

// FIXME: placeholder until the window service lands.
LRESULT DefaultSaverProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
void SetSaverEndCheck(SaverEndCheck) {}
void ResetScreenSaverHost() {}

}  // namespace qb
