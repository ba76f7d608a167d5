#pragma once
// A small level for gadget tests: the run-long objects (with the save file's defaults loaded, as after the
// menu), a "Main Camera" looking down on the panel, a "LevelController" with the input controller and the
// completion flag, and a "CameraPivot" holding the gadgets under test, placed from their prefabs.

#include "game/level/LevelFinished.h"
#include "game/state/BootHarness.h"
#include "voltikon/platform/Engine.h"
#include "voltikon/platform/Scenario.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace voltikon::game::testing {

// A prefab instance on the panel at (x, z); `overrides` as in a scene file.
inline nlohmann::json placed(const std::string& prefab, const std::string& name, float x = 0.0f,
                             float z = 0.0f, nlohmann::json overrides = nullptr) {
    nlohmann::json o = {{"prefab", prefab}, {"name", name}, {"position", {x, 0.0f, z}}};
    if (!overrides.is_null()) o["overrides"] = std::move(overrides);
    return o;
}

struct BenchOptions {
    float dt = 1.0f / 60.0f;
    bool reverseOrder = false; // frame calls in reverse order: the gadgets before the input controller
};

class GadgetBench {
  public:
    explicit GadgetBench(const std::vector<nlohmann::json>& machine, BenchOptions options = {}) {
        EngineConfig cfg;
        cfg.fixedDeltaTime = options.dt;
        engine = std::make_unique<Engine>(cfg);
        engine->os().persistentDataPath = dir.path();
        engine->setReverseOrder(options.reverseOrder);
        engine->instantiate("Persistent");
        engine->frame(); // the game state's start-up loads the (default) settings, as the menu's first frame
                         // does
        engine->instantiateJson({{"name", "Main Camera"},
                                 {"position", {0, 10, 0}},
                                 {"rotation", {-90, 0, 0}},
                                 {"components", {{{"type", "Camera"}, {"fieldOfView", 40}}}}},
                                nullptr, "gadget bench");
        engine->instantiateJson(
            {{"name", "LevelController"},
             {"components", {{{"type", "InputController"}}, {{"type", "LevelFinished"}}}}},
            nullptr, "gadget bench");
        engine->instantiateJson({{"name", "CameraPivot"}, {"children", machine}}, nullptr, "gadget bench");
        driver = std::make_unique<Driver>(*engine);
    }

    template <class T> T& gadget(const std::string& path) const { return engine->requireComponent<T>(path); }
    LevelFinished& flag() const { return engine->requireComponent<LevelFinished>("LevelController"); }
    void finish() const { flag().finished = true; }

    void frames(int n) const { driver->frames(n); }
    void wait(float seconds) const { driver->wait(seconds); }
    float time() const { return engine->time(); }
    int played(const std::string& clipName) const { return engine->mixer().playCount(clipName); }
    bool clipPlaying(const std::string& path, const std::string& clip) const {
        return engine->requireComponent<Animation>(path).isPlaying(clip);
    }
    // A registered field through the class registry, private ones included
    // ("Knob01_1.Knob01Controller.direction").
    template <class V> V read(const std::string& expr) const { return std::get<V>(driver->read(expr)); }

    TempDataDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Driver> driver;
};

} // namespace voltikon::game::testing
