/*
 * Registers this lamp class; its fields come from the inherited describeLamp.
 */
#include "game/gadgets/Led02Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Led02Controller) {
    Led02Controller::describe(c);
}
} // namespace voltikon::game
