#pragma once
// The one narrow interface between the engine core and a device. Only I/O lives behind it.
#include <string>

namespace voltikon {

class Engine;

class Backend {
  public:
    virtual ~Backend() = default;
    // Reads device events into engine.inputFeed(); returns false when the user closed the game.
    virtual bool pollEvents(Engine& engine) = 0;
    // Shows the current state of the scene (draws, plays mixed audio).
    virtual void present(Engine& engine) = 0;
    // Seconds of real time, used only to pace fixed logic steps; never seen by game code.
    virtual double seconds() = 0;
    // True while the app is in the background (its clock stands still).
    virtual bool suspended() { return false; }
};

// A device that does nothing: time and audio still advance with the frames the runner asks for.
class NullBackend final : public Backend {
  public:
    bool pollEvents(Engine&) override { return true; }
    void present(Engine& engine) override;
    double seconds() override { return simulated_; }
    void advance(double dt) { simulated_ += dt; }

  private:
    double simulated_ = 0;
};

} // namespace voltikon
