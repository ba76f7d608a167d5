/*
 * Registers the level's completion flag by name, marked as traced.
 */
#include "game/level/LevelFinished.h"

namespace voltikon::game {
VOLTIKON_CLASS(LevelFinished) {
    c.field("finished", &LevelFinished::finished, voltikon::Traced);
}
} // namespace voltikon::game
