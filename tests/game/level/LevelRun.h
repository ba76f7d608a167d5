#pragma once
// A level played from its first frame as the game reaches it: the run booted in the menu (the run-long
// objects made from their prefab and the save file loaded), the level's slot chosen, its scene loaded, on a
// screen of a given size and with the frame calls in either order.

#include "game/level/LevelFinished.h"
#include "game/state/BootHarness.h"
#include "voltikon/platform/Scenario.h"

#include <ostream>
#include <string>

namespace voltikon::game::testing {

struct RunOptions {
    int width = 1080;
    int height = 1920;
    bool reverseOrder = false;
    std::uint64_t seed = 1;
};

// "1080x1920" or "1080x2160 reversed", for test names and messages.
inline std::string describe(const RunOptions& o) {
    return std::to_string(o.width) + "x" + std::to_string(o.height) + (o.reverseOrder ? " reversed" : "");
}
inline void PrintTo(const RunOptions& o, std::ostream* os) {
    *os << describe(o);
}

class LevelRun {
  public:
    LevelRun(int slot, const std::string& scene, RunOptions options = {}) : boot(dir), driver(*boot.engine) {
        engine().screen().setSize(options.width, options.height);
        engine().setReverseOrder(options.reverseOrder);
        engine().random().setSeed(options.seed);
        boot.start();
        boot.frames(30); // a moment in the menu, so the clock is well past zero when the level starts
        state().lastPlayed = slot;
        engine().loadScene(scene);
        boot.frames(1); // the load happens at the end of this frame; the level's first frame is the next
    }

    Engine& engine() const { return *boot.engine; }
    GameSaveLoadController& state() const { return boot.state(); }
    bool finished() const { return engine().requireComponent<LevelFinished>("LevelController").finished; }
    template <class T> T& get(std::string_view path) const { return engine().requireComponent<T>(path); }
    bool saveFileExists() const { return dir.onDisk().has_value(); }

    TempDataDir dir;
    Boot boot;
    Driver driver;
};

} // namespace voltikon::game::testing
