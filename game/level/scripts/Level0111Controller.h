#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"

namespace voltikon::game {

#define LEVEL0111_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(Lamp, led1, "Led01Controller", "Led01_1")                                                            \
    ONE(Lamp, led2, "Led01Controller", "Led01_2")                                                            \
    ONE(Lamp, led3, "Led01Controller", "Led01_3")                                                            \
    ONE(Lamp, sled1, "Led03Controller", "Led03_1") /* pair 1 window open */                                  \
    ONE(Lamp, sled3, "Led03Controller", "Led03_2")                                                           \
    ONE(Lamp, sled5, "Led03Controller", "Led03_3")                                                           \
    ONE(Lamp, sled2, "Led04Controller", "Led04_1") /* pair 1 window closed */                                \
    ONE(Lamp, sled4, "Led04Controller", "Led04_2")                                                           \
    ONE(Lamp, sled6, "Led04Controller", "Led04_3")                                                           \
    ONE(PushButton, button1, "Button01Controller", "Button01_1")                                             \
    ONE(PushButton, button2, "Button01Controller", "Button01_2")                                             \
    ONE(PushButton, button3, "Button01Controller", "Button01_3")                                             \
    ONE(ToggleSwitch, switch1, "Switch02Controller", "Switch02_1")                                           \
    ONE(ToggleSwitch, switch2, "Switch02Controller", "Switch02_2")                                           \
    ONE(ToggleSwitch, switch3, "Switch02Controller", "Switch02_3")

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
        Handle<PushButton> button;
        float& timer;
        Handle<Lamp> open;
        Handle<Lamp> closed;
        Handle<ToggleSwitch> sw;
        Handle<Lamp> done;
    };

    void setUpGadgets() override;
    bool applyRule() override;
    Pair pair(int i);

    VOLTIKON_LEVEL_GADGETS(Level0111Controller, LEVEL0111_GADGETS)

    // Time of the last press of each pair's button; -1 while the pair is idle.
    float timer1 = -1.0f;
    float timer2 = -1.0f;
    float timer3 = -1.0f;
    static constexpr float timerDelta = 2.0f;  // from the press until the window opens
    static constexpr float timerDelta2 = 2.9f; // from the press until the window closes
};

} // namespace voltikon::game
