/*
 * Registers this lamp class; behaviour and field descriptions come from Lamp03Controller.
 */
#include "game/gadgets/Led0302Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Led0302Controller) {
    Led0302Controller::describe(c);
}
} // namespace voltikon::game
