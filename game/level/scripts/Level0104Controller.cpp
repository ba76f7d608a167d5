#include "game/level/scripts/Level0104Controller.h"

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0104Controller, LEVEL0104_GADGETS)

void Level0104Controller::describe(ClassBuilder<Level0104Controller>& c) {
    using L = Level0104Controller;
    c.field("endwait", &L::endwait, voltikon::Traced);
}

void Level0104Controller::setUpGadgets() {
    // A lever at 0 is below every window.
    led1->phase = true;
    led4->phase = true;
    led7->phase = true;
}

bool Level0104Controller::applyRule() {
    struct Row {
        Handle<Lamp> low;
        Handle<Lamp> window;
        Handle<Lamp> high;
        float from;
        float to;
    };
    const Row row = knob->phase == 0   ? Row{led1, led2, led3, 0.1f, 0.2f}
                    : knob->phase == 1 ? Row{led4, led5, led6, 0.7f, 0.8f}
                                       : Row{led7, led8, led9, 0.5f, 0.6f};
    // Only the selected row follows the lever; a window found in another row stays lit.
    const float p = lever->phase;
    row.low->phase = p < row.from;
    row.window->phase = p >= row.from && p <= row.to;
    row.high->phase = p > row.to;

    if (led2->phase && led5->phase && led8->phase) {
        endwait -= frameTime();
        if (endwait < 0.0f) return true;
    }
    return false;
}

} // namespace voltikon::game
