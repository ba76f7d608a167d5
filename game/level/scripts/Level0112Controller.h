#pragma once
#include "game/gadgets/Button01Controller.h"
#include "game/gadgets/Knob01Controller.h"
#include "game/gadgets/Led01Controller.h"
#include "game/gadgets/Led03Controller.h"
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
    Led01Controller* doneLamp(int position) const;
    void lampsOff();

    Led01Controller* led1 = nullptr;
    Led01Controller* led2 = nullptr;
    Led01Controller* led3 = nullptr;
    Led03Controller* sled1 = nullptr;
    Led03Controller* sled2 = nullptr;
    Led03Controller* sled3 = nullptr;
    Button01Controller* button1 = nullptr;
    Button01Controller* button2 = nullptr;
    Button01Controller* button3 = nullptr;
    Knob01Controller* knob = nullptr;
    std::array<Led03Controller*, 3> lamps{};      // sequence lamps 1 to 3
    std::array<Button01Controller*, 3> buttons{}; // answer buttons 1 to 3

    int levelPhase = 0; // correct presses of the current sequence so far
    float timer = 0.0f; // seconds gathered towards the next tick
    int seconds = 0;    // display ticks since the display last restarted
    bool level1done = false;
    bool level2done = false;
    bool level3done = false;
    int knobPrevPhase = 0;
};

} // namespace voltikon::game
