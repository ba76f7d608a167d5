/*
 * Registers the EQ0301Controller fader by passing its builder to describe().
 */
#include "game/gadgets/levers/EQ0301Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(EQ0301Controller) {
    EQ0301Controller::describe(c);
}
} // namespace voltikon::game
