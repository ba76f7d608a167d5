#pragma once
#include "game/gadgets/Button01Controller.h"
#include "game/gadgets/Led01Controller.h"
#include "game/gadgets/Led03Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

// Level 0113: a memory game in four stages on a 3 by 3 grid of small lamps, each with its button. The lamps
// play the stage's sequence over and over; repeating it on the buttons lights the stage's main lamp and the
// next, longer sequence begins. The fourth stage solves the level.
class Level0113Controller : public LevelScript {
  public:
    Level0113Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0113Controller>& c);

  private:
    void findGadgets() override;
    bool applyRule() override;
    void display();
    void answer(int pressed);

    Led01Controller* led1 = nullptr;
    Led01Controller* led2 = nullptr;
    Led01Controller* led3 = nullptr;
    Led01Controller* led4 = nullptr;
    std::array<Led03Controller*, 9> sled{};      // sled1 to sled9, lamp k at index k - 1
    std::array<Button01Controller*, 9> button{}; // button1 to button9
    std::array<Led01Controller*, 4> stageLamps{};

    int levelPhase = 0; // correct presses of the current stage's sequence so far
    float timer = 0.0f; // seconds gathered towards the next tick
    int seconds = 0;    // display ticks since the display last restarted
    int levelDone = 0;  // stages done, 0 to 3; stays 3 once the fourth is done
};

} // namespace voltikon::game
