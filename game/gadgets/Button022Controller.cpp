/*
 * A thin shell around gadget::momentaryPress: awake() collects the parts and names, and update()
 * passes them on while the level is unfinished. `phase` goes by reference, so the helper writes
 * the result straight into this object.
 */
#include "game/gadgets/Button022Controller.h"

namespace voltikon::game {

VOLTIKON_CLASS(Button022Controller) {
    Button022Controller::describe(c);
}

void Button022Controller::describe(ClassBuilder<Button022Controller>& c) {
    using B = Button022Controller;
    gadget::referenceField(c, "inputController", &B::inputController);
    gadget::referenceField(c, "audioSource", &B::audioSource);
    c.field("sfxVolume", &B::sfxVolume);
    gadget::referenceField(c, "myAnimation", &B::myAnimation);
    c.field("phase", &B::phase, voltikon::Traced).field("mySound", &B::mySound).field("myAnim", &B::myAnim);
    gadget::referenceField(c, "finished", &B::finished);
}

void Button022Controller::awake() {
    gadget::takeLevelController(engine(), inputController, finished);
    gadget::takeSoundFormA(gameObject(), audioSource, sfxVolume);
    myAnimation = &gameObject().requireComponent<Animation>();
    phase = false;
    mySound = "Sounds/button_04";
    myAnim = "Button02_2_On";
}

void Button022Controller::update() {
    // Must come first: past this point a touch would still press the button, and a clip that has
    // ended would still clear `phase`, after the level is solved.
    if (gadget::levelIsFinished(finished)) return;
    gadget::momentaryPress(*inputController, gameObject(), *myAnimation, *audioSource, myAnim, mySound,
                           sfxVolume, phase);
}

} // namespace voltikon::game
