/*
 * Registers Button0302Controller with its fields; the button logic comes from MomentaryButton03.
 */
#include "game/gadgets/buttons/Button0302Controller.h"

namespace voltikon::game {
VOLTIKON_CLASS(Button0302Controller) {
    Button0302Controller::describe(c);
}
} // namespace voltikon::game
