#include "game/level/scripts/Level0207Controller.h"

#include "game/input/InputController.h"
#include "game/level/scripts/Chapter02.h"

#include <algorithm>

namespace voltikon::game {

namespace {
constexpr float kPace = 45.0f;  // spring degrees a second: wound full it runs 8 s
constexpr float kFill = 1.5f;   // pipes a second through an open valve
constexpr float kDrain = 1.0f;  // pipes a second while the pump stands
constexpr float kOpen = 150.0f; // degrees from which a valve counts as open
constexpr int kPipes = 3;
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0207Controller, LEVEL0207_GADGETS)

void Level0207Controller::describe(ClassBuilder<Level0207Controller>& c) {
    using L = Level0207Controller;
    c.field("fill", &L::fill, voltikon::Traced)
        .field("untouched", &L::untouched)
        .field("shutting", &L::shutting);
    c.field("floods", &L::floods);
}

void Level0207Controller::setUpGadgets() {
    input = &gameObject().requireComponent<InputController>();
    chapter02::setPace(*spring, kPace, frameTime());
}

void Level0207Controller::beforeFrame() {
    chapter02::setPace(*spring, kPace, frameTime());
}

void Level0207Controller::shutValves() {
    // A valve is shut once it is free and still, a frame after the finger left, so that its turn has
    // settled before the move is written.
    for (int k = 0; k < kPipes; ++k) {
        untouched[k] = input->GetPhase(&valve[k]->gameObject()) == 0 ? std::min(untouched[k] + 1, 2) : 0;
        if (untouched[k] == 2 && valve[k]->acceleration == 0.0f && valve[k]->phase != 0.0f)
            valve[k]->phase = 0.0f;
    }
}

bool Level0207Controller::applyRule() {
    const bool pumping = spring->phase > 0.0f && !spring->held();
    if (pumping && !shutting) {
        for (int k = 0; k < kPipes; ++k)
            untouched[k] = 0;
        for (int k = 0; k < kPipes; ++k) {
            if (valve[k]->phase < kOpen) continue;
            if (k > 0 && fill[k - 1] < 1.0f) {
                // Opened too soon: the water floods out of the run.
                ++floods;
                fill = {};
                shutting = true;
                playJingle("Sounds/jingle_negative_01");
                break;
            }
            fill[k] = std::min(fill[k] + kFill * frameTime(), 1.0f);
        }
    } else {
        for (auto& f : fill)
            f = std::max(f - kDrain * frameTime(), 0.0f);
        shutValves();
        shutting = shutting &&
                   std::any_of(valve.begin(), valve.end(), [](const auto& v) { return v->phase != 0.0f; });
    }
    if (shutting) shutValves();
    for (int k = 0; k < kPipes; ++k)
        pipe[k]->phase = chapter02::waterGlow(fill[k]);
    return std::all_of(fill.begin(), fill.end(), [](float f) { return f >= 1.0f; });
}

} // namespace voltikon::game
