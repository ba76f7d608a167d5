#pragma once
// One tick of the game on a device: read input, run as many fixed logic steps as real time asks, draw.
// The desktop calls it in its own loop; the browser calls it once per animation frame.
#include "device/StepClock.h"
#include "voltikon/platform/Backend.h"
#include "voltikon/platform/Engine.h"
#include <functional>

namespace voltikon::device {

class MainLoop {
  public:
    static constexpr int kMaxStepsPerFrame = 6;
    MainLoop(Engine& engine, Backend& backend)
        : engine_(engine), backend_(backend), clock_(engine.fixedDeltaTime(), kMaxStepsPerFrame) {}
    // Runs before each logic step (a touch recorder writes what the step will see).
    std::function<void(Engine&)> beforeStep;

    // One tick. False once the game is over: the device was closed or the game quit (the device's quit()
    // has then been called).
    bool tick();
    bool over() const { return over_; }

  private:
    void end();
    Engine& engine_;
    Backend& backend_;
    StepClock clock_;
    bool over_ = false;
};

// Scripted frames (a scenario run in a window) draw each frame as it runs. When the window is closed
// meanwhile, the game quits through its ordinary path and the remaining frames run without a window.
class DrawEachFrame {
  public:
    explicit DrawEachFrame(Backend& backend) : backend_(backend) {}
    void operator()(Engine& engine);
    bool closed() const { return closed_; }
    bool enabled = false;

  private:
    Backend& backend_;
    bool closed_ = false;
};

} // namespace voltikon::device
