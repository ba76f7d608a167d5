#pragma once
// The null device: no window and no sound card, but time and audio still advance with the frames the
// runner asks for.
#include "voltikon/platform/Backend.h"

namespace voltikon::headless {

class NullBackend final : public Backend {
  public:
    bool pollEvents(Engine&) override { return true; }
    void present(Engine& engine) override;
    double seconds() override { return simulated_; }
    void advance(double dt) { simulated_ += dt; }

  private:
    double simulated_ = 0;
};

} // namespace voltikon::headless
