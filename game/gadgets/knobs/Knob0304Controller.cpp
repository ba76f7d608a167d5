/*
 * Registers the class by way of `describe`, which calls `describeKnob`.
 */
#include "game/gadgets/knobs/Knob0304Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Knob0304Controller) {
    Knob0304Controller::describe(c);
}
} // namespace voltikon::game
