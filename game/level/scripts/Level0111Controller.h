#pragma once
#include "game/gadgets/Button01Controller.h"
#include "game/gadgets/Led01Controller.h"
#include "game/gadgets/Led03Controller.h"
#include "game/gadgets/Led04Controller.h"
#include "game/gadgets/Switch02Controller.h"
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
        Button01Controller* button;
        float& timer;
        Led03Controller* open;
        Led04Controller* closed;
        Switch02Controller* sw;
        Led01Controller* done;
    };

    void findGadgets() override;
    void setUpGadgets() override;
    bool applyRule() override;
    Pair pair(int i);

    Led01Controller* led1 = nullptr;
    Led01Controller* led2 = nullptr;
    Led01Controller* led3 = nullptr;
    Led03Controller* sled1 = nullptr; // pair 1 window open
    Led03Controller* sled3 = nullptr;
    Led03Controller* sled5 = nullptr;
    Led04Controller* sled2 = nullptr; // pair 1 window closed
    Led04Controller* sled4 = nullptr;
    Led04Controller* sled6 = nullptr;
    Button01Controller* button1 = nullptr;
    Button01Controller* button2 = nullptr;
    Button01Controller* button3 = nullptr;
    Switch02Controller* switch1 = nullptr;
    Switch02Controller* switch2 = nullptr;
    Switch02Controller* switch3 = nullptr;

    // Time of the last press of each pair's button; -1 while the pair is idle.
    float timer1 = -1.0f;
    float timer2 = -1.0f;
    float timer3 = -1.0f;
    static constexpr float timerDelta = 2.0f;  // from the press until the window opens
    static constexpr float timerDelta2 = 2.9f; // from the press until the window closes
};

} // namespace voltikon::game
