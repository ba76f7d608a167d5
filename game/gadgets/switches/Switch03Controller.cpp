#include "game/gadgets/switches/Switch03Controller.h"

#include "game/gadgets/Variants.h"

namespace voltikon::game {

namespace {

const Switch03Variant kSwitches[] = {
    {"Switch0301Controller", "Switch0301_On", "Switch0301_Off"},
    {"Switch0302Controller", "Switch0302_On", "Switch0302_Off"},
    {"Switch0303Controller", "Switch0303_On", "Switch0303_Off"},
};

} // namespace

VOLTIKON_VARIANTS(Switch03Controller, kSwitches);

void Switch03Controller::describe(ClassBuilder<Switch03Controller>& c, const Switch03Variant&) {
    using S = Switch03Controller;
    c.field("phase", &S::phase, voltikon::Traced);
    describeParts(c);
    c.field("myAnim", &S::myAnim).field("prevPhase", &S::prevPhase);
}

// Set up at start-up, not at initialisation.
void Switch03Controller::start() {
    takeParts();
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
