/*
 * Registers the class through `describe`, which hands the builder to `describeCog`.
 */
#include "game/gadgets/cogs/Cog023Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Cog023Controller) {
    Cog023Controller::describe(c);
}
} // namespace voltikon::game
