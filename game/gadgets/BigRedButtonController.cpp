/*
 * Latches `phase` on a touch-down, starting the clip and the sound once. awake() must run before
 * update(), which dereferences the pointers it takes. No code here sets `phase` back to false
 * after that.
 */
#include "game/gadgets/BigRedButtonController.h"

namespace voltikon::game {

VOLTIKON_CLASS(BigRedButtonController) {
    BigRedButtonController::describe(c);
}

void BigRedButtonController::describe(ClassBuilder<BigRedButtonController>& c) {
    using B = BigRedButtonController;
    gadget::referenceField(c, "inputController", &B::inputController);
    gadget::referenceField(c, "audioSource", &B::audioSource);
    c.field("sfxVolume", &B::sfxVolume);
    gadget::referenceField(c, "myAnimation", &B::myAnimation);
    c.field("phase", &B::phase, voltikon::Traced).field("mySound", &B::mySound).field("myAnim", &B::myAnim);
    gadget::referenceField(c, "finished", &B::finished);
}

void BigRedButtonController::awake() {
    gadget::takeLevelController(engine(), inputController, finished);
    gadget::takeSoundFormA(gameObject(), audioSource, sfxVolume);
    myAnimation = &gameObject().requireComponent<Animation>();
    phase = false;
    mySound = "Sounds/button_nope_04";
    myAnim = "gomb";
}

void BigRedButtonController::update() {
    if (gadget::levelIsFinished(finished)) return;
    // The touch is polled even while the button is pressed, but `phase` then blocks the branch. If
    // a script writes false, the next touch-down plays clip and sound again.
    if (inputController->GetPhase(&gameObject()) == 1 && !phase) {
        phase = true;
        // Not rewound: the clip ends in the pressed pose and stays there.
        myAnimation->play(myAnim);
        gadget::playOnce(*audioSource, mySound, sfxVolume);
    }
}

} // namespace voltikon::game
