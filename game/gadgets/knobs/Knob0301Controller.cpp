/*
 * Registers the class through `describe`, which passes the builder to `describeKnob`.
 */
#include "game/gadgets/knobs/Knob0301Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Knob0301Controller) {
    Knob0301Controller::describe(c);
}
} // namespace voltikon::game
