#include "game/level/scripts/Level0103Controller.h"

namespace voltikon::game {

VOLTIKON_CLASS(Level0103Controller) {
    Level0103Controller::describe(c);
}

void Level0103Controller::describe(ClassBuilder<Level0103Controller>& c) {
    using L = Level0103Controller;
    describeFrame(c);
    gadget::referenceField(c, "button", &L::button);
    gadget::referenceField(c, "led1", &L::led1);
    gadget::referenceField(c, "led2", &L::led2);
    gadget::referenceField(c, "led3", &L::led3);
    gadget::referenceField(c, "sled1", &L::sled1);
    gadget::referenceField(c, "sled2", &L::sled2);
    gadget::referenceField(c, "sled3", &L::sled3);
    gadget::referenceField(c, "sled4", &L::sled4);
    gadget::referenceField(c, "sled5", &L::sled5);
    gadget::referenceField(c, "sled6", &L::sled6);
    gadget::referenceField(c, "sled7", &L::sled7);
    gadget::referenceField(c, "sled8", &L::sled8);
    gadget::referenceField(c, "sled9", &L::sled9);
    gadget::referenceField(c, "sled10", &L::sled10);
    c.field("waitTimeStart", &L::waitTimeStart, voltikon::Traced)
        .field("waitTime", &L::waitTime, voltikon::Traced)
        .field("level", &L::level, voltikon::Traced)
        .field("pause", &L::pause, voltikon::Traced)
        .field("pauseTimeStart", &L::pauseTimeStart)
        .field("pauseTime", &L::pauseTime);
}

void Level0103Controller::findGadgets() {
    button = findGadget<PushButton>("Button01_1");
    led1 = findGadget<Lamp>("Led01_1");
    led2 = findGadget<Lamp>("Led01_2");
    led3 = findGadget<Lamp>("Led01_3");
    sled1 = findGadget<Lamp>("Led04_1");
    sled2 = findGadget<Lamp>("Led04_2");
    sled3 = findGadget<Lamp>("Led04_3");
    sled4 = findGadget<Lamp>("Led04_4");
    sled5 = findGadget<Lamp>("Led04_5");
    sled6 = findGadget<Lamp>("Led04_6");
    sled7 = findGadget<Lamp>("Led04_7");
    sled8 = findGadget<Lamp>("Led03_1");
    sled9 = findGadget<Lamp>("Led03_2");
    sled10 = findGadget<Lamp>("Led03_3");
    row = {sled1, sled2, sled3, sled4, sled5, sled6, sled7, sled8, sled9, sled10};
}

bool Level0103Controller::applyRule() {
    if (pause) {
        // While held nothing is read: a press made now counts only if its clip still plays afterwards.
        if (now() > pauseTimeStart + pauseTime) pause = false;
        return false;
    }
    if (now() > waitTimeStart + waitTime) {
        runningLightStep();
        waitTimeStart = now();
    }
    if (button->phase) {
        button->phase = false; // one event per press
        if (sled8->phase || sled9->phase || sled10->phase) hit();
    }
    return led1->phase && led2->phase && led3->phase;
}

void Level0103Controller::runningLightStep() {
    bool anyOn = false;
    for (Lamp* lamp : row)
        anyOn = anyOn || lamp->phase;
    if (!anyOn) {
        sled1->phase = true;
        return;
    }
    // Ten lamps, then one step with all dark: a cycle of eleven steps.
    for (std::size_t i = row.size() - 1; i > 0; --i)
        row[i]->phase = row[i - 1]->phase;
    sled1->phase = false;
}

void Level0103Controller::hit() {
    sled8->phase = false;
    sled9->phase = false;
    sled10->phase = false;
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
