/*
 * Registers this lamp class; Lamp03Controller describes its fields and runs it.
 */
#include "game/gadgets/Led03022Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Led03022Controller) {
    Led03022Controller::describe(c);
}
} // namespace voltikon::game
