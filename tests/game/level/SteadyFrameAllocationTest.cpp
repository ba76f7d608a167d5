// Every scene the game ships runs its steady frames without allocating: idle, and with a finger held and
// moving over its controls, from the first touch of each control on. The test binary's operator new counts
// (tests/game/input/AllocationCounter.cpp); only the frames are counted, not how this test gets its points.
// A finger that wins a level (the save file written, the win texts measured) or opens a link counts too.
#include "game/input/AllocationCounter.h"
#include "game/state/BootHarness.h"
#include "voltikon/platform/Render.h"
#include "voltikon/platform/Resources.h"
#include "voltikon/platform/Scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace voltikon::game {
namespace {

using testing::Boot;
using testing::TempDataDir;

std::vector<std::string> sceneNames() {
    return Resources(VOLTIKON_CONTENT_DIR).sceneNames();
}

void collectControls(const GameObject& o, std::vector<std::string>& paths) {
    if (!o.activeInHierarchy()) return;
    if (o.getComponent<BoxCollider>()) paths.push_back(o.path());
    for (const GameObject* c : o.children())
        collectControls(*c, paths);
}

// The scene as the game reaches it, past its first frames.
struct SceneRun {
    explicit SceneRun(const std::string& scene) : boot(dir), driver(*boot.engine) {
        boot.start();
        for (int slot = 0; slot < 60; ++slot)
            if (boot.state().getLevelName(slot) == scene) boot.state().lastPlayed = slot;
        boot.engine->loadScene(scene);
        boot.frames(60);
    }
    std::size_t countFrames(int n) {
        voltikon::testing::AllocationScope scope;
        boot.frames(n);
        return scope.count();
    }
    TempDataDir dir;
    Boot boot;
    Driver driver;
};

class SteadyFrames : public ::testing::TestWithParam<std::string> {};
class SteadyFramesWithAFinger : public SteadyFrames {};

TEST_P(SteadyFrames, IdleFramesAllocateNothing) {
    SceneRun run(GetParam());
    EXPECT_EQ(run.countFrames(600), 0u);
}

// One finger lands on each control in turn and circles over it while held; every control's first touch, its
// sound and its lamps are inside the counted frames.
TEST_P(SteadyFramesWithAFinger, FramesWithAFingerMovingOverTheControlsAllocateNothing) {
    SceneRun run(GetParam());
    Engine& engine = *run.boot.engine;
    std::vector<std::string> controls;
    for (const GameObject* root : engine.rootObjects())
        collectControls(*root, controls);
    if (controls.empty()) GTEST_SKIP() << "no controls";
    std::vector<Vec2> points;
    for (const std::string& c : controls)
        points.push_back(run.driver.screenPointOf(c));

    constexpr int kFrames = 300;
    const int perControl = std::max(6, kFrames / static_cast<int>(points.size()));
    std::vector<Vec2> path; // the finger's place in every counted frame
    for (std::size_t k = 0; k < points.size() && static_cast<int>(path.size()) < kFrames; ++k)
        for (int i = 0; i < perControl && static_cast<int>(path.size()) < kFrames; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(perControl);
            path.push_back(points[k] + Vec2(std::sin(a), 1.0f - std::cos(a)) * 30.0f);
        }

    // A control that loads another scene ends the run: that frame does a load's work, not a steady frame's.
    InputFeed& feed = engine.inputFeed();
    const std::string scene = GetParam();
    voltikon::testing::AllocationScope scope;
    std::size_t steady = 0;
    const auto step = [&] {
        engine.frame();
        if (engine.activeSceneName() != scene || engine.sceneLoadPending()) return false;
        steady = scope.count();
        return true;
    };
    bool stayed = true;
    for (std::size_t f = 0; f < path.size() && stayed; ++f) {
        const bool first = f == 0 || (f % perControl) == 0;
        if (first && f > 0) feed.fingerUp(0);
        if (first && f > 0 && !(stayed = step())) break;
        if (first)
            feed.fingerDown(0, path[f]);
        else
            feed.fingerMove(0, path[f]);
        stayed = step();
    }
    if (stayed) {
        feed.fingerUp(0);
        step();
    }
    EXPECT_EQ(steady, 0u) << controls.size() << " controls";
}

const auto sceneName = [](const ::testing::TestParamInfo<std::string>& i) { return i.param; };
INSTANTIATE_TEST_SUITE_P(EveryScene, SteadyFrames, ::testing::ValuesIn(sceneNames()), sceneName);
INSTANTIATE_TEST_SUITE_P(EveryScene, SteadyFramesWithAFinger, ::testing::ValuesIn(sceneNames()), sceneName);

} // namespace
} // namespace voltikon::game
