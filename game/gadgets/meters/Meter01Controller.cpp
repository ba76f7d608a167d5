#include "game/gadgets/meters/Meter01Controller.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

VOLTIKON_CLASS(Meter01Controller) {
    Meter01Controller::describe(c);
}

void Meter01Controller::describe(ClassBuilder<Meter01Controller>& c) {
    using M = Meter01Controller;
    c.field("phase", &M::phase, voltikon::Traced)
        .field("prevPhase", &M::prevPhase)
        .field("prevPhase2", &M::prevPhase2)
        .field("realPhase", &M::realPhase)
        .field("moveStart", &M::moveStart);
    gadget::rotationField(c, "originalRotation", &M::originalRotation);
    c.field("speed", &M::speed);
    gadget::referenceField(c, "indicator", &M::indicator);
    gadget::referenceField(c, "cameraPivot", &M::cameraPivot);
}

void Meter01Controller::awake() {
    indicator = &gadget::firstChild(gameObject());
    originalRotation = indicator->worldRotation();
    prevPhase = phase;
    prevPhase2 = phase;
    realPhase = phase;
    cameraPivot = &engine().require("CameraPivot");
}

void Meter01Controller::update() {
    phase = std::clamp(phase, -1.0f, 1.0f);
    if (phase != prevPhase) {
        moveStart = engine().time();
        prevPhase2 = prevPhase;
        prevPhase = phase;
    }
    if (realPhase == phase) return;

    const float elapsed = engine().time() - moveStart;
    if (speed == 0.0f) {
        // Held at the start of the move; once speed is positive again it catches up with the clock.
        realPhase = prevPhase2;
    } else {
        const float duration = std::fabs(prevPhase - prevPhase2) / speed;
        if (elapsed >= duration)
            realPhase = phase;
        else
            realPhase = prevPhase2 + (prevPhase - prevPhase2) * (elapsed / duration);
    }
    // The needle turns about its own forward axis, and with the pivot when the view is orbited.
    indicator->setWorldRotation(cameraPivot->worldRotation() * originalRotation *
                                angleAxis(realPhase * 60.0f, Vec3(0.0f, 0.0f, 1.0f)));
}

} // namespace voltikon::game
