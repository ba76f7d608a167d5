/*
 * Registers the class; its `describe` delegates the work to `describeKnob`.
 */
#include "game/gadgets/knobs/Knob0302Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Knob0302Controller) {
    Knob0302Controller::describe(c);
}
} // namespace voltikon::game
