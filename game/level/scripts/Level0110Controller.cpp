#include "game/level/scripts/Level0110Controller.h"

#include <string>
#include <vector>

namespace voltikon::game {

VOLTIKON_CLASS(Level0110Controller) {
    Level0110Controller::describe(c);
}

void Level0110Controller::describe(ClassBuilder<Level0110Controller>& c) {
    using L = Level0110Controller;
    describeFrame(c);
    gadget::referenceField(c, "led1", &L::led1);
    gadget::referenceField(c, "led2", &L::led2);
    gadget::referenceField(c, "led3", &L::led3);
    gadget::referenceField(c, "button1", &L::button1);
    gadget::referenceField(c, "button2", &L::button2);
    gadget::referenceField(c, "button3", &L::button3);
    gadget::referenceField(c, "sled11", &L::sled11);
    gadget::referenceField(c, "sled12", &L::sled12);
    gadget::referenceField(c, "sled13", &L::sled13);
    gadget::referenceField(c, "sled14", &L::sled14);
    gadget::referenceField(c, "sled15", &L::sled15);
    gadget::referenceField(c, "sled16", &L::sled16);
    gadget::referenceField(c, "sled17", &L::sled17);
    gadget::referenceField(c, "sled18", &L::sled18);
    gadget::referenceField(c, "sled19", &L::sled19);
    gadget::referenceField(c, "sled110", &L::sled110);
    gadget::referenceField(c, "sled21", &L::sled21);
    gadget::referenceField(c, "sled22", &L::sled22);
    gadget::referenceField(c, "sled23", &L::sled23);
    gadget::referenceField(c, "sled24", &L::sled24);
    gadget::referenceField(c, "sled25", &L::sled25);
    gadget::referenceField(c, "sled26", &L::sled26);
    gadget::referenceField(c, "sled27", &L::sled27);
    gadget::referenceField(c, "sled28", &L::sled28);
    gadget::referenceField(c, "sled29", &L::sled29);
    gadget::referenceField(c, "sled210", &L::sled210);
    gadget::referenceField(c, "sled31", &L::sled31);
    gadget::referenceField(c, "sled32", &L::sled32);
    gadget::referenceField(c, "sled33", &L::sled33);
    gadget::referenceField(c, "sled34", &L::sled34);
    gadget::referenceField(c, "sled35", &L::sled35);
    gadget::referenceField(c, "sled36", &L::sled36);
    gadget::referenceField(c, "sled37", &L::sled37);
    gadget::referenceField(c, "sled38", &L::sled38);
    gadget::referenceField(c, "sled39", &L::sled39);
    gadget::referenceField(c, "sled310", &L::sled310);
    c.property(
        "slede", FieldKind::StringArray,
        [](const L& l) {
            std::vector<std::string> paths;
            for (const Lamp* lamp : l.slede)
                paths.push_back(lamp ? lamp->gameObject().path() : std::string());
            return Value(std::move(paths));
        },
        [](L&, const Value&) { throw std::invalid_argument("filled by the level at start-up"); });
    c.field("score", &L::score, voltikon::Traced)
        .field("speed", &L::speed, voltikon::Traced)
        .field("waitStart", &L::waitStart, voltikon::Traced);
}

void Level0110Controller::findGadgets() {
    led1 = findGadget<Lamp>("Led01_1");
    led2 = findGadget<Lamp>("Led01_2");
    led3 = findGadget<Lamp>("Led01_3");
    button1 = findGadget<PushButton>("Button01_1");
    button2 = findGadget<PushButton>("Button01_2");
    button3 = findGadget<PushButton>("Button01_3");
    sled11 = findGadget<Lamp>("Led04_11");
    sled12 = findGadget<Lamp>("Led04_12");
    sled13 = findGadget<Lamp>("Led04_13");
    sled14 = findGadget<Lamp>("Led04_14");
    sled15 = findGadget<Lamp>("Led04_15");
    sled16 = findGadget<Lamp>("Led04_16");
    sled17 = findGadget<Lamp>("Led04_17");
    sled18 = findGadget<Lamp>("Led04_18");
    sled19 = findGadget<Lamp>("Led03_19");
    sled110 = findGadget<Lamp>("Led03_110");
    sled21 = findGadget<Lamp>("Led04_21");
    sled22 = findGadget<Lamp>("Led04_22");
    sled23 = findGadget<Lamp>("Led04_23");
    sled24 = findGadget<Lamp>("Led04_24");
    sled25 = findGadget<Lamp>("Led04_25");
    sled26 = findGadget<Lamp>("Led04_26");
    sled27 = findGadget<Lamp>("Led04_27");
    sled28 = findGadget<Lamp>("Led04_28");
    sled29 = findGadget<Lamp>("Led03_29");
    sled210 = findGadget<Lamp>("Led03_210");
    sled31 = findGadget<Lamp>("Led04_31");
    sled32 = findGadget<Lamp>("Led04_32");
    sled33 = findGadget<Lamp>("Led04_33");
    sled34 = findGadget<Lamp>("Led04_34");
    sled35 = findGadget<Lamp>("Led04_35");
    sled36 = findGadget<Lamp>("Led04_36");
    sled37 = findGadget<Lamp>("Led04_37");
    sled38 = findGadget<Lamp>("Led04_38");
    sled39 = findGadget<Lamp>("Led03_39");
    sled310 = findGadget<Lamp>("Led03_310");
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
            playJingle("Sounds/HeroMissed");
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

void Level0110Controller::catchIn(PushButton* button, const Row& row) {
    // A press that catches nothing stays pending until its clip ends, ready for a light that arrives.
    if (!button->phase) return;
    Lamp* caught = row[9]->phase ? row[9] : row[8]->phase ? row[8] : nullptr;
    if (!caught) return;
    button->phase = false;
    caught->phase = false;
    ++score;
}

} // namespace voltikon::game
