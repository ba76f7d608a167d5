#include "game/level/scripts/Level0117Controller.h"

#include <string>

namespace voltikon::game {

namespace {
constexpr float kStepTime = 0.2f;
constexpr int kRunFeed = 5; // lamps fed after the one lit by the press: a run of six
} // namespace

VOLTIKON_CLASS(Level0117Controller) {
    Level0117Controller::describe(c);
}

VOLTIKON_LEVEL_GADGET_TABLE(Level0117Controller, LEVEL0117_GADGETS)

void Level0117Controller::describe(ClassBuilder<Level0117Controller>& c) {
    using L = Level0117Controller;
    describeFrame(c);
    describeGadgets(c);
    gadget::referenceField(c, "sled11", &L::sled11);
    gadget::referenceField(c, "sled12", &L::sled12);
    gadget::referenceField(c, "sled13", &L::sled13);
    gadget::referenceField(c, "sled14", &L::sled14);
    gadget::referenceField(c, "sled15", &L::sled15);
    gadget::referenceField(c, "sled16", &L::sled16);
    gadget::referenceField(c, "sled17", &L::sled17);
    gadget::referenceField(c, "sled18", &L::sled18);
    gadget::referenceField(c, "sled21", &L::sled21);
    gadget::referenceField(c, "sled22", &L::sled22);
    gadget::referenceField(c, "sled23", &L::sled23);
    gadget::referenceField(c, "sled24", &L::sled24);
    gadget::referenceField(c, "sled25", &L::sled25);
    gadget::referenceField(c, "sled26", &L::sled26);
    gadget::referenceField(c, "sled27", &L::sled27);
    gadget::referenceField(c, "sled28", &L::sled28);
    gadget::referenceField(c, "sled31", &L::sled31);
    gadget::referenceField(c, "sled32", &L::sled32);
    gadget::referenceField(c, "sled33", &L::sled33);
    gadget::referenceField(c, "sled34", &L::sled34);
    gadget::referenceField(c, "sled35", &L::sled35);
    gadget::referenceField(c, "sled36", &L::sled36);
    gadget::referenceField(c, "sled37", &L::sled37);
    gadget::referenceField(c, "sled38", &L::sled38);
    c.field("waitStart", &L::waitStart, voltikon::Traced)
        .field("buf1", &L::buf1, voltikon::Traced)
        .field("buf2", &L::buf2, voltikon::Traced)
        .field("buf3", &L::buf3, voltikon::Traced);
}

void Level0117Controller::wireGadgets() {
    Handle<Lamp>* fields[3][8] = {
        {&sled11, &sled12, &sled13, &sled14, &sled15, &sled16, &sled17, &sled18},
        {&sled21, &sled22, &sled23, &sled24, &sled25, &sled26, &sled27, &sled28},
        {&sled31, &sled32, &sled33, &sled34, &sled35, &sled36, &sled37, &sled38},
    };
    for (int r = 0; r < 3; ++r)
        for (int p = 0; p < 8; ++p) {
            Lamp* lamp = findGadget<Lamp>("Led03_" + std::to_string(r + 1) + "_" + std::to_string(p + 1));
            *fields[r][p] = lamp;
            rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(p)] = lamp;
        }
}

void Level0117Controller::step() {
    // The main lamps take the row ends as they were before the rows move on.
    led1->phase = sled18->phase;
    led2->phase = sled28->phase;
    led3->phase = sled38->phase;
    for (Row& row : rows) {
        for (std::size_t p = row.size() - 1; p > 0; --p)
            row[p]->phase = row[p - 1]->phase;
        row[0]->phase = false;
    }
    int* bufs[3] = {&buf1, &buf2, &buf3};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (*bufs[r] > 0) {
            rows[r][0]->phase = true;
            --*bufs[r];
        }
    }
}

bool Level0117Controller::applyRule() {
    if (now() > waitStart + kStepTime) {
        step();
        waitStart = now();
    }
    if (button->phase) {
        button->phase = false; // one run per press
        // A press on a row still being fed starts its feed over, which lengthens the run.
        switch (knob->phase) {
        case 0:
            buf1 = kRunFeed;
            sled11->phase = true;
            break;
        case 1:
            buf2 = kRunFeed;
            sled21->phase = true;
            break;
        case 2:
            buf3 = kRunFeed;
            sled31->phase = true;
            break;
        default:
            break;
        }
    }
    return led1->phase && led2->phase && led3->phase;
}

} // namespace voltikon::game
