#include "game/level/scripts/Gallery03Controller.h"

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Gallery03Controller, GALLERY03_GADGETS)

void Gallery03Controller::describe(ClassBuilder<Gallery03Controller>& c) {
    using G = Gallery03Controller;
    c.field("drive", &G::drive);
}

bool Gallery03Controller::applyRule() {
    headphones->phase = button1->phase;

    // Each press is one event: read, then cleared. That re-arms Button0302 at once; Button0304 stays
    // unpressable until its clip has ended.
    if (button2->phase) {
        button2->phase = false;
        for (const auto& k : knobs)
            k->phase += kKnobStep;
    }
    if (button4->phase) {
        button4->phase = false;
        for (const auto& k : knobs)
            k->phase = 0.0f;
    }

    // Written every frame, not at start-up: the button sets `active` itself when it starts.
    button3->active = !switch1->phase;
    led1->phase = button3->phase;
    led2->phase = button5->phase || switch2->phase;

    fader1->canttouchthis = switch3->phase;
    fader2->canttouchthis = switch3->phase;
    // Handed over only when the faders move, so the meter's own clamping shows in its `phase`.
    const float d = fader1->realPhase + fader2->realPhase - 0.5f;
    if (!driveShown || d != drive) {
        drive = d;
        driveShown = true;
        vuMeter->phase = d;
    }
    return false; // a gallery is never solved
}

} // namespace voltikon::game
