#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"

#include <array>
#include <vector>

namespace voltikon::game {

#define LEVEL0112_GADGETS(ONE, MANY)                                                                         \
    ONE(Lamp, led1, "Led01Controller", "Led01_1")                                                            \
    ONE(Lamp, led2, "Led01Controller", "Led01_2")                                                            \
    ONE(Lamp, led3, "Led01Controller", "Led01_3")                                                            \
    ONE(Lamp, sled1, "Led03Controller", "Led03_1")                                                           \
    ONE(Lamp, sled2, "Led03Controller", "Led03_2")                                                           \
    ONE(Lamp, sled3, "Led03Controller", "Led03_3")                                                           \
    ONE(PushButton, button1, "Button01Controller", "Button01_1")                                             \
    ONE(PushButton, button2, "Button01Controller", "Button01_2")                                             \
    ONE(PushButton, button3, "Button01Controller", "Button01_3")                                             \
    ONE(Knob01Controller, knob, "Knob01Controller", "Knob01_1")

// Level 0112: the knob selects one of three lamp sequences, which the three small lamps play over and over;
// the player repeats it on the three buttons (button k for lamp k). Each sequence repeated lights the main
// lamp of its knob position; all three solve the level.
class Level0112Controller : public LevelScript {
  public:
    Level0112Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0112Controller>& c);

  private:
    void wireGadgets() override;
    bool applyRule() override;
    void display(const std::vector<int>& sequence);
    void answer(int pressed);
    bool* doneFlag(int position);
    Lamp& doneLamp(int position) const;
    void lampsOff();

    VOLTIKON_LEVEL_GADGETS(Level0112Controller, LEVEL0112_GADGETS)
    std::array<Handle<Lamp>, 3> lamps{};         // sequence lamps 1 to 3
    std::array<Handle<PushButton>, 3> buttons{}; // answer buttons 1 to 3

    int levelPhase = 0; // correct presses of the current sequence so far
    float timer = 0.0f; // seconds gathered towards the next tick
    int seconds = 0;    // display ticks since the display last restarted
    bool level1done = false;
    bool level2done = false;
    bool level3done = false;
    int knobPrevPhase = 0;
};

} // namespace voltikon::game
