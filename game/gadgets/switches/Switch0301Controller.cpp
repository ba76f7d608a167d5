/*
 * Hands the class builder to describe, which passes it to describeSwitch.
 */
#include "game/gadgets/switches/Switch0301Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Switch0301Controller) {
    Switch0301Controller::describe(c);
}
} // namespace voltikon::game
