/*
 * Registers the EQ0302Controller fader by passing its builder to describe().
 */
#include "game/gadgets/levers/EQ0302Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(EQ0302Controller) {
    EQ0302Controller::describe(c);
}
} // namespace voltikon::game
