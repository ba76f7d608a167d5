/*
 * Drives momentary and latching buttons with one class, a table row choosing the sound, clip and
 * kind. `awake` fetches the scene references and copies the row's names; `update` then branches on
 * `latches`, handing a momentary press to the shared helper and doing a latching one itself. Once
 * the level is finished, neither kind reacts.
 */
#include "game/gadgets/buttons/PushButton.h"
#include "game/ResourcePaths.h"

#include "game/gadgets/Variants.h"

namespace voltikon::game {

namespace {

// A button keeps a reference to its row, not a copy, so the rows need storage that outlives it, as
// this array has.
const PushButtonVariant kButtons[] = {
    {"Button01Controller", res::kSoundButton01, "Button01On", false},
    {"Button022Controller", res::kSoundButton04, "Button02_2_On", false},
    {"BigRedButtonController", res::kSoundButtonNope04, "gomb", true},
};

} // namespace

VOLTIKON_VARIANTS(PushButton, kButtons);

void PushButton::describe(ClassBuilder<PushButton>& c, const PushButtonVariant&) {
    using B = PushButton;
    gadget::referenceField(c, "inputController", &B::inputController);
    gadget::referenceField(c, "audioSource", &B::audioSource);
    c.field("sfxVolume", &B::sfxVolume, voltikon::State);
    gadget::referenceField(c, "myAnimation", &B::myAnimation);
    c.field("phase", &B::phase, voltikon::Traced | voltikon::State)
        .field("mySound", &B::mySound, voltikon::State)
        .field("myAnim", &B::myAnim, voltikon::State);
    gadget::referenceField(c, "finished", &B::finished);
}

void PushButton::awake() {
    gadget::takeLevelController(engine(), inputController, finished);
    gadget::takeSoundFormA(gameObject(), audioSource, sfxVolume);
    myAnimation = &gameObject().requireComponent<Animation>();
    phase = false;
    mySound = variant.sound;
    myAnim = variant.clip;
}

void PushButton::update() {
    if (gadget::levelIsFinished(finished)) return;
    if (!variant.latches) {
        gadget::momentaryPress(*inputController, gameObject(), *myAnimation, *audioSource, myAnim, mySound,
                               sfxVolume, phase);
        return;
    }
    // The `phase` test keeps a latched button from replaying clip and sound on later touches.
    if (inputController->GetPhase(&gameObject()) == 1 && !phase) {
        phase = true;
        myAnimation->play(myAnim);
        playClip(*audioSource, mySound, sfxVolume);
    }
}

} // namespace voltikon::game
