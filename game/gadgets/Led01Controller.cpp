/*
 * Registers this lamp class, with its fields described by the inherited describeLamp.
 */
#include "game/gadgets/Led01Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Led01Controller) {
    Led01Controller::describe(c);
}
} // namespace voltikon::game
