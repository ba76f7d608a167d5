/*
 * Runs three pipes that fill through their valves and pour into one shared tank until it holds
 * exactly 14. Setup puts that number on the target counter, and applyRule does the rest frame by
 * frame. For each pipe it carries out a pending valve shut, looks for a fresh button press, then
 * either drains or fills the pipe. The pipes meet only in the tank's amount and the count of
 * spills.
 */
#include "game/level/scripts/Level0215Controller.h"

#include "game/input/InputController.h"
#include "game/level/scripts/Chapter02.h"

#include <algorithm>

namespace voltikon::game {

namespace {
constexpr int kPipes = 3;
constexpr int kWorth[kPipes] = {1, 3, 5};
constexpr int kTarget = 14;
constexpr float kFillRate = 0.8f; // pipes a second through a valve wide open
constexpr float kPourRate = 2.5f; // pipes a second into the tank
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0215Controller, LEVEL0215_GADGETS)

void Level0215Controller::describe(ClassBuilder<Level0215Controller>& c) {
    using L = Level0215Controller;
    c.field("fill", &L::fill, voltikon::Traced)
        .field("amount", &L::amount, voltikon::Traced)
        .field("pouring", &L::pouring)
        .field("counts", &L::counts)
        .field("shut", &L::shut)
        .field("untouched", &L::untouched)
        .field("pourSeen", &L::pourSeen)
        .field("spills", &L::spills);
}

void Level0215Controller::setUpGadgets() {
    input = &gameObject().requireComponent<InputController>();
    target->phase = static_cast<float>(kTarget);
}

bool Level0215Controller::applyRule() {
    const float dt = frameTime();
    for (int k = 0; k < kPipes; ++k) {
        // A valve is shut once it is free and still, a frame after the finger left, so that its turn has
        // settled before the move is written.
        untouched[k] = input->GetPhase(&valve[k]->gameObject()) == 0 ? std::min(untouched[k] + 1, 2) : 0;
        if (shut[k] && untouched[k] == 2 && valve[k]->acceleration == 0.0f) {
            valve[k]->phase = 0.0f;
            shut[k] = false;
        }
        const bool down = pour[k]->phase;
        if (down && !pourSeen[k] && !pouring[k]) {
            pouring[k] = true;
            // Judged before the draining below lowers the fill; the clamp in the filling branch
            // lets a full pipe reach exactly 1.
            counts[k] = fill[k] >= 1.0f;
            shut[k] = true;
        }
        pourSeen[k] = down;
        if (pouring[k]) {
            fill[k] = std::max(fill[k] - kPourRate * dt, 0.0f);
            // The clamp above makes this exact comparison hold: a full pipe drains in 0.4 s, while
            // an empty one ends its pour in the same frame and spills.
            if (fill[k] == 0.0f) {
                pouring[k] = false;
                pour[k]->phase = false;
                pourSeen[k] = false;
                const int next = amount + kWorth[k];
                // From 9 the third pipe makes 14 and counts; from 12 it would make 17, so the tank
                // goes to 0.
                if (counts[k] && next <= kTarget) {
                    amount = next;
                } else {
                    amount = 0;
                    ++spills;
                    playJingle("Sounds/jingle_negative_01");
                }
            }
        } else {
            fill[k] = std::min(fill[k] + valve[k]->phase / 180.0f * kFillRate * dt, 1.0f);
        }
        pipe[k]->phase = chapter02::waterGlow(fill[k]);
    }
    tank->phase = static_cast<float>(amount);
    return amount == kTarget && tank->realPhase == static_cast<float>(kTarget);
}

} // namespace voltikon::game
