#include "game/gadgets/levers/Lever.h"

#include "game/gadgets/Variants.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

namespace {

const LeverVariant kLevers[] = {
    {"Lever01Controller", true},
    {"Lever02Controller", false},
};

// Range 0..1, 60 degrees of swing about the handle's -X, moving from 0.03 units a second for the sound, and a
// grab does not stop a run-on.
const DragCoastKind kLever{0.0f, 1.0f, 60.0f, Vec3(-1.0f, 0.0f, 0.0f), 0.03f, false};
constexpr float kRangeOfScreen = 0.22f; // share of the screen height the finger travels for the whole range

} // namespace

VOLTIKON_VARIANTS(Lever, kLevers);

void Lever::describe(ClassBuilder<Lever>& c, const LeverVariant& v) {
    using L = Lever;
    c.field("phase", own<L>(&L::phase), voltikon::Traced);
    if (v.holdable) c.field("freezed", &L::freezed).field("freezediff", &L::freezediff);
    gadget::referenceField(c, "inputController", own<L>(&L::inputController));
    gadget::referenceField(c, "audioSource", own<L>(&L::audioSource));
    gadget::referenceField(c, "finished", own<L>(&L::finished));
    gadget::rotationField(c, "originalRotation", own<L>(&L::originalRotation));
    gadget::referenceField(c, "cameraPivot", own<L>(&L::cameraPivot));
    c.field("swipeSensitivity", &L::swipeSensitivity)
        .field("sfxVolume", own<L>(&L::sfxVolume))
        .field("prevPhase", own<L>(&L::prevPhase))
        .field("inMove", own<L>(&L::inMove))
        .field("lastDelta", own<L>(&L::lastDelta))
        .field("soundFadeOutInProgress", own<L>(&L::soundFadeOutInProgress))
        .field("soundFadeStart", own<L>(&L::soundFadeStart))
        .field("acceleration", own<L>(&L::acceleration))
        .field("codeMove", own<L>(&L::codeMove))
        .field("codeMoveStart", own<L>(&L::codeMoveStart))
        .field("kill", own<L>(&L::kill));
}

// A lever without the hold never has `freezed` set: nothing can write it.
Lever::Lever(const LeverVariant&) : DragCoast(kLever) {}

void Lever::awake() {
    takeParts();
    swipeSensitivity = float(engine().screen().height) * kRangeOfScreen;
}

float Lever::dragOffset() {
    // The delta is touch-down minus now, so a finger moved up or right raises the lever.
    return -inputController->GetInstantSwipeDelta(&gameObject()) / swipeSensitivity;
}

bool Lever::limitDrag(float& v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (freezed && std::fabs(v - prevPhase) > freezediff) {
        v = v > prevPhase ? prevPhase + freezediff : prevPhase - freezediff;
        return true; // held at the limit: stands still as far as the run-on and the sound go
    }
    return false;
}

} // namespace voltikon::game
