#include "game/gadgets/buttons/MomentaryButton03.h"

namespace voltikon::game {

// Set up at start-up, not at initialisation.
void MomentaryButton03::start() {
    gadget::takeTouchGadget03(*this, inputController, audioSource, finished, sfxVolume, myAnimation);
    mySound = variant.sound;
}

void MomentaryButton03::update() {
    if (gadget::levelIsFinished(finished)) return;
    if (inputController->GetPhase(&gameObject()) == 1 && !prevPhase) {
        prevPhase = true;
        phase = true;
        myAnimation->rewind(myAnim);
        myAnimation->play(myAnim);
        playClip(*audioSource, mySound, sfxVolume);
    }
    const bool clipEnded = !myAnimation->isPlaying();
    const bool cleared = variant.rearmsWhenCleared && !phase && prevPhase;
    if (clipEnded || cleared) {
        prevPhase = false;
        phase = false;
    }
}

} // namespace voltikon::game
