// The headless backend is the NullBackend of the core; this unit keeps the library non-empty and is where a
// headless-only device (none today) would go.
#include "voltikon/platform/Backend.h"
