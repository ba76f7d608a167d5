/*
 * Times a burst from a press of the key and settles the result only when it ends. The routes are
 * latched in sent at touch-down, so later switch moves cannot alter a burst under way, and done
 * feeds back into how routeOn reads the next one.
 */
#include "game/level/scripts/Level0310Controller.h"

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0310Controller, LEVEL0310_GADGETS)

void Level0310Controller::describe(ClassBuilder<Level0310Controller>& c) {
    using L = Level0310Controller;
    c.field("done", &L::done).field("burst", &L::burst);
}

bool Level0310Controller::routeOn(int i) const {
    // The speaker switches' meaning turns over after every tally lamp; the headphones' never does.
    const bool on = route[std::size_t(i)]->phase;
    // With done at 1, a speaker switch that is on gives false and one that is off gives true; at 0
    // and 2 it reads straight.
    return i == 0 ? on : on != (done % 2 == 1);
}

bool Level0310Controller::applyRule() {
    const bool held = key->phase;
    const bool touchDown = held && !wasHeld;
    wasHeld = held;
    // A touch-down during a running burst is dropped; wasHeld is already updated, so the key must
    // be let go and pressed again.
    if (touchDown && burst < 0.0f) {
        burst = 0.0f;
        for (int i = 0; i < 3; ++i)
            sent[std::size_t(i)] = routeOn(i);
        for (const auto& s : speaker)
            s->phase = false;
    }
    if (burst >= 0.0f) {
        burst += frameTime();
        if (burst >= kBurst) {
            burst = -1.0f;
            const bool toSpeaker = sent[1] || sent[2];
            if (toSpeaker) {
                speaker[0]->phase = sent[1];
                speaker[1]->phase = sent[2];
                done = 0;
                for (const auto& t : tally)
                    t->phase = false;
            } else if (sent[0]) {
                tally[std::size_t(done)]->phase = true;
                ++done;
            }
        }
    }
    const bool passing = burst >= 0.0f;
    cue[0]->phase = passing;
    for (int i = 0; i < 3; ++i)
        cue[std::size_t(i + 1)]->phase = passing && sent[std::size_t(i)];
    if (done < int(tally.size())) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
