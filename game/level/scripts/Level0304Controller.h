#pragma once
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/gadgets/switches/Switch03Controller.h"
#include "game/level/scripts/LevelScript.h"

#include <array>

namespace voltikon::game {

#define LEVEL0304_GADGETS(ONE, MANY, GRID)                                                                   \
    /* the root, the left branch, the right branch */                                                        \
    MANY(Switch03Controller, points, 3, "points#", from("Switch030#Controller", "Switch030#_1"))             \
    MANY(Lamp, branch, 2, "branch#", from("Led03022Controller", "Led03022_#"))                               \
    MANY(Lamp, socket, 4, "socket#", from("Led03022Controller", "Led03022_#", 4, 3))                         \
    MANY(Lamp, tally, 6, "tally#", from("Led0302Controller", "Led0302_#"))                                   \
    ONE(Headphones0301Controller, headphones, "Headphones0301Controller", "Headphones0301_1")

// Level 0304: three switches are the points of a tree that sends the signal to one of four sockets; the amber
// lamps show its route, and the asked socket blinks. The route resting on the asked socket for a moment
// lights a tally lamp and asks the next (3, 2, 4, 1, 3, 2); the route arriving at any other socket puts the
// tally out. So a branch must be set while the route is elsewhere, before the root is thrown.
class Level0304Controller : public LevelScript {
  public:
    Level0304Controller() : LevelScript(30.0f, 10.0f, 2.0f) {}

    static void describe(ClassBuilder<Level0304Controller>& c);

    static constexpr std::array<int, 6> kOrder = {2, 1, 3, 0, 2, 1}; // sockets from 0, left to right
    static constexpr float kRest = 0.6f;
    static constexpr float kBlink = 0.5f;

  private:
    void setUpGadgets() override;
    bool applyRule() override;
    int route() const;

    VOLTIKON_LEVEL_GADGETS(Level0304Controller, LEVEL0304_GADGETS)
    float startTime = 0.0f;
    int live = -1;     // the socket the route reaches
    float rest = 0.0f; // seconds the route has rested on the asked socket
    int done = 0;      // sockets reached in order
};

} // namespace voltikon::game
