#include "game/gadgets/buttons/MomentaryButton03.h"
#include "game/ResourcePaths.h"

#include "game/gadgets/Variants.h"

#include <stdexcept>

namespace voltikon::game {

namespace {

const MomentaryButton03Variant kButtons[] = {
    // A level script re-arms it at once by clearing `phase`, even while its press clip runs.
    {"Button0302Controller", "Button0302_press", res::kSoundButton97, true},
    // Re-armed only once its press clip has ended; clearing `phase` earlier does not.
    {"Button0304Controller", "Button0304_press", res::kSoundButton99, false},
};

} // namespace

VOLTIKON_VARIANTS(MomentaryButton03, kButtons);

void MomentaryButton03::describe(ClassBuilder<MomentaryButton03>& c, const MomentaryButton03Variant&) {
    using B = MomentaryButton03;
    c.field("phase", &B::phase, voltikon::Traced);
    describeParts(c);
    c.property(
        "myAnim", FieldKind::String, [](const B& b) { return Value(b.myAnim); },
        [](B&, const Value&) { throw std::invalid_argument("a constant of the button"); });
    c.field("mySound", &B::mySound).field("prevPhase", &B::prevPhase);
}

// Set up at start-up, not at initialisation.
void MomentaryButton03::start() {
    takeParts();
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
