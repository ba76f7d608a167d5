#include "game/gadgets/meters/NeedleMeter.h"

#include "game/gadgets/Variants.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

namespace {

const NeedleMeterVariant kMeters[] = {
    {"Meter01Controller", -1.0f, 1.0f, 60.0f, false},
    {"Meter021Controller", 0.0f, 1.0f, 180.0f, true},
};

} // namespace

VOLTIKON_VARIANTS(NeedleMeter, kMeters);

void NeedleMeter::describe(ClassBuilder<NeedleMeter>& c, const NeedleMeterVariant& v) {
    using M = NeedleMeter;
    if (v.instantSettable) c.field("instantSet", &M::instantSet);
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

void NeedleMeter::awake() {
    indicator = &gadget::firstChild(gameObject());
    originalRotation = indicator->worldRotation();
    prevPhase = phase;
    prevPhase2 = phase;
    realPhase = phase;
    cameraPivot = &engine().require("CameraPivot");
}

void NeedleMeter::showValue(float v) {
    // About the needle's own forward axis, and with the pivot when the view is orbited.
    indicator->setWorldRotation(cameraPivot->worldRotation() * originalRotation *
                                angleAxis(v * variant.degreesPerUnit, Vec3(0.0f, 0.0f, 1.0f)));
}

void NeedleMeter::update() {
    // Kept within the scale before an instant set takes it, so the needle is never put beyond an end.
    phase = std::clamp(phase, variant.lo, variant.hi);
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
