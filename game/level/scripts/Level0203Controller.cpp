#include "game/level/scripts/Level0203Controller.h"

#include "game/level/scripts/Chapter02.h"

#include <cmath>

namespace voltikon::game {

namespace {
constexpr float kPace = 90.0f;     // spring degrees a second
constexpr float kGear = 0.5f;      // cog degrees a spring degree
constexpr float kStep = 120.0f;    // cog degrees between the lights
constexpr float kTolerance = 8.0f; // cog degrees either side of a light
constexpr int kStages = 3;
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0203Controller, LEVEL0203_GADGETS)

void Level0203Controller::describe(ClassBuilder<Level0203Controller>& c) {
    using L = Level0203Controller;
    c.field("stage", &L::stage, voltikon::Traced)
        .field("cogAngle", &L::cogAngle, voltikon::Traced)
        .field("springSeen", &L::springSeen)
        .field("running", &L::running)
        .field("missedRuns", &L::missedRuns);
}

void Level0203Controller::setUpGadgets() {
    chapter02::setPace(*spring, kPace, frameTime());
}

void Level0203Controller::beforeFrame() {
    chapter02::setPace(*spring, kPace, frameTime());
}

bool Level0203Controller::applyRule() {
    // Whatever changed the spring since last frame was the hand if it is held now, else its own run.
    const float unwound = springSeen - spring->phase;
    springSeen = spring->phase;
    if (!spring->held() && unwound > 0.0f) {
        running = true;
        cogAngle += unwound * kGear;
    }
    if (running && !spring->held() && spring->phase <= 0.0f) {
        running = false;
        const float want = kStep * static_cast<float>(stage + 1);
        if (std::fabs(cogAngle - want) <= kTolerance) {
            light[stage]->phase = true;
            ++stage;
            cogAngle = want;
        } else {
            ++missedRuns;
            stage = 0;
            cogAngle = 0.0f;
            for (auto& l : light)
                l->phase = false;
            playJingle("Sounds/jingle_negative_01");
        }
    }
    cog->phase = cogAngle;
    if (stage < kStages) light[stage]->phase = chapter02::blink(now());
    return stage == kStages;
}

} // namespace voltikon::game
