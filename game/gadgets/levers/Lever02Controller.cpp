/*
 * Sets up a lever on the DragCoast mechanism. The constructor hands the base its numbers, awake()
 * collects the parts and works out the finger travel, and the base's drag() then asks dragOffset()
 * for the finger's share of the range. awake() must come first, because dragOffset() divides by
 * `swipeSensitivity`.
 */
#include "game/gadgets/levers/Lever02Controller.h"

namespace voltikon::game {

namespace {
// With the final false, a run-on step still left at a new grab goes on after a release without
// movement.
const DragCoastKind kLever{0.0f, 1.0f, 60.0f, Vec3(-1.0f, 0.0f, 0.0f), 0.03f, false};
constexpr float kRangeOfScreen = 0.22f; // share of the screen height the finger travels for the whole range
} // namespace

VOLTIKON_CLASS(Lever02Controller) {
    Lever02Controller::describe(c);
}

void Lever02Controller::describe(ClassBuilder<Lever02Controller>& c) {
    using L = Lever02Controller;
    // own() turns pointers to inherited members into pointers to members of this class;
    // `swipeSensitivity` is not inherited and needs no conversion.
    c.field("phase", own<L>(&L::phase), voltikon::Traced);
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

Lever02Controller::Lever02Controller() : DragCoast(kLever) {}

void Lever02Controller::awake() {
    takeParts();
    // On a screen 1000 pixels high the whole range takes 220 pixels, so a finger moved up by 110
    // adds 0.5.
    swipeSensitivity = float(engine().screen().height) * kRangeOfScreen;
}

float Lever02Controller::dragOffset() {
    // The delta is touch-down minus now, so a finger moved up or right raises the lever.
    return -inputController->GetInstantSwipeDelta(&gameObject()) / swipeSensitivity;
}

} // namespace voltikon::game
