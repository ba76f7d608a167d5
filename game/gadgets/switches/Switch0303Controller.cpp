/*
 * Lets describe forward the class builder to the shared describeSwitch.
 */
#include "game/gadgets/switches/Switch0303Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Switch0303Controller) {
    Switch0303Controller::describe(c);
}
} // namespace voltikon::game
