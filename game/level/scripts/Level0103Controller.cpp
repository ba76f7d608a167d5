/*
 * Steps a light along the row on a timer and tests button presses against the lamps of the hit
 * zone. A hit clears the zone, shortens the step time and starts a pause, during which applyRule
 * returns before the timer and the button are looked at. The three result lamps then decide
 * whether the level is solved.
 */
#include "game/level/scripts/Level0103Controller.h"

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0103Controller, LEVEL0103_GADGETS)

void Level0103Controller::describe(ClassBuilder<Level0103Controller>& c) {
    using L = Level0103Controller;
    c.field("waitTimeStart", &L::waitTimeStart, voltikon::Traced)
        .field("waitTime", &L::waitTime, voltikon::Traced)
        .field("level", &L::level, voltikon::Traced)
        .field("pause", &L::pause, voltikon::Traced)
        .field("pauseTimeStart", &L::pauseTimeStart)
        .field("pauseTime", &L::pauseTime);
}

bool Level0103Controller::applyRule() {
    if (pause) {
        // While held nothing is read: a press made now counts only if its clip still plays afterwards.
        if (now() > pauseTimeStart + pauseTime) pause = false;
        return false;
    }
    // Stepping comes before the button test, so a press is judged by where the light stands after
    // this frame's step.
    if (now() > waitTimeStart + waitTime) {
        runningLightStep();
        waitTimeStart = now();
    }
    if (button->phase) {
        button->phase = false; // one event per press
        if (inHitZone()) hit();
    }
    return led1->phase && led2->phase && led3->phase;
}

bool Level0103Controller::inHitZone() const {
    for (std::size_t i = kHitZone; i < row.size(); ++i)
        if (row[i]->phase) return true;
    return false;
}

void Level0103Controller::runningLightStep() {
    bool anyOn = false;
    for (const auto& lamp : row)
        anyOn = anyOn || lamp->phase;
    if (!anyOn) {
        row[0]->phase = true;
        return;
    }
    // Ten lamps, then one step with all dark: a cycle of eleven steps.
    for (std::size_t i = row.size() - 1; i > 0; --i)
        row[i]->phase = row[i - 1]->phase;
    // The loop runs from the top down so that row[i - 1] still holds its old value; running
    // upwards would copy lamp 0 along the whole row.
    row[0]->phase = false;
}

void Level0103Controller::hit() {
    for (std::size_t i = kHitZone; i < row.size(); ++i)
        row[i]->phase = false;
    const int before = level;
    ++level;
    auto faster = [this](float wait) {
        waitTime = wait;
        waitTimeStart = now();
        pause = true;
        pauseTimeStart = now();
    };
    if (before == 0) {
        faster(0.06f);
        led1->phase = true;
    } else if (before == 1) {
        faster(0.03f);
        led2->phase = true;
    } else if (before == 2) {
        led3->phase = true;
    }
}

} // namespace voltikon::game
