/*
 * Holds the process-wide pointer through which the window service reaches its back end.
 */
#include "platform/win/backend.h"

namespace qb {

static Backend* g_backend = nullptr;

void InstallBackend(Backend* backend) {
    g_backend = backend;
}
Backend* CurrentBackend() {
    return g_backend;
}

}  // namespace qb
