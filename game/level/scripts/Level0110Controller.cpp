#include "game/level/scripts/Level0110Controller.h"
#include "game/ResourcePaths.h"

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0110Controller, LEVEL0110_GADGETS)

void Level0110Controller::describe(ClassBuilder<Level0110Controller>& c) {
    using L = Level0110Controller;
    c.field("score", &L::score, voltikon::Traced)
        .field("speed", &L::speed, voltikon::Traced)
        .field("waitStart", &L::waitStart, voltikon::Traced);
}

bool Level0110Controller::applyRule() {
    // The indicators and the pace follow the score this frame began with.
    for (const auto& lamp : led)
        lamp->phase = false;
    speed = 25.0f;
    if (score > 5) {
        speed = 18.0f;
        led[0]->phase = true;
        if (score > 10) {
            speed = 12.0f;
            led[1]->phase = true;
            if (score > 15) led[2]->phase = true;
        }
    }
    if (now() > waitStart + speed / 60.0f) lightStep();
    for (std::size_t r = 0; r < rows.size(); ++r)
        catchIn(button[r], rows[r]);
    if (score < 0) score = 0;
    return led[0]->phase && led[1]->phase && led[2]->phase;
}

void Level0110Controller::lightStep() {
    waitStart = now();
    for (const Row& row : rows) {
        // Still on the last lamp when the next step comes: it got away.
        if (row[9]->phase) {
            --score;
            playJingle(res::kSoundHeroMissed);
        }
    }
    int point = 0;
    for (const auto& displayRow : slede)
        for (const auto& lamp : displayRow)
            lamp->phase = point++ < score;
    for (const Row& row : rows)
        for (std::size_t i = row.size() - 1; i > 0; --i)
            row[i]->phase = row[i - 1]->phase;
    // At most one new light per step, each row with a chance of one in ten.
    const float r = engine().random().range(0.0f, 10.0f);
    rows[0][0]->phase = r < 1.0f;
    rows[1][0]->phase = r >= 1.0f && r < 2.0f;
    rows[2][0]->phase = r >= 2.0f && r < 3.0f;
}

void Level0110Controller::catchIn(const Handle<PushButton>& press, const Row& row) {
    // A press that catches nothing stays pending until its clip ends, ready for a light that arrives.
    if (!press->phase) return;
    Lamp* caught = row[9]->phase ? row[9].get() : row[8]->phase ? row[8].get() : nullptr;
    if (!caught) return;
    press->phase = false;
    caught->phase = false;
    ++score;
}

} // namespace voltikon::game
