/*
 * Passes its class builder through describe on to describeSwitch.
 */
#include "game/gadgets/switches/Switch0302Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Switch0302Controller) {
    Switch0302Controller::describe(c);
}
} // namespace voltikon::game
