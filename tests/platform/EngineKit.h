#pragma once
// Small behaviours and helpers the engine tests share. Fixture content lives in tests/fixtures/content.
#include "voltikon/platform/Engine.h"
#include "voltikon/platform/Scenario.h"
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace voltikon::enginetest {

inline std::filesystem::path fixtureContent() {
    return std::filesystem::path(VOLTIKON_TESTS_DIR) / "fixtures/content";
}

inline EngineConfig fixtureConfig() {
    EngineConfig cfg;
    cfg.contentDir = fixtureContent();
    return cfg;
}

inline std::unique_ptr<Engine> makeEngine() {
    return std::make_unique<Engine>(fixtureConfig());
}

// Every call the test behaviours see, in order ("awake:A", "start:B/B1", "update:C", ...). Cleared by Log().
std::vector<std::string>& events();
// Only the entries that start with a prefix ("awake:", "update:").
std::vector<std::string> eventsWith(const std::string& prefix);
struct Log {
    Log() { events().clear(); }
};

// Logs its calls. `probe` names an object to look up in awake ("probe:<me>:<serial or missing>"),
// `removeAtFrame` removes the behaviour in the update of that frame, `destroyAtFrame` destroys the object
// named by `target` in that frame's update, `loadAtFrame` loads `scene` in that frame's update.
class TLog : public Behaviour {
  public:
    std::string probe;
    std::string target;
    std::string scene;
    int removeAtFrame = -1;
    int destroyAtFrame = -1;
    int loadAtFrame = -1;
    int updates = 0;
    void awake() override;
    void start() override;
    void update() override;
};

// The run-long singleton pattern: the first instance survives scene loads, a later copy destroys its own
// object in awake.
class TSingleton : public Behaviour {
  public:
    static TSingleton* instance;
    int updates = 0;
    void awake() override;
    void update() override { ++updates; }
};

// What widgets bind to.
class TWidgetTarget : public Behaviour {
  public:
    int clicks = 0;
    int lastArg = -1;
    int changes = 0;
    float lastValue = -1.0f;
    void Clicked() { ++clicks; }
    void ClickedWith(int slot) {
        ++clicks;
        lastArg = slot;
    }
    void Changed(float v) {
        ++changes;
        lastValue = v;
    }
};

// Records the touch list and the back key of every frame it runs in.
struct SeenTouch {
    std::uint64_t frame;
    int finger;
    TouchPhase phase;
    Vec2 position;
};
class TTouchLog : public Behaviour {
  public:
    std::vector<SeenTouch> seen;
    std::vector<std::uint64_t> backFrames;
    void update() override;
};

// A gadget-like behaviour for the determinism test: random draws, touches and its own state, all traced.
class TWalker : public Behaviour {
  public:
    float phase = 0.0f;
    int hits = 0;
    int draws = 0;
    void start() override;
    void update() override;
};

} // namespace voltikon::enginetest
