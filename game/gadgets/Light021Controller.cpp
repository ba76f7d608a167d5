/*
 * Registers Light021Controller with its fields; how it behaves comes from Light02Base.
 */
#include "game/gadgets/Light021Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Light021Controller) {
    Light021Controller::describe(c);
}
} // namespace voltikon::game
