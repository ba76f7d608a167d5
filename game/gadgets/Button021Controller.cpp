/*
 * Splits input from display: touchToggle changes `phase`, and a comparison with `prevPhase`
 * decides whether anything is played. A write from outside therefore takes the same path as a
 * touch.
 */
#include "game/gadgets/Button021Controller.h"

namespace voltikon::game {

VOLTIKON_CLASS(Button021Controller) {
    Button021Controller::describe(c);
}

void Button021Controller::describe(ClassBuilder<Button021Controller>& c) {
    using B = Button021Controller;
    gadget::referenceField(c, "inputController", &B::inputController);
    gadget::referenceField(c, "audioSource", &B::audioSource);
    c.field("sfxVolume", &B::sfxVolume);
    gadget::referenceField(c, "myAnimation", &B::myAnimation);
    c.field("phase", &B::phase, voltikon::Traced)
        .field("prevPhase", &B::prevPhase)
        .field("mySound", &B::mySound)
        .field("myAnim", &B::myAnim);
    gadget::referenceField(c, "finished", &B::finished);
}

void Button021Controller::awake() {
    gadget::takeLevelController(engine(), inputController, finished);
    gadget::takeSoundFormA(gameObject(), audioSource, sfxVolume);
    myAnimation = &gameObject().requireComponent<Animation>();
    phase = false;
    // Equal to `phase` at the start, so the first frame plays nothing.
    prevPhase = false;
    mySound = "Sounds/button_02";
    myAnim = {"Button02_1_On", "Button02_1_Off"};
}

void Button021Controller::update() {
    if (gadget::levelIsFinished(finished)) return;
    gadget::touchToggle(*inputController, gameObject(), phase);
    // Only the net change counts: if a script writes true and a touch-down flips it back to false
    // before this line, nothing plays.
    if (phase == prevPhase) return;
    gadget::playTurnClip(*myAnimation, myAnim, phase);
    gadget::playOnce(*audioSource, mySound, sfxVolume);
    prevPhase = phase;
}

} // namespace voltikon::game
