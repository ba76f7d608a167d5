/*
 * Gives a turning handle its range and its finger reading, and leaves dragging, running on and
 * showing the angle to DragCoast. The constructor hands over the constants, awake has the base
 * take its parts, and dragOffset answers with the finger's turn. The angle and the sound state all
 * live in the base class, so this class adds no data of its own.
 */
#include "game/gadgets/levers/Pipe028Controller.h"

namespace voltikon::game {

namespace {
// The first two values are the ends of the range in degrees.
const DragCoastKind kValve{0.0f, 180.0f, 1.0f, Vec3(0.0f, 0.0f, 1.0f), 60.0f, true};
} // namespace

VOLTIKON_CLASS(Pipe028Controller) {
    Pipe028Controller::describe(c);
}

void Pipe028Controller::describe(ClassBuilder<Pipe028Controller>& c) {
    using P = Pipe028Controller;
    // These members are inherited, so a plain &P::phase would be typed on the base class; own<P>
    // ties them to P.
    c.field("phase", own<P>(&P::phase), voltikon::Traced).field("acceleration", own<P>(&P::acceleration));
    gadget::referenceField(c, "inputController", own<P>(&P::inputController));
    gadget::referenceField(c, "audioSource", own<P>(&P::audioSource));
    gadget::referenceField(c, "finished", own<P>(&P::finished));
    gadget::rotationField(c, "originalRotation", own<P>(&P::originalRotation));
    gadget::referenceField(c, "cameraPivot", own<P>(&P::cameraPivot));
    c.field("sfxVolume", own<P>(&P::sfxVolume))
        .field("prevPhase", own<P>(&P::prevPhase))
        .field("lastDelta", own<P>(&P::lastDelta))
        .field("soundFadeOutInProgress", own<P>(&P::soundFadeOutInProgress))
        .field("soundFadeStart", own<P>(&P::soundFadeStart))
        .field("inMove", own<P>(&P::inMove))
        .field("codeMove", own<P>(&P::codeMove))
        .field("codeMoveStart", own<P>(&P::codeMoveStart))
        .field("kill", own<P>(&P::kill));
}

Pipe028Controller::Pipe028Controller() : DragCoast(kValve) {}

void Pipe028Controller::awake() {
    takeParts();
}

float Pipe028Controller::dragOffset() {
    // The finger's turn around the handle's centre on screen since it landed, clockwise positive.
    return inputController->GetAnglePhase(&gameObject());
}

} // namespace voltikon::game
