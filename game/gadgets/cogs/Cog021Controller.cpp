/*
 * Registers the class; `describeCog` adds the base's fields under this type.
 */
#include "game/gadgets/cogs/Cog021Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Cog021Controller) {
    Cog021Controller::describe(c);
}
} // namespace voltikon::game
