/*
 * Registers Light022Controller with its fields; how it behaves comes from Light02Base.
 */
#include "game/gadgets/Light022Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Light022Controller) {
    Light022Controller::describe(c);
}
} // namespace voltikon::game
