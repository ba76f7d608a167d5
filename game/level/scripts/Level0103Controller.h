#pragma once
#include "game/gadgets/Button01Controller.h"
#include "game/gadgets/Led01Controller.h"
#include "game/gadgets/Led03Controller.h"
#include "game/gadgets/Led04Controller.h"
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

    Button01Controller* button = nullptr;
    Led01Controller* led1 = nullptr;
    Led01Controller* led2 = nullptr;
    Led01Controller* led3 = nullptr;
    Led04Controller* sled1 = nullptr;
    Led04Controller* sled2 = nullptr;
    Led04Controller* sled3 = nullptr;
    Led04Controller* sled4 = nullptr;
    Led04Controller* sled5 = nullptr;
    Led04Controller* sled6 = nullptr;
    Led04Controller* sled7 = nullptr;
    Led03Controller* sled8 = nullptr;
    Led03Controller* sled9 = nullptr;
    Led03Controller* sled10 = nullptr;
    std::array<LedController*, 10> row{}; // sled1 to sled10, in running order

    float waitTimeStart = 0.0f;
    float waitTime = 0.12f;
    bool pause = false;
    float pauseTimeStart = 0.0f;
    float pauseTime = 1.0f;
};

} // namespace voltikon::game
