#include "game/level/scripts/Level0118Controller.h"

namespace voltikon::game {

namespace {
constexpr int kSequenceDone = 5;
} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0118Controller, LEVEL0118_GADGETS)

void Level0118Controller::describe(ClassBuilder<Level0118Controller>& c) {
    using L = Level0118Controller;
    c.field("openCase", &L::openCase, voltikon::Traced).field("onoffphase", &L::onoffphase, voltikon::Traced);
}

void Level0118Controller::switchSequence() {
    // Each step names what must hold so far and the switch that comes next; anything else starts over.
    bool holds = false;
    Handle<ToggleSwitch> watched;
    switch (onoffphase) {
    case 0:
        holds = !s1->phase && !s2->phase && !s4->phase && !s5->phase;
        watched = s3;
        break;
    case 1:
        holds = !s2->phase && s3->phase && !s4->phase && !s5->phase;
        watched = s1;
        break;
    case 2:
        holds = s1->phase && !s2->phase && s3->phase && !s5->phase;
        watched = s4;
        break;
    case 3:
        holds = s1->phase && s3->phase && s4->phase && !s5->phase;
        watched = s2;
        break;
    default:
        holds = s1->phase && s2->phase && s3->phase && s4->phase;
        watched = s5;
        break;
    }
    if (!holds) {
        onoffphase = 0;
        for (const auto& s : {s1, s2, s3, s4, s5})
            s->phase = false;
        return;
    }
    if (watched->phase) ++onoffphase;
}

bool Level0118Controller::applyRule() {
    if (onoffphase != kSequenceDone) {
        switchSequence();
    } else if (!openCase) {
        // A frame after the fifth switch; the switches are not watched any more.
        openCase = true;
        BigRedButton_case->play("case");
        BigRedButton_case->gameObject().requireComponent<BoxCollider>().setEnabled(false);
    }
    // The case's collider, not this rule, keeps the button from being pressed before it opens.
    return BigRedButton_button->phase;
}

} // namespace voltikon::game
