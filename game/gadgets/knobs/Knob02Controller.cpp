/*
 * Shows a two-position knob whose `phase` may be changed by touch or from outside. `update` lets
 * the shared touch helper alter `phase`, then plays clip and sound only if it differs from
 * `prevPhase`, so both sources take the same path. After the level is finished it returns before
 * either step.
 */
#include "game/gadgets/knobs/Knob02Controller.h"
#include "game/ResourcePaths.h"

namespace voltikon::game {

VOLTIKON_CLASS(Knob02Controller) {
    Knob02Controller::describe(c);
}

void Knob02Controller::describe(ClassBuilder<Knob02Controller>& c) {
    using K = Knob02Controller;
    gadget::referenceField(c, "inputController", &K::inputController);
    gadget::referenceField(c, "audioSource", &K::audioSource);
    gadget::referenceField(c, "myAnimation", &K::myAnimation);
    c.field("phase", &K::phase, voltikon::Traced)
        .field("prevPhase", &K::prevPhase)
        .field("mySound", &K::mySound)
        .field("myAnim", &K::myAnim);
    gadget::referenceField(c, "finished", &K::finished);
}

void Knob02Controller::awake() {
    gadget::takeLevelController(engine(), inputController, finished);
    audioSource = &gameObject().requireComponent<AudioSource>();
    myAnimation = &gameObject().requireComponent<Animation>();
    // Both start equal, so the knob makes no sound or movement until something changes `phase`.
    phase = false;
    prevPhase = false;
    mySound = res::kSoundKnob02;
    myAnim = {"Knob02_On", "Knob02_Off"};
}

void Knob02Controller::update() {
    if (gadget::levelIsFinished(finished)) return;
    gadget::touchToggle(*inputController, gameObject(), phase);
    if (phase == prevPhase) return;
    gadget::playTurnClip(*myAnimation, myAnim, phase);
    // The knob has no volume of its own: its source plays at whatever the scene set.
    playClip(*audioSource, mySound, 1.0f);
    // Without this the same change would restart clip and sound in every frame.
    prevPhase = phase;
}

} // namespace voltikon::game
