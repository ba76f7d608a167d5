/*
 * Hands its own parts and `phase` to gadget::momentaryPress on each frame, which does both the
 * press and the release. The pointers must have been taken in awake() before the first update().
 */
#include "game/gadgets/Button01Controller.h"

namespace voltikon::game {

VOLTIKON_CLASS(Button01Controller) {
    Button01Controller::describe(c);
}

void Button01Controller::describe(ClassBuilder<Button01Controller>& c) {
    using B = Button01Controller;
    gadget::referenceField(c, "inputController", &B::inputController);
    gadget::referenceField(c, "audioSource", &B::audioSource);
    c.field("sfxVolume", &B::sfxVolume);
    gadget::referenceField(c, "myAnimation", &B::myAnimation);
    c.field("phase", &B::phase, voltikon::Traced).field("mySound", &B::mySound).field("myAnim", &B::myAnim);
    gadget::referenceField(c, "finished", &B::finished);
}

void Button01Controller::awake() {
    gadget::takeLevelController(engine(), inputController, finished);
    gadget::takeSoundFormA(gameObject(), audioSource, sfxVolume);
    myAnimation = &gameObject().requireComponent<Animation>();
    phase = false;
    mySound = "Sounds/button_01";
    myAnim = "Button01On";
}

void Button01Controller::update() {
    // Returning here also skips the release inside momentaryPress, so a button that is down when
    // the level finishes keeps `phase` true even after its clip has ended.
    if (gadget::levelIsFinished(finished)) return;
    gadget::momentaryPress(*inputController, gameObject(), *myAnimation, *audioSource, myAnim, mySound,
                           sfxVolume, phase);
}

} // namespace voltikon::game
