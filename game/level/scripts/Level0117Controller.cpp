#include "game/level/scripts/Level0117Controller.h"

namespace voltikon::game {

namespace {
constexpr float kStepTime = 0.2f;
constexpr int kRunFeed = 5; // lamps fed after the one lit by the press: a run of six
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0117Controller, LEVEL0117_GADGETS)

void Level0117Controller::describe(ClassBuilder<Level0117Controller>& c) {
    using L = Level0117Controller;
    c.field("waitStart", &L::waitStart, voltikon::Traced)
        .field("buf1", &L::buf1, voltikon::Traced)
        .field("buf2", &L::buf2, voltikon::Traced)
        .field("buf3", &L::buf3, voltikon::Traced);
}

void Level0117Controller::step() {
    // The main lamps take the row ends as they were before the rows move on.
    for (std::size_t r = 0; r < rows.size(); ++r)
        led[r]->phase = rows[r].back()->phase;
    for (Row& row : rows) {
        for (std::size_t p = row.size() - 1; p > 0; --p)
            row[p]->phase = row[p - 1]->phase;
        row[0]->phase = false;
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (feed(r) > 0) {
            rows[r][0]->phase = true;
            --feed(r);
        }
    }
}

int& Level0117Controller::feed(std::size_t row) {
    return row == 0 ? buf1 : row == 1 ? buf2 : buf3;
}

bool Level0117Controller::applyRule() {
    if (now() > waitStart + kStepTime) {
        step();
        waitStart = now();
    }
    if (button->phase) {
        button->phase = false; // one run per press
        // A press on a row still being fed starts its feed over, which lengthens the run.
        const auto row = static_cast<std::size_t>(knob->phase);
        if (knob->phase >= 0 && row < rows.size()) {
            feed(row) = kRunFeed;
            rows[row][0]->phase = true;
        }
    }
    return led[0]->phase && led[1]->phase && led[2]->phase;
}

} // namespace voltikon::game
