#pragma once
#include "game/gadgets/buttons/Button0301Controller.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0311_GADGETS(ONE, MANY, GRID)                                                                   \
    MANY(Button0301Controller, track, 4, "track#", from("Button0301Controller", "Button0301_#"))             \
    MANY(Lamp, cue, 4, "cue#", from("Led03022Controller", "Led03022_#"))                                     \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0311: tape start. The amber cue lamps show the order of the four tracks once (2, 4, 1, 3); the
// tracks' illuminated buttons must then go on in that order, each only after the one before has lit. A press
// out of order, one that comes while the track before is still starting, one that turns a track off, or one
// during the cue turns every track off and shows the cue again. All four lit solve the level.
class Level0311Controller : public LevelScript {
  public:
    Level0311Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0311Controller>& c);

    static constexpr std::array<int, 4> kOrder = {1, 3, 0, 2};
    static constexpr float kCueLead = 0.5f; // before the cue begins
    static constexpr float kCueStep = 0.75f;
    static constexpr float kCueLit = 0.5f;

  private:
    void setUpGadgets() override;
    bool applyRule() override;
    void startAgain();

    VOLTIKON_LEVEL_GADGETS(Level0311Controller, LEVEL0311_GADGETS)
    float cueStart = 0.0f;
    bool replaying = true;
    int next = 0;               // tracks started in order
    int lit = 0;                // of those, lit
    std::array<bool, 4> seen{}; // each button's state as the level last saw it
};

} // namespace voltikon::game
