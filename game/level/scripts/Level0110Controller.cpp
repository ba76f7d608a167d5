#include "game/level/scripts/Level0110Controller.h"
#include "game/ResourcePaths.h"

#include <string>
#include <vector>

namespace voltikon::game {

VOLTIKON_CLASS(Level0110Controller) {
    Level0110Controller::describe(c);
}

VOLTIKON_LEVEL_GADGET_TABLE(Level0110Controller, LEVEL0110_GADGETS)

void Level0110Controller::describe(ClassBuilder<Level0110Controller>& c) {
    using L = Level0110Controller;
    describeFrame(c);
    describeGadgets(c);
    c.property(
        "slede", FieldKind::StringArray,
        [](const L& l) {
            std::vector<std::string> paths;
            for (const auto& lamp : l.slede)
                paths.push_back(lamp ? lamp->gameObject().path() : std::string());
            return Value(std::move(paths));
        },
        [](L&, const Value&) { throw std::invalid_argument("filled by the level at start-up"); });
    c.field("score", &L::score, voltikon::Traced)
        .field("speed", &L::speed, voltikon::Traced)
        .field("waitStart", &L::waitStart, voltikon::Traced);
}

void Level0110Controller::wireGadgets() {
    rows[0] = {sled11, sled12, sled13, sled14, sled15, sled16, sled17, sled18, sled19, sled110};
    rows[1] = {sled21, sled22, sled23, sled24, sled25, sled26, sled27, sled28, sled29, sled210};
    rows[2] = {sled31, sled32, sled33, sled34, sled35, sled36, sled37, sled38, sled39, sled310};
    // Display row k counts points 5k - 4 to 5k.
    std::size_t i = 0;
    for (int group = 1; group <= 3; ++group)
        for (int n = 1; n <= 5; ++n)
            slede[i++] = findGadget<Lamp>("Led03_c" + std::to_string(group) + std::to_string(n));
}

bool Level0110Controller::applyRule() {
    // The indicators and the pace follow the score this frame began with.
    led1->phase = false;
    led2->phase = false;
    led3->phase = false;
    speed = 25.0f;
    if (score > 5) {
        speed = 18.0f;
        led1->phase = true;
        if (score > 10) {
            speed = 12.0f;
            led2->phase = true;
            if (score > 15) led3->phase = true;
        }
    }
    if (now() > waitStart + speed / 60.0f) lightStep();
    catchIn(button1, rows[0]);
    catchIn(button2, rows[1]);
    catchIn(button3, rows[2]);
    if (score < 0) score = 0;
    return led1->phase && led2->phase && led3->phase;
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
    for (std::size_t i = 0; i < slede.size(); ++i)
        slede[i]->phase = static_cast<int>(i) < score;
    for (const Row& row : rows)
        for (std::size_t i = row.size() - 1; i > 0; --i)
            row[i]->phase = row[i - 1]->phase;
    // At most one new light per step, each row with a chance of one in ten.
    const float r = engine().random().range(0.0f, 10.0f);
    rows[0][0]->phase = r < 1.0f;
    rows[1][0]->phase = r >= 1.0f && r < 2.0f;
    rows[2][0]->phase = r >= 2.0f && r < 3.0f;
}

void Level0110Controller::catchIn(const Handle<PushButton>& button, const Row& row) {
    // A press that catches nothing stays pending until its clip ends, ready for a light that arrives.
    if (!button->phase) return;
    Lamp* caught = row[9]->phase ? row[9].get() : row[8]->phase ? row[8].get() : nullptr;
    if (!caught) return;
    button->phase = false;
    caught->phase = false;
    ++score;
}

} // namespace voltikon::game
