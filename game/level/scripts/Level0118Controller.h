#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/switches/ToggleSwitch.h"
#include "game/level/scripts/LevelScript.h"
#include "voltikon/platform/Animation.h"

namespace voltikon::game {

#define LEVEL0118_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(ToggleSwitch, s1, "Switch01Controller", "s1")                                                        \
    ONE(ToggleSwitch, s2, "Switch01Controller", "s2")                                                        \
    ONE(ToggleSwitch, s3, "Switch01Controller", "s3")                                                        \
    ONE(ToggleSwitch, s4, "Switch01Controller", "s4")                                                        \
    ONE(ToggleSwitch, s5, "Switch01Controller", "s5")                                                        \
    ONE(PushButton, BigRedButton_button, "BigRedButtonController", "BigRedButton_button")                    \
    /* a plain object: its clip opens it, and its collider keeps touches off the button until then */        \
    ONE(Animation, BigRedButton_case, "Animation", "BigRedButton_case")

// Level 0118: five switches must go on in the order 3, 1, 4, 2, 5, each with the others in the right state;
// any wrong state turns all five off. The fifth opens the case over the big red button, and pressing the big
// red button solves the level.
class Level0118Controller : public LevelScript {
  public:
    Level0118Controller() : LevelScript(50.0f, 10.0f, 1.8f) {}

    static void describe(ClassBuilder<Level0118Controller>& c);

  private:
    bool applyRule() override;
    void switchSequence();

    VOLTIKON_LEVEL_GADGETS(Level0118Controller, LEVEL0118_GADGETS)

    bool openCase = false;
    int onoffphase = 0; // progress of the switch sequence; 5 = done
};

} // namespace voltikon::game
