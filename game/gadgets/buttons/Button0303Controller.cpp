/*
 * Runs a toggle button that can be made inactive. While `active` is set, a press flips the state
 * and the lens; otherwise the press only plays out and springs back, leaving `phase` false.
 * `inactivepress` carries that spring-back over to later updates.
 */
#include "game/gadgets/buttons/Button0303Controller.h"
#include "game/ResourcePaths.h"

namespace voltikon::game {

namespace {
const Vec4 kLensDark(0.0f, 0.1f, 0.0f, 1.0f);
const Vec4 kLensLit(0.2f, 1.0f, 0.2f, 1.0f);
} // namespace

VOLTIKON_CLASS(Button0303Controller) {
    Button0303Controller::describe(c);
}

void Button0303Controller::describe(ClassBuilder<Button0303Controller>& c) {
    using B = Button0303Controller;
    c.field("phase", &B::phase, voltikon::Traced).field("active", &B::active);
    describeParts(c);
    c.field("myAnim", &B::myAnim)
        .field("mySound", &B::mySound)
        .field("inactivepress", &B::inactivepress)
        .field("prevPhase", &B::prevPhase);
}

// Set up at start-up, not at initialisation: `active` written by a level script's start-up is overwritten.
void Button0303Controller::start() {
    takeParts();
    myAnim = {"Button0303_On", "Button0303_Off"};
    mySound = res::kSound2StateSwitchPhase0;
    active = true;
    gadget::lensOf(gameObject()).setColor("_Color", kLensDark);
}

void Button0303Controller::update() {
    if (gadget::levelIsFinished(finished)) return;
    if (inactivepress) {
        // An inactive press springs back once its clip has ended.
        if (myAnimation->isPlaying()) return;
        myAnimation->play(myAnim[1]);
        playClip(*audioSource, mySound, sfxVolume);
        // Needed for a button that was lit when `active` was cleared: its inactive press leaves
        // the lens lit until here.
        gadget::lensOf(gameObject()).setColor("_Color", kLensDark);
        inactivepress = false;
    }
    if (inputController->GetPhase(&gameObject()) != 1 && phase == prevPhase) return;
    myAnimation->play(prevPhase ? myAnim[1] : myAnim[0]);
    prevPhase = !prevPhase;
    playClip(*audioSource, mySound, sfxVolume);
    // `active` is read only on a toggle, so clearing it does not by itself darken a lit button.
    if (active) {
        gadget::lensOf(gameObject()).setColor("_Color", prevPhase ? kLensLit : kLensDark);
        phase = prevPhase;
    } else {
        // Both are cleared together, so the refused press leaves no difference that would toggle
        // again.
        phase = false;
        prevPhase = false;
        inactivepress = true;
    }
}

} // namespace voltikon::game
