/*
 * Runs a toggle button whose lamp lags behind its state when turning on. `prevPhase` is the state
 * in force and `phase` the value others read and write; a touch-down or a difference between the
 * two flips the state. Lighting is left to a later update, which waits for the clip to end.
 */
#include "game/gadgets/buttons/Button0301Controller.h"
#include "game/ResourcePaths.h"

namespace voltikon::game {

namespace {
const Vec4 kLensOff(0.0f, 0.5f, 0.0f, 1.0f);
const Vec4 kLensLit(0.2f, 1.0f, 0.2f, 1.0f);
const Vec4 kGlowLit(0.0f, 0.5f, 0.0f, 1.0f);
const Vec4 kGlowOff(0.0f, 0.0f, 0.0f, 1.0f);
} // namespace

VOLTIKON_CLASS(Button0301Controller) {
    Button0301Controller::describe(c);
}

void Button0301Controller::describe(ClassBuilder<Button0301Controller>& c) {
    using B = Button0301Controller;
    c.field("phase", &B::phase, voltikon::Traced);
    describeParts(c);
    c.field("myAnim", &B::myAnim);
    gadget::referenceField(c, "myLight", &B::myLight);
    c.field("mySound", &B::mySound).field("prevPhase", &B::prevPhase);
}

// Set up at start-up, not at initialisation: a level script's own start-up must not count on it.
void Button0301Controller::start() {
    // `phase` is not reset here: true written earlier differs from `prevPhase` and switches the
    // button on in its first running update.
    takeParts();
    myAnim = {"Button0301_On", "Button0301_Off"};
    mySound = res::kSoundSwitchOnOff;
    myLight = &gadget::childOf(gameObject(), 2, "the button's light").requireComponent<Light>();
    myLight->setEnabled(false);
    gadget::lensOf(gameObject()).setColor("_Color", kLensOff);
}

void Button0301Controller::update() {
    if (gadget::levelIsFinished(finished)) return;
    if (!myLight->enabled() && prevPhase && !myAnimation->isPlaying()) {
        // The switching-on clip has ended: now the lamp lights.
        myLight->setEnabled(true);
        Material& lens = gadget::lensOf(gameObject());
        lens.setColor("_Color", kLensLit);
        lens.setColor("_EmissionColor", kGlowLit);
    }
    // A touch-down and a write of the other value in one frame make a single toggle.
    if (inputController->GetPhase(&gameObject()) != 1 && phase == prevPhase) return;
    // `prevPhase` is still the old state here: false picks entry 0, the switching-on clip.
    myAnimation->play(prevPhase ? myAnim[1] : myAnim[0]);
    prevPhase = !prevPhase;
    // Turning off during the switching-on clip also ends here, and the cleared `prevPhase` keeps
    // the lamp from lighting afterwards.
    if (!prevPhase) {
        myLight->setEnabled(false);
        Material& lens = gadget::lensOf(gameObject());
        lens.setColor("_Color", kLensOff);
        lens.setColor("_EmissionColor", kGlowOff);
    }
    // After a touch this brings `phase` into line; left different, it would toggle the button back
    // in the next update.
    phase = prevPhase;
    playClip(*audioSource, mySound, sfxVolume);
}

} // namespace voltikon::game
