/*
 * Turns frame time into ticks, steps a lamp sequence by those ticks and reads the answer buttons;
 * the caller owns timer and ticks and passes them in.
 */
#include "game/level/scripts/SequenceDisplay.h"

namespace voltikon::game {

void tickDisplay(float& timer, int& ticks, float frameTime) {
    timer += frameTime;
    if (timer > 0.5f) {
        // Time past the half second is dropped, so one call adds at most one tick.
        timer = 0.0f;
        ++ticks;
    }
}

void showSequence(std::span<const Handle<Lamp>> lamps, std::span<const int> sequence, int& ticks) {
    const int n = static_cast<int>(sequence.size());
    auto lamp = [&](int element) -> Lamp& {
        return *lamps[static_cast<std::size_t>(sequence[static_cast<std::size_t>(element - 1)] - 1)];
    };
    if (ticks == 4) {
        lamp(1).phase = true;
    } else if (ticks > 4 && ticks < 4 + n) {
        const int j = ticks - 4;
        // Off before on, so a lamp that comes twice in a row ends up lit.
        lamp(j).phase = false;
        lamp(j + 1).phase = true;
    } else if (ticks == 4 + n) {
        lamp(n).phase = false;
    } else if (ticks == 5 + n) {
        ticks = 0;
    }
}

int singlePress(std::span<const Handle<PushButton>> buttons) {
    int pressedCount = 0, pressed = 0;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->phase) {
            ++pressedCount;
            pressed = static_cast<int>(i) + 1;
        }
    }
    return pressedCount == 1 ? pressed : 0;
}

} // namespace voltikon::game
