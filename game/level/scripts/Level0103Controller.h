#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

// Level 0103: a light runs along a row of ten lamps; pressing the button while it is on one of the last three
// scores a hit. Three hits solve the level; each of the first two makes the light faster and holds it a
// moment.
class Level0103Controller : public LevelScript {
  public:
    Level0103Controller() : LevelScript(50.0f, 10.0f, 3.0f) {}

    int level = 0; // hits scored so far

    static void describe(ClassBuilder<Level0103Controller>& c);

  private:
    void findGadgets() override;
    bool applyRule() override;
    void runningLightStep();
    void hit();

    PushButton* button = nullptr;
    Lamp* led1 = nullptr;
    Lamp* led2 = nullptr;
    Lamp* led3 = nullptr;
    Lamp* sled1 = nullptr;
    Lamp* sled2 = nullptr;
    Lamp* sled3 = nullptr;
    Lamp* sled4 = nullptr;
    Lamp* sled5 = nullptr;
    Lamp* sled6 = nullptr;
    Lamp* sled7 = nullptr;
    Lamp* sled8 = nullptr;
    Lamp* sled9 = nullptr;
    Lamp* sled10 = nullptr;
    std::array<Lamp*, 10> row{}; // sled1 to sled10, in running order

    float waitTimeStart = 0.0f;
    float waitTime = 0.12f;
    bool pause = false;
    float pauseTimeStart = 0.0f;
    float pauseTime = 1.0f;
};

} // namespace voltikon::game
