#pragma once
#include "voltikon/platform/Math.h"
#include <cstdint>
#include <functional>
#include <vector>

namespace voltikon {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One touch as the game sees it in a frame. Positions are pixels, origin bottom-left, y up.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};
};

// Where backends and scenario drivers put raw finger events. The engine turns them into one touch list per
// frame: a finger that went down shows Began, then Moved or Stationary, then Ended in the frame after it went
// up.
class InputFeed {
  public:
    // Room for as many fingers as the engine's touch list holds, so a first touch allocates nothing.
    InputFeed() { fingers_.reserve(16); }
    void fingerDown(int finger, Vec2 pos);
    void fingerMove(int finger, Vec2 pos);
    void fingerUp(int finger);
    void fingerCancel(int finger);
    void backKey() { backPending_ = true; }
    bool isDown(int finger) const;
    Vec2 position(int finger) const;
    // Decides as each finger lands whether the game sees it at all. A finger turned away is down for whoever
    // drives it (it moves and goes up as usual) but no frame reports it: a checker drops the touches of one
    // control this way, whether a script or a C++ routine plays. None set: every finger is seen.
    void setLandingFilter(std::function<bool(int finger, Vec2 pos)> admit) { admit_ = std::move(admit); }

    // Engine side: produce this frame's touches.
    void beginFrame(std::vector<Touch>& out, bool& backDown);

  private:
    struct Finger {
        int id = 0;
        Vec2 pos{0.0f};
        Vec2 lastReported{0.0f};
        bool reportedBegan = false;
        bool upPending = false;
        bool cancel = false;
        bool gone = false;   // its Ended or Canceled has been reported
        bool hidden = false; // turned away by the landing filter
    };
    Finger* get(int id);
    const Finger* get(int id) const;
    std::vector<Finger> fingers_;
    bool backPending_ = false;
    std::function<bool(int, Vec2)> admit_;
};

} // namespace voltikon
