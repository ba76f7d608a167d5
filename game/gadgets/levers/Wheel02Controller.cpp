#include "game/gadgets/levers/Wheel02Controller.h"

#include <algorithm>
#include <limits>

namespace voltikon::game {

namespace {
// The range is the wheel's own business (limitless, or its limit fields), so the shared one is unbounded.
constexpr float kInf = std::numeric_limits<float>::infinity();
const DragCoastKind kWheel{-kInf, kInf, 1.0f, Vec3(0.0f, 0.0f, 1.0f), 60.0f, true};
} // namespace

VOLTIKON_CLASS(Wheel02Controller) {
    Wheel02Controller::describe(c);
}

void Wheel02Controller::describe(ClassBuilder<Wheel02Controller>& c) {
    using W = Wheel02Controller;
    c.field("phase", own<W>(&W::phase), voltikon::Traced)
        .field("acceleration", own<W>(&W::acceleration))
        .field("stop", &W::stop)
        .field("enableMinMaxRot", &W::enableMinMaxRot)
        .field("minRot", &W::minRot)
        .field("maxRot", &W::maxRot);
    gadget::referenceField(c, "inputController", own<W>(&W::inputController));
    gadget::referenceField(c, "audioSource", own<W>(&W::audioSource));
    gadget::referenceField(c, "finished", own<W>(&W::finished));
    gadget::rotationField(c, "originalRotation", own<W>(&W::originalRotation));
    gadget::referenceField(c, "cameraPivot", own<W>(&W::cameraPivot));
    c.field("sfxVolume", own<W>(&W::sfxVolume))
        .field("prevPhase", own<W>(&W::prevPhase))
        .field("lastDelta", own<W>(&W::lastDelta))
        .field("soundFadeOutInProgress", own<W>(&W::soundFadeOutInProgress))
        .field("soundFadeStart", own<W>(&W::soundFadeStart))
        .field("inMove", own<W>(&W::inMove))
        .field("codeMove", own<W>(&W::codeMove))
        .field("codeMoveStart", own<W>(&W::codeMoveStart))
        .field("kill", own<W>(&W::kill))
        .field("stopped", &W::stopped);
}

Wheel02Controller::Wheel02Controller() : DragCoast(kWheel) {}

void Wheel02Controller::awake() {
    takeParts();
}

float Wheel02Controller::dragOffset() {
    return inputController->GetAnglePhase(&gameObject());
}

bool Wheel02Controller::clampToLimits(float& v) const {
    if (!enableMinMaxRot) return false;
    const float before = v;
    if (v > maxRot) v = maxRot;
    if (v < minRot) v = minRot;
    return v != before;
}

bool Wheel02Controller::limitDrag(float& v) {
    clampToLimits(v);
    // A locked wheel keeps its settled angle as the reference, so the play is measured from there.
    if (stop) v = std::clamp(v, prevPhase - lockPlay, prevPhase + lockPlay);
    return false;
}

bool Wheel02Controller::limitRunOn(float& v) const {
    return clampToLimits(v);
}

bool Wheel02Controller::restsLocked() {
    if (stop) {
        // Stays where the finger left it, silent, with nothing pending.
        acceleration = 0.0f;
        lastDelta = 0.0f;
        stopped = true;
        audioSource->stop();
        audioSource->volume = sfxVolume;
        soundFadeOutInProgress = false;
        inMove = false;
        codeMove = false;
        return true;
    }
    if (stopped) {
        // The lock has just been lifted: an angle written meanwhile counts as settled, not as a move.
        stopped = false;
        prevPhase = phase;
    }
    return false;
}

bool Wheel02Controller::endsMoveAt(float v) {
    if (!clampToLimits(v)) return false;
    // The move passed a limit: it ends there at once; the sound stops when the wheel is next found at rest.
    codeMove = false;
    phase = v;
    prevPhase = v;
    showValue(v);
    return true;
}

} // namespace voltikon::game
