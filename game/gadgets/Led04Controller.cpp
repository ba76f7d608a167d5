/*
 * Registers this lamp class through describe(), which forwards to the inherited describeLamp.
 */
#include "game/gadgets/Led04Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Led04Controller) {
    Led04Controller::describe(c);
}
} // namespace voltikon::game
