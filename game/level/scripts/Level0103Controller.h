#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0103_GADGETS(ONE, MANY)                                                                         \
    ONE(PushButton, button, "Button01Controller", "Button01_1")                                              \
    ONE(Lamp, led1, "Led01Controller", "Led01_1")                                                            \
    ONE(Lamp, led2, "Led01Controller", "Led01_2")                                                            \
    ONE(Lamp, led3, "Led01Controller", "Led01_3")                                                            \
    ONE(Lamp, sled1, "Led04Controller", "Led04_1")                                                           \
    ONE(Lamp, sled2, "Led04Controller", "Led04_2")                                                           \
    ONE(Lamp, sled3, "Led04Controller", "Led04_3")                                                           \
    ONE(Lamp, sled4, "Led04Controller", "Led04_4")                                                           \
    ONE(Lamp, sled5, "Led04Controller", "Led04_5")                                                           \
    ONE(Lamp, sled6, "Led04Controller", "Led04_6")                                                           \
    ONE(Lamp, sled7, "Led04Controller", "Led04_7")                                                           \
    ONE(Lamp, sled8, "Led03Controller", "Led03_1")                                                           \
    ONE(Lamp, sled9, "Led03Controller", "Led03_2")                                                           \
    ONE(Lamp, sled10, "Led03Controller", "Led03_3")

// Level 0103: a light runs along a row of ten lamps; pressing the button while it is on one of the last three
// scores a hit. Three hits solve the level; each of the first two makes the light faster and holds it a
// moment.
class Level0103Controller : public LevelScript {
  public:
    Level0103Controller() : LevelScript(50.0f, 10.0f, 3.0f) {}

    int level = 0; // hits scored so far

    static void describe(ClassBuilder<Level0103Controller>& c);

  private:
    void wireGadgets() override;
    bool applyRule() override;
    void runningLightStep();
    void hit();

    VOLTIKON_LEVEL_GADGETS(Level0103Controller, LEVEL0103_GADGETS)
    std::array<Handle<Lamp>, 10> row{}; // sled1 to sled10, in running order

    float waitTimeStart = 0.0f;
    float waitTime = 0.12f;
    bool pause = false;
    float pauseTimeStart = 0.0f;
    float pauseTime = 1.0f;
};

} // namespace voltikon::game
