/*
 * Registers the class, leaving its field list to `describeCog` in the base.
 */
#include "game/gadgets/cogs/Cog022Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Cog022Controller) {
    Cog022Controller::describe(c);
}
} // namespace voltikon::game
