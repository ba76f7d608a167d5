/*
 * Registers this lamp class, leaving its field list to the inherited describeLamp.
 */
#include "game/gadgets/Led03Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Led03Controller) {
    Led03Controller::describe(c);
}
} // namespace voltikon::game
