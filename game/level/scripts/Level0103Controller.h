#pragma once
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0103_GADGETS(ONE, MANY, GRID)                                                                   \
    ONE(PushButton, button, "Button01Controller", "Button01_1")                                              \
    ONE(Lamp, led1, "Led01Controller", "Led01_1")                                                            \
    ONE(Lamp, led2, "Led01Controller", "Led01_2")                                                            \
    ONE(Lamp, led3, "Led01Controller", "Led01_3")                                                            \
    /* in running order: seven Led04, then the hit zone of three Led03 */                                    \
    MANY(Lamp, row, 10, "sled#", from("Led04Controller", "Led04_#", 7).then("Led03Controller", "Led03_#", 3))

// Level 0103: a light runs along a row of ten lamps; pressing the button while it is on one of the last three
// scores a hit. Three hits solve the level; each of the first two makes the light faster and holds it a
// moment.
class Level0103Controller : public LevelScript {
  public:
    Level0103Controller() : LevelScript(50.0f, 10.0f, 3.0f) {}

    int level = 0; // hits scored so far

    static void describe(ClassBuilder<Level0103Controller>& c);

  private:
    bool applyRule() override;
    void runningLightStep();
    bool inHitZone() const;
    void hit();

    static constexpr std::size_t kHitZone = 7; // the first lamp of the hit zone, counted from 0

    VOLTIKON_LEVEL_GADGETS(Level0103Controller, LEVEL0103_GADGETS)

    float waitTimeStart = 0.0f;
    float waitTime = 0.12f;
    bool pause = false;
    float pauseTimeStart = 0.0f;
    float pauseTime = 1.0f;
};

} // namespace voltikon::game
