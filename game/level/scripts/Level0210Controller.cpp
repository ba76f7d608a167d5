/*
 * Adds up how far the spring unwinds on its own and shows it in whole counter units on top of the
 * last stamped number. Each frame measures the spring's change, throws out an overshoot and only
 * then judges the stamp, so the stamp is held against this frame's number. A good stamp moves the
 * progress into base; a bad one clears it.
 */
#include "game/level/scripts/Level0210Controller.h"

#include "game/level/scripts/Chapter02.h"

#include <cmath>

namespace voltikon::game {

namespace {
constexpr float kPace = 90.0f; // spring degrees a second
constexpr float kUnit = 36.0f; // spring degrees a counter unit
constexpr float kTargets[] = {17.0f, 33.0f, 50.0f};
constexpr int kStages = static_cast<int>(std::size(kTargets));
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0210Controller, LEVEL0210_GADGETS)

void Level0210Controller::describe(ClassBuilder<Level0210Controller>& c) {
    using L = Level0210Controller;
    c.field("stage", &L::stage, voltikon::Traced)
        .field("base", &L::base)
        .field("counted", &L::counted, voltikon::Traced)
        .field("springSeen", &L::springSeen)
        .field("spoiled", &L::spoiled)
        .field("stampWas", &L::stampWas)
        .field("overshoots", &L::overshoots)
        .field("wrongStamps", &L::wrongStamps);
}

void Level0210Controller::setUpGadgets() {
    chapter02::setPace(*spring, kPace, frameTime());
    target->phase = kTargets[0];
}

void Level0210Controller::beforeFrame() {
    chapter02::setPace(*spring, kPace, frameTime());
}

bool Level0210Controller::applyRule() {
    // Whatever changed the spring since last frame was the hand if it is held now, else its own run.
    const float unwound = springSeen - spring->phase;
    springSeen = spring->phase;
    const bool running = !spring->held() && spring->phase > 0.0f;
    // Tests held rather than running, so the last step down to 0 still counts although running is
    // already false.
    if (!spring->held() && unwound > 0.0f && !spoiled) counted += unwound;
    // Cleared after the counting, so the final step of a spoiled run is left out too.
    if (!running && !spring->held()) spoiled = false;

    const float want = stage < kStages ? kTargets[stage] : 0.0f;
    // From base 0, 17 shows from 594 to just under 630 degrees; at 630, 17.5 rounds up to 18 and
    // the run is lost.
    float shown = base + std::round(counted / kUnit);
    if (stage < kStages && shown > want) {
        // Past the number: the run is lost, and the counter rolls back to where it was stamped.
        ++overshoots;
        spoiled = true;
        counted = 0.0f;
        shown = base;
        playJingle("Sounds/jingle_negative_01");
    }
    counter->phase = shown;

    if (chapter02::pressed(stamp->phase, stampWas) && stage < kStages) {
        const bool atRest = !running && !spring->held() && counter->realPhase == shown;
        if (atRest && shown == want) {
            light[stage]->phase = true;
            ++stage;
            // The part of a unit left over is dropped: from 17, reaching 33 takes 16 units, 558 to
            // just under 594 degrees.
            base = want;
            counted = 0.0f;
            if (stage < kStages) target->phase = kTargets[stage];
        } else {
            ++wrongStamps;
            stage = 0;
            base = 0.0f;
            counted = 0.0f;
            // Written again because the old number was already set above.
            counter->phase = 0.0f;
            target->phase = kTargets[0];
            for (auto& l : light)
                l->phase = false;
            playJingle("Sounds/jingle_negative_01");
        }
    }
    return stage == kStages;
}

} // namespace voltikon::game
