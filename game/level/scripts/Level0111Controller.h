#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

// Level 0111: three button-and-switch pairs. A press opens, two seconds later, a window of 0.9 seconds in
// which the pair's switch must be turned on; a switch turned on at any other time flips back. Each pair met
// in its window lights its main lamp; all three solve the level.
class Level0111Controller : public LevelScript {
  public:
    Level0111Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0111Controller>& c);

  private:
    // One pair's gadgets and its timer.
    struct Pair {
        PushButton* button;
        float& timer;
        Lamp* open;
        Lamp* closed;
        ToggleSwitch* sw;
        Lamp* done;
    };

    void findGadgets() override;
    void setUpGadgets() override;
    bool applyRule() override;
    Pair pair(int i);

    Lamp* led1 = nullptr;
    Lamp* led2 = nullptr;
    Lamp* led3 = nullptr;
    Lamp* sled1 = nullptr; // pair 1 window open
    Lamp* sled3 = nullptr;
    Lamp* sled5 = nullptr;
    Lamp* sled2 = nullptr; // pair 1 window closed
    Lamp* sled4 = nullptr;
    Lamp* sled6 = nullptr;
    PushButton* button1 = nullptr;
    PushButton* button2 = nullptr;
    PushButton* button3 = nullptr;
    ToggleSwitch* switch1 = nullptr;
    ToggleSwitch* switch2 = nullptr;
    ToggleSwitch* switch3 = nullptr;

    // Time of the last press of each pair's button; -1 while the pair is idle.
    float timer1 = -1.0f;
    float timer2 = -1.0f;
    float timer3 = -1.0f;
    static constexpr float timerDelta = 2.0f;  // from the press until the window opens
    static constexpr float timerDelta2 = 2.9f; // from the press until the window closes
};

} // namespace voltikon::game
