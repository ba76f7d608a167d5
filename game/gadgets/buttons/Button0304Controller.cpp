/*
 * Hands the class builder to describe; press behaviour comes from MomentaryButton03.
 */
#include "game/gadgets/buttons/Button0304Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Button0304Controller) {
    Button0304Controller::describe(c);
}
} // namespace voltikon::game
