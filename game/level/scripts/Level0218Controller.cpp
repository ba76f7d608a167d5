#include "game/level/scripts/Level0218Controller.h"

#include "game/input/InputController.h"
#include "game/level/scripts/Chapter02.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

namespace {
enum Stage { kFlow, kNumber, kCogs, kLock, kStart, kStages };
constexpr float kFlowRate = 2.0f; // pipes a second through the valve wide open
constexpr int kPipes = 4;
constexpr float kUnit = 36.0f; // wheel degrees a counter unit
constexpr int kTarget = 12;
constexpr float kLineUp = 1300.0f; // the wheel's angle where the three marks meet their notches
constexpr float kTolerance = 6.0f; // cog degrees either side of a notch
constexpr float kPace = 90.0f;     // spring degrees a second
constexpr float kUp = 0.9f;        // the lever counts as up from here

float offNotch(float angle) {
    const float a = std::fmod(std::fabs(angle), 360.0f);
    return std::min(a, 360.0f - a);
}
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0218Controller, LEVEL0218_GADGETS)

void Level0218Controller::describe(ClassBuilder<Level0218Controller>& c) {
    using L = Level0218Controller;
    c.field("done", &L::done, voltikon::Traced)
        .field("water", &L::water, voltikon::Traced)
        .field("stampWas", &L::stampWas)
        .field("springSeen", &L::springSeen)
        .field("stageStartAngle", &L::stageStartAngle)
        .field("mistakes", &L::mistakes);
}

void Level0218Controller::setUpGadgets() {
    input = &gameObject().requireComponent<InputController>();
    wheel->enableMinMaxRot = true;
    wheel->minRot = 0.0f;
    wheel->maxRot = 2000.0f;
    target->phase = static_cast<float>(kTarget);
    chapter02::setPace(*spring, kPace, frameTime());
}

void Level0218Controller::beforeFrame() {
    chapter02::setPace(*spring, kPace, frameTime());
}

bool Level0218Controller::inLine() const {
    return offNotch(large->phase + 90.0f) <= kTolerance && offNotch(middle->phase + 90.0f) <= kTolerance &&
           offNotch(small->phase + 90.0f) <= kTolerance;
}

void Level0218Controller::wrongMove() {
    ++mistakes;
    playJingle("Sounds/jingle_negative_01");
}

bool Level0218Controller::applyRule() {
    const float dt = frameTime();
    const bool stamped = chapter02::pressed(stamp->phase, stampWas);
    const bool wheelResting = input->GetPhase(&wheel->gameObject()) == 0 && wheel->acceleration == 0.0f;

    // Stage 1: the valve fills the pipes one after another.
    water = std::min(water + valve->phase / 180.0f * kFlowRate * dt, static_cast<float>(kPipes));
    for (int k = 0; k < kPipes; ++k)
        pipe[k]->phase = chapter02::waterGlow(water - static_cast<float>(k));
    if (done == kFlow && water >= static_cast<float>(kPipes)) done = kNumber;

    // The wheel turns from the number's stage until it is locked; the knob bites only in its own stage.
    if (done < kLock && lock->phase) lock->phase = false;
    wheel->stop = done < kNumber || lock->phase;
    // The counter shows the wheel up to the number's stage and keeps the number after it.
    if (done <= kNumber) counter->phase = std::round(wheel->phase / kUnit);
    const float w = wheel->phase - kLineUp;
    large->phase = w * 0.25f - 90.0f; // the notches stand above the cogs
    middle->phase = w * -0.5f - 90.0f;
    small->phase = w * 1.5f - 90.0f;

    if (stamped && done == kNumber) {
        if (wheelResting && counter->phase == static_cast<float>(kTarget) &&
            counter->realPhase == counter->phase) {
            done = kCogs;
            stageStartAngle = wheel->phase;
        } else {
            wrongMove();
            wheel->phase = 0.0f;
        }
    } else if (stamped && done == kCogs) {
        if (wheelResting && inLine()) {
            done = kLock;
        } else {
            wrongMove();
            wheel->phase = stageStartAngle;
        }
    }
    if (done == kLock && lock->phase) done = kStart;
    if (done == kStart && !lock->phase) {
        wrongMove();
        done = kLock;
    }

    // Stage 5: the spring winds only now, and the lever stays up and the start button on only while it
    // runs by itself.
    spring->phaseMax = done == kStart ? 360.0f : 0.0f;
    const bool running = !spring->held() && springSeen - spring->phase > 0.0f;
    springSeen = spring->phase;
    const bool leverResting = input->GetPhase(&lever->gameObject()) == 0 && lever->acceleration == 0.0f;
    if ((done != kStart || !running) && done < kStages && lever->phase != 0.0f && leverResting)
        lever->phase = 0.0f;
    if (start->phase) {
        if (done == kStart && running && lever->phase >= kUp) {
            done = kStages;
        } else if (done < kStages) {
            if (done == kStart) wrongMove();
            start->phase = false;
        }
    }

    for (int k = 0; k < kStages; ++k)
        stage[k]->phase = k < done || (k == done && chapter02::blink(now()));
    return done == kStages;
}

} // namespace voltikon::game
