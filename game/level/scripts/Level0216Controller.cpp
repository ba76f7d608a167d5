/*
 * Checks a fixed sequence of lever, wheel and lock moves with a small state machine. Each frame,
 * applyRule reads the controls, copies the wheel's number to the counter, and lets the current
 * stage decide between advancing, waiting and calling startOver. The step lights are set last, so
 * they already show the stage that results, even after a reset.
 */
#include "game/level/scripts/Level0216Controller.h"

#include "game/input/InputController.h"
#include "game/level/scripts/Chapter02.h"

#include <cmath>

namespace voltikon::game {

namespace {
constexpr float kUnit = 36.0f; // wheel degrees a counter unit
constexpr int kNumber = 12;
constexpr float kUp = 0.9f;   // the lever counts as up from here
constexpr float kDown = 0.1f; // and as down below here
constexpr int kSteps = 4;
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0216Controller, LEVEL0216_GADGETS)

void Level0216Controller::describe(ClassBuilder<Level0216Controller>& c) {
    using L = Level0216Controller;
    c.field("stage", &L::stage, voltikon::Traced).field("wrong", &L::wrong).field("lockSeen", &L::lockSeen);
}

void Level0216Controller::setUpGadgets() {
    input = &gameObject().requireComponent<InputController>();
    wheel->enableMinMaxRot = true;
    wheel->minRot = 0.0f;
    wheel->maxRot = 99.0f * kUnit;
}

void Level0216Controller::startOver() {
    ++wrong;
    stage = 0;
    for (auto& s : step)
        s->phase = false;
    lock->phase = false;
    // Cleared together with the knob; left true, it would make the next frame see a lock turn in
    // stage 0 and start over again.
    lockSeen = false;
    lever->phase = 0.0f;
    wheel->stop = false;
    wheel->phase = 0.0f;
    playJingle("Sounds/jingle_negative_01");
}

bool Level0216Controller::applyRule() {
    const bool leverResting = input->GetPhase(&lever->gameObject()) == 0 && lever->acceleration == 0.0f;
    const bool wheelResting = input->GetPhase(&wheel->gameObject()) == 0 && wheel->acceleration == 0.0f;
    // Rounding gives each number a 36 degree window: 12 shows from 414 up to just under 450
    // degrees.
    const float shown = std::round(wheel->phase / kUnit);
    const bool lockTurned = lock->phase != lockSeen;
    lockSeen = lock->phase;

    // Locked by the knob, the wheel only wiggles.
    wheel->stop = lock->phase;
    counter->phase = shown;
    const bool atNumber = shown == static_cast<float>(kNumber) && counter->realPhase == shown;

    bool outOfTurn = false;
    switch (stage) {
    case 0:
        outOfTurn = lockTurned;
        if (!outOfTurn && leverResting && lever->phase >= kUp) stage = 1;
        break;
    case 1:
        // Letting go of the lever is fine, but it must stay at 0.9 or above; the wheel may pass
        // through other numbers, as only a resting one is judged.
        outOfTurn = lockTurned || lever->phase < kUp;
        if (!outOfTurn && wheelResting && atNumber) stage = 2;
        break;
    case 2:
        outOfTurn =
            lever->phase < kUp || (lockTurned && !lock->phase) || shown != static_cast<float>(kNumber);
        if (!outOfTurn && lock->phase) stage = 3;
        break;
    case 3:
        outOfTurn = lockTurned;
        if (!outOfTurn && leverResting && lever->phase <= kDown) stage = 4;
        break;
    default:
        break;
    }
    if (outOfTurn) startOver();
    // At stage 2 the first two lights are lit, the third blinks and the fourth is dark; at stage 4
    // none blinks.
    for (int k = 0; k < kSteps; ++k)
        step[k]->phase = k < stage || (k == stage && chapter02::blink(now()));
    return stage == kSteps;
}

} // namespace voltikon::game
