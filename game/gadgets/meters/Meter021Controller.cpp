#include "game/gadgets/meters/Meter021Controller.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

VOLTIKON_CLASS(Meter021Controller) {
    Meter021Controller::describe(c);
}

void Meter021Controller::describe(ClassBuilder<Meter021Controller>& c) {
    using M = Meter021Controller;
    c.field("instantSet", &M::instantSet)
        .field("phase", &M::phase, voltikon::Traced)
        .field("prevPhase", &M::prevPhase)
        .field("prevPhase2", &M::prevPhase2)
        .field("realPhase", &M::realPhase)
        .field("moveStart", &M::moveStart);
    gadget::rotationField(c, "originalRotation", &M::originalRotation);
    c.field("speed", &M::speed);
    gadget::referenceField(c, "indicator", &M::indicator);
    gadget::referenceField(c, "cameraPivot", &M::cameraPivot);
}

void Meter021Controller::awake() {
    indicator = &gadget::firstChild(gameObject());
    originalRotation = indicator->worldRotation();
    prevPhase = phase;
    prevPhase2 = phase;
    realPhase = phase;
    cameraPivot = &engine().require("CameraPivot");
}

void Meter021Controller::showValue(float v) {
    // Half a turn for the whole range, about the needle's own forward axis, and with the pivot when orbited.
    indicator->setWorldRotation(cameraPivot->worldRotation() * originalRotation *
                                angleAxis(v * 180.0f, Vec3(0.0f, 0.0f, 1.0f)));
}

void Meter021Controller::update() {
    // Kept within the scale before an instant set takes it, so the needle is never put beyond an end.
    phase = std::clamp(phase, 0.0f, 1.0f);
    if (instantSet) {
        prevPhase = phase;
        showValue(phase);
        instantSet = false;
    }
    if (phase != prevPhase) {
        moveStart = engine().time();
        prevPhase2 = prevPhase;
        prevPhase = phase;
    }
    if (realPhase == prevPhase) return;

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
    showValue(realPhase);
}

} // namespace voltikon::game
