/*
 * Turns a touch or an outside write of `phase` into one clip and one sound per change. The touch
 * only alters `phase`; its difference from `prevPhase`, the state last shown, then triggers the
 * output, so both routes share one path.
 */
#include "game/gadgets/Switch01Controller.h"

namespace voltikon::game {

VOLTIKON_CLASS(Switch01Controller) {
    Switch01Controller::describe(c);
}

void Switch01Controller::describe(ClassBuilder<Switch01Controller>& c) {
    using S = Switch01Controller;
    gadget::referenceField(c, "inputController", &S::inputController);
    gadget::referenceField(c, "audioSource", &S::audioSource);
    c.field("sfxVolume", &S::sfxVolume);
    gadget::referenceField(c, "myAnimation", &S::myAnimation);
    c.field("phase", &S::phase, voltikon::Traced)
        .field("prevPhase", &S::prevPhase)
        .field("myAnim", &S::myAnim);
    gadget::referenceField(c, "finished", &S::finished);
}

void Switch01Controller::awake() {
    gadget::takeLevelController(engine(), inputController, finished);
    gadget::takeSoundFormA(gameObject(), audioSource, sfxVolume);
    myAnimation = &gameObject().requireComponent<Animation>();
    // Both values start equal, so the first update plays nothing by itself; a `phase` written
    // before this point is lost.
    phase = false;
    prevPhase = false;
    myAnim = {"Switch01On", "Switch01Off"};
}

void Switch01Controller::update() {
    if (gadget::levelIsFinished(finished)) return;
    gadget::touchToggle(*inputController, gameObject(), phase);
    if (phase == prevPhase) return;
    gadget::playTurnClip(*myAnimation, myAnim, phase);
    gadget::playOnce(*audioSource, phase ? "Sounds/switch_up" : "Sounds/switch_down", sfxVolume);
    // Marks the change as shown; without it the clip and sound would start again every frame.
    prevPhase = phase;
}

} // namespace voltikon::game
