#include "game/level/scripts/Gallery03Controller.h"

namespace voltikon::game {

VOLTIKON_CLASS(Gallery03Controller) {
    Gallery03Controller::describe(c);
}

VOLTIKON_LEVEL_GADGET_TABLE(Gallery03Controller, GALLERY03_GADGETS)

void Gallery03Controller::describe(ClassBuilder<Gallery03Controller>& c) {
    using G = Gallery03Controller;
    describeFrame(c);
    describeGadgets(c);
    c.field("drive", &G::drive);
}

void Gallery03Controller::wireGadgets() {
    // By class name as well: the four knobs are variants of one behaviour.
    const auto knob = [this](const char* path, const char* cls) {
        return &level::requireGadget<Knob03Controller>(engine(), path, cls);
    };
    knobs = {knob("Knob0301_1", "Knob0301Controller"), knob("Knob0302_1", "Knob0302Controller"),
             knob("Knob0303_1", "Knob0303Controller"), knob("Knob0304_1", "Knob0304Controller")};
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
