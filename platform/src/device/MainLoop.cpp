/*
 * Polls the device, turns elapsed real time into logic steps and presents once after them; a close
 * or a quit latches over_, so later ticks return false at once.
 */
#include "device/MainLoop.h"

namespace voltikon::device {

bool MainLoop::tick() {
    if (over_) return false;
    if (!backend_.pollEvents(engine_)) {
        over_ = true;
        return false;
    }
    const bool suspended = backend_.suspended();
    // Called while suspended too: that clears the owed time, and the first tick afterwards runs no
    // step.
    const int steps = clock_.advance(backend_.seconds(), suspended);
    if (suspended) {
        backend_.idle();
        return true;
    }
    for (int i = 0; i < steps && !engine_.os().quitRequested; ++i) {
        if (beforeStep) beforeStep(engine_);
        engine_.frame();
    }
    if (engine_.os().quitRequested) {
        end();
        return false;
    }
    backend_.present(engine_);
    return true;
}

void MainLoop::end() {
    over_ = true;
    backend_.quit();
}

void DrawEachFrame::operator()(Engine& engine) {
    if (!enabled || closed_) return;
    if (!backend_.pollEvents(engine)) {
        closed_ = true;
        engine.os().quit();
        return;
    }
    backend_.present(engine);
}

} // namespace voltikon::device
