#include "headless/NullBackend.h"
#include "voltikon/platform/Engine.h"

namespace voltikon::headless {

void NullBackend::present(Engine& engine) {
    // Nobody listens: keep the mixer's output from piling up.
    static thread_local float scratch[4096];
    while (engine.mixer().drainOutput(scratch, 2048) == 2048) {
    }
}

} // namespace voltikon::headless
