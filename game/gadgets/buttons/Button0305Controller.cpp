/*
 * Turns the touch contact into one press and one release, each with its own clip; only the press
 * sounds. start must run before update, which uses the parts and clip names set there.
 */
#include "game/gadgets/buttons/Button0305Controller.h"
#include "game/ResourcePaths.h"

namespace voltikon::game {

VOLTIKON_CLASS(Button0305Controller) {
    Button0305Controller::describe(c);
}

void Button0305Controller::describe(ClassBuilder<Button0305Controller>& c) {
    using B = Button0305Controller;
    c.field("phase", &B::phase, voltikon::Traced);
    describeParts(c);
    c.field("myAnim", &B::myAnim).field("mySound", &B::mySound).field("prevPhase", &B::prevPhase);
}

// Set up at start-up, not at initialisation.
void Button0305Controller::start() {
    takeParts();
    myAnim = {"Button0305_on", "Button0305_off"};
    mySound = res::kSoundButton98;
}

void Button0305Controller::update() {
    // A button held as the level finishes stays down, because this skips the release below too.
    if (gadget::levelIsFinished(finished)) return;
    if (inputController->GetPhase(&gameObject()) == 1 && !prevPhase) {
        prevPhase = true;
        phase = true;
        myAnimation->rewind(myAnim[0]);
        myAnimation->play(myAnim[0]);
        playClip(*audioSource, mySound, sfxVolume);
    }
    // Tests prevPhase, not phase, so a script clearing phase during a hold cannot suppress the
    // release clip.
    if (inputController->GetPhase(&gameObject()) == 0 && prevPhase) {
        prevPhase = false;
        phase = false;
        myAnimation->rewind(myAnim[1]);
        myAnimation->play(myAnim[1]);
    }
}

} // namespace voltikon::game
