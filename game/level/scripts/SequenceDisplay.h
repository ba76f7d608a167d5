#pragma once
// What the memory levels share: a display clock in half-second ticks, a sequence shown on its lamps one a
// tick, and the reading of the answer buttons.
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "voltikon/platform/Handle.h"

#include <span>

namespace voltikon::game {

// Adds a frame to the display clock: every half second gathered in `timer` is one more tick in `ticks`.
void tickDisplay(float& timer, int& ticks, float frameTime);

// Shows `sequence` (lamp numbers, 1 up) on `lamps` by tick: the first at tick 4, one a tick, all dark after
// the last, and back to tick 0 one tick later.
void showSequence(std::span<const Handle<Lamp>> lamps, std::span<const int> sequence, int& ticks);

// The number (1 up) of the one button pressed; 0 when none is or several are. Several at once are not read
// at all: they stay pressed until their clips end.
int singlePress(std::span<const Handle<PushButton>> buttons);

} // namespace voltikon::game
