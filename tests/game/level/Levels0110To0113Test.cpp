// Levels 0110 to 0113 on the phone and under other random draws: every gadget of their machines lies on
// screen below the HUD's top bar on a 9:16 and a 1:2 screen, a touch on a control reaches that control, and
// the solving scripts of levels 0111 to 0113 pass with three seeds in both frame-call orders.
#include "game/level/LayoutCheck.h"
#include "game/level/LevelRun.h"
#include "game/state/BootHarness.h"
#include "voltikon/platform/Scenario.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace voltikon::game {
namespace {

using testing::Boot;
using testing::collectGadgets;
using testing::LevelRun;
using testing::RunOptions;
using testing::TempDataDir;

// Two parameterised suites share these four levels. The layout suite starts a level through
// LevelRun, gathers the gadgets under CameraPivot and tests each against the screen edges, the HUD
// and a raycast. The seed suite sets up its own Boot, fixes frame order and seed, then lets a
// script play from the menu and looks for the stored record. Each case builds its own run and data
// directory, so no record carries over between cases.
struct LayoutCase {
    int slot;
    int height;
};

// Valid for slots 9 to 12 only: slot 9 gives "Level0110". From slot 13 on, the order of play
// departs from the scene numbers, and below 9 the number would lose a digit.
std::string sceneOf(int slot) {
    return "Level01" + std::to_string(slot + 1);
}

class Levels0110To0113Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Levels0110To0113Layout, GadgetsAreOnScreenAndTouchable) {
    const LayoutCase& c = GetParam();
    const std::string scene = sceneOf(c.slot);
    LevelRun run(c.slot, scene, RunOptions{1080, c.height});
    run.boot.frames(2); // start-up: the camera is fitted to the screen
    Engine& engine = run.engine();
    Camera& camera = *engine.mainCamera();
    const float hudBottom = testing::hudBottom(engine);

    std::vector<GameObject*> gadgets;
    collectGadgets(engine.require("CameraPivot"), gadgets);
    ASSERT_FALSE(gadgets.empty());
    int controls = 0;
    for (GameObject* g : gadgets) {
        SCOPED_TRACE(scene + " 1080x" + std::to_string(c.height) + " " + g->path());
        testing::expectOnScreenBelowHud(camera, *g, 1080.0f, hudBottom);
        // Gadgets without a BoxCollider take no touch, so they are checked for position only and
        // not counted.
        if (g->getComponent<BoxCollider>()) {
            ++controls;
            auto hit = engine.raycast(camera.screenPointToRay(run.driver.screenPointOf(g->path())));
            // Stops here on a miss, because the next line dereferences the hit.
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->object, g) << "covered by " << hit->object->path();
        }
    }
    const int expected[] = {3, 6, 4, 9}; // buttons, switches and the knob of each level
    // The table starts at slot 9, so slot 11 (Level0112) reads index 2 and expects 4 controls.
    EXPECT_EQ(controls, expected[c.slot - 9]);
}

std::vector<LayoutCase> layoutCases() {
    std::vector<LayoutCase> v;
    for (int slot = 9; slot <= 12; ++slot)
        for (int height : {1920, 2160})
            v.push_back({slot, height});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Levels, Levels0110To0113Layout, ::testing::ValuesIn(layoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             return sceneOf(info.param.slot) + "_1080x" + std::to_string(info.param.height);
                         });

struct SeededScript {
    std::string script;
    std::uint64_t seed;
    bool reverseOrder;
};

class Levels0111To0113Seeds : public ::testing::TestWithParam<SeededScript> {};

TEST_P(Levels0111To0113Seeds, SolvingScriptPasses) {
    const SeededScript& c = GetParam();
    std::ifstream in(std::filesystem::path(VOLTIKON_TESTS_DIR) / "scenarios" / "levels" / c.script);
    // Without this stop, a script that cannot be opened would run as an empty text.
    ASSERT_TRUE(in) << c.script;
    std::stringstream text;
    text << in.rdbuf();

    TempDataDir dir;
    Boot boot(dir);
    Engine& engine = *boot.engine;
    engine.setReverseOrder(c.reverseOrder);
    // Seeded before any scene loads, so draws made while a level starts also follow the seed.
    engine.random().setSeed(c.seed);
    Driver driver(engine);
    engine.instantiate("Persistent");
    engine.loadSceneImmediate("Menu");
    const ScenarioResult r = runScenario(driver, text.str(), c.script);
    for (const auto& f : r.failures)
        ADD_FAILURE() << f;
    EXPECT_TRUE(r.ok);
    // "Level0112_solve.vsc" yields "0112", read as decimal 112, hence slot 11.
    const int slot = std::stoi(c.script.substr(5, 4)) - 101;
    // The data directory is new, so a positive time can only come from this run's finish.
    EXPECT_GT(boot.state().getLevelRecord(slot), 0.0f);
}

// Three scripts, three seeds and two orders make 18 cases.
std::vector<SeededScript> seededCases() {
    std::vector<SeededScript> v;
    for (const char* s : {"Level0111_solve.vsc", "Level0112_solve.vsc", "Level0113_solve.vsc"})
        for (std::uint64_t seed : {3u, 7u, 11u})
            for (bool reverse : {false, true})
                v.push_back({s, seed, reverse});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Levels, Levels0111To0113Seeds, ::testing::ValuesIn(seededCases()),
                         [](const ::testing::TestParamInfo<SeededScript>& info) {
                             // Cutting at nine characters drops "_solve.vsc", whose dot is not
                             // allowed in a test name, giving for example
                             // "Level0111_seed3_reversed".
                             return info.param.script.substr(0, 9) + "_seed" +
                                    std::to_string(info.param.seed) +
                                    (info.param.reverseOrder ? "_reversed" : "");
                         });

} // namespace
} // namespace voltikon::game
