#include "game/gadgets/switches/Switch03Controller.h"

namespace voltikon::game {

// Set up at start-up, not at initialisation.
void Switch03Controller::start() {
    gadget::takeTouchGadget03(*this, inputController, audioSource, finished, sfxVolume, myAnimation);
    myAnim = {variant.onClip, variant.offClip};
}

void Switch03Controller::update() {
    if (gadget::levelIsFinished(finished)) return;
    // A touch-down in the same frame as a write of the other value flips the switch only once.
    if (inputController->GetPhase(&gameObject()) != 1 && phase == prevPhase) return;
    myAnimation->play(prevPhase ? myAnim[1] : myAnim[0]);
    prevPhase = !prevPhase;
    phase = prevPhase;
}

} // namespace voltikon::game
