/*
 * Drives several two-position gadgets from one table of sounds and clips. Touches and outside
 * writes meet in `phase`; update compares it with `prevPhase` and plays one clip and one sound for
 * a difference. awake has to come first, as it fetches the parts and fills the clip pair.
 */
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/ResourcePaths.h"

#include "game/gadgets/Variants.h"

namespace voltikon::game {

namespace {

// A null second sound means the first serves both directions; it also decides whether `mySound` is
// described and filled. The last value selects the scene's own source volume.
const ToggleSwitchVariant kSwitches[] = {
    {"Switch01Controller", res::kSoundSwitchUp, res::kSoundSwitchDown, "Switch01On", "Switch01Off", false},
    {"Switch02Controller", res::kSoundSwitch01, nullptr, "Switch02On", "Switch02Off", false},
    {"Button021Controller", res::kSoundButton02, nullptr, "Button02_1_On", "Button02_1_Off", false},
    {"Knob02Controller", res::kSoundKnob02, nullptr, "Knob02_On", "Knob02_Off", true},
};

} // namespace

VOLTIKON_VARIANTS(ToggleSwitch, kSwitches);

void ToggleSwitch::describe(ClassBuilder<ToggleSwitch>& c, const ToggleSwitchVariant& v) {
    using S = ToggleSwitch;
    gadget::referenceField(c, "inputController", &S::inputController);
    gadget::referenceField(c, "audioSource", &S::audioSource);
    if (!v.sceneVolume) c.field("sfxVolume", &S::sfxVolume, voltikon::State);
    gadget::referenceField(c, "myAnimation", &S::myAnimation);
    c.field("phase", &S::phase, voltikon::Traced | voltikon::State)
        .field("prevPhase", &S::prevPhase, voltikon::State);
    if (!v.soundOff) c.field("mySound", &S::mySound, voltikon::State);
    c.field("myAnim", &S::myAnim, voltikon::State);
    gadget::referenceField(c, "finished", &S::finished);
}

void ToggleSwitch::awake() {
    gadget::takeLevelController(engine(), inputController, finished);
    if (variant.sceneVolume) {
        audioSource = &gameObject().requireComponent<AudioSource>();
        // Full scale, so playClip leaves the volume set on the source as the deciding one.
        sfxVolume = 1.0f;
    } else {
        gadget::takeSoundFormA(gameObject(), audioSource, sfxVolume);
    }
    myAnimation = &gameObject().requireComponent<Animation>();
    // Both are reset together, so the switch starts off without playing anything, and a value
    // written before awake is lost.
    phase = false;
    prevPhase = false;
    if (!variant.soundOff) mySound = variant.soundOn;
    myAnim = {variant.clipOn, variant.clipOff};
}

void ToggleSwitch::update() {
    if (gadget::levelIsFinished(finished)) return;
    gadget::touchToggle(*inputController, gameObject(), phase);
    // Only the value standing here counts: a write that was undone since the last update plays
    // nothing.
    if (phase == prevPhase) return;
    gadget::playTurnClip(*myAnimation, myAnim, phase);
    if (variant.soundOff)
        playClip(*audioSource, phase ? variant.soundOn : variant.soundOff, sfxVolume);
    else
        playClip(*audioSource, mySound, sfxVolume);
    // Without this the clip and sound would start again every frame.
    prevPhase = phase;
}

} // namespace voltikon::game
