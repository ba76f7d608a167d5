#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/knobs/Knob01Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"

#include <array>
#include <vector>

namespace voltikon::game {

// Level 0112: the knob selects one of three lamp sequences, which the three small lamps play over and over;
// the player repeats it on the three buttons (button k for lamp k). Each sequence repeated lights the main
// lamp of its knob position; all three solve the level.
class Level0112Controller : public LevelScript {
  public:
    Level0112Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0112Controller>& c);

  private:
    void findGadgets() override;
    bool applyRule() override;
    void display(const std::vector<int>& sequence);
    void answer(int pressed);
    bool* doneFlag(int position);
    Lamp* doneLamp(int position) const;
    void lampsOff();

    Lamp* led1 = nullptr;
    Lamp* led2 = nullptr;
    Lamp* led3 = nullptr;
    Lamp* sled1 = nullptr;
    Lamp* sled2 = nullptr;
    Lamp* sled3 = nullptr;
    PushButton* button1 = nullptr;
    PushButton* button2 = nullptr;
    PushButton* button3 = nullptr;
    Knob01Controller* knob = nullptr;
    std::array<Lamp*, 3> lamps{};         // sequence lamps 1 to 3
    std::array<PushButton*, 3> buttons{}; // answer buttons 1 to 3

    int levelPhase = 0; // correct presses of the current sequence so far
    float timer = 0.0f; // seconds gathered towards the next tick
    int seconds = 0;    // display ticks since the display last restarted
    bool level1done = false;
    bool level2done = false;
    bool level3done = false;
    int knobPrevPhase = 0;
};

} // namespace voltikon::game
