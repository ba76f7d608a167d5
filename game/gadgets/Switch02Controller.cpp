/*
 * Shows a change of `phase`, whether touched or written from outside, with a clip for its
 * direction and one sound for both. `prevPhase` holds the state last shown and is what update
 * compares against.
 */
#include "game/gadgets/Switch02Controller.h"

namespace voltikon::game {

VOLTIKON_CLASS(Switch02Controller) {
    Switch02Controller::describe(c);
}

void Switch02Controller::describe(ClassBuilder<Switch02Controller>& c) {
    using S = Switch02Controller;
    gadget::referenceField(c, "inputController", &S::inputController);
    gadget::referenceField(c, "audioSource", &S::audioSource);
    c.field("sfxVolume", &S::sfxVolume);
    gadget::referenceField(c, "myAnimation", &S::myAnimation);
    c.field("phase", &S::phase, voltikon::Traced)
        .field("prevPhase", &S::prevPhase)
        .field("mySound", &S::mySound)
        .field("myAnim", &S::myAnim);
    gadget::referenceField(c, "finished", &S::finished);
}

void Switch02Controller::awake() {
    gadget::takeLevelController(engine(), inputController, finished);
    gadget::takeSoundFormA(gameObject(), audioSource, sfxVolume);
    myAnimation = &gameObject().requireComponent<Animation>();
    phase = false;
    prevPhase = false;
    mySound = "Sounds/switch_01";
    myAnim = {"Switch02On", "Switch02Off"};
}

void Switch02Controller::update() {
    if (gadget::levelIsFinished(finished)) return;
    // Has to come before the comparison, so that a touch is shown in the frame it arrives.
    gadget::touchToggle(*inputController, gameObject(), phase);
    // Only the value at this point counts: `phase` written true and back to false between two
    // updates shows nothing.
    if (phase == prevPhase) return;
    gadget::playTurnClip(*myAnimation, myAnim, phase);
    gadget::playOnce(*audioSource, mySound, sfxVolume);
    prevPhase = phase;
}

} // namespace voltikon::game
