/*
 * Registers the class, with `describe` forwarding the builder to `describeKnob`.
 */
#include "game/gadgets/knobs/Knob0303Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Knob0303Controller) {
    Knob0303Controller::describe(c);
}
} // namespace voltikon::game
