// Levels 0114 to 0118 on the phone and under other random draws: every gadget of their machines lies on
// screen below the HUD's top bar on a 9:16 and a 1:2 screen, a touch on a control reaches that control (the
// big red button of 0118 only once its case is open: until then the case takes the touch), and the solving
// scripts pass with three seeds in both frame-call orders.
#include "game/level/LayoutCheck.h"
#include "game/level/LevelRun.h"
#include "game/state/BootHarness.h"
#include "voltikon/platform/Scenario.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <ostream>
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

// The order of play: 0116 and 0117 come before 0114 and 0115.
struct LevelOf {
    int slot;
    const char* scene;
    int controls; // buttons, switches and knobs
};
constexpr LevelOf kLevels[] = {
    {13, "Level0116", 4}, {14, "Level0117", 2}, {15, "Level0114", 2},
    {16, "Level0115", 6}, {17, "Level0118", 6},
};

struct LayoutCase {
    LevelOf level;
    int height;
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.level.scene << " 1080x" << c.height;
}

class Levels0114To0118Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Levels0114To0118Layout, GadgetsAreOnScreenAndTouchable) {
    const LayoutCase& c = GetParam();
    const std::string scene = c.level.scene;
    LevelRun run(c.level.slot, scene, RunOptions{1080, c.height});
    run.boot.frames(2); // start-up: the camera is fitted to the screen
    Engine& engine = run.engine();
    Camera& camera = *engine.mainCamera();
    const float hudBottom = testing::hudBottom(engine);
    auto hitAt = [&](const GameObject& g) {
        auto hit = engine.raycast(camera.screenPointToRay(run.driver.screenPointOf(g.path())));
        return hit ? hit->object : nullptr;
    };

    std::vector<GameObject*> gadgets;
    collectGadgets(engine.require("CameraPivot"), gadgets, "BigRedButton_case");
    ASSERT_FALSE(gadgets.empty());
    GameObject* caseObject = engine.find("BigRedButton_case");
    int controls = 0;
    for (GameObject* g : gadgets) {
        SCOPED_TRACE(scene + " 1080x" + std::to_string(c.height) + " " + g->path());
        testing::expectOnScreenBelowHud(camera, *g, 1080.0f, hudBottom);
        if (g == caseObject || !g->getComponent<BoxCollider>()) continue;
        ++controls;
        GameObject* hit = hitAt(*g);
        ASSERT_NE(hit, nullptr);
        if (g->name() == "BigRedButton_button")
            EXPECT_EQ(hit, caseObject) << "the closed case must cover the button";
        else
            EXPECT_EQ(hit, g) << "covered by " << hit->path();
    }
    EXPECT_EQ(controls, c.level.controls);

    if (caseObject) {
        // Opened (the rule opens it in the frame after the sequence is done), the case lets the touch
        // through.
        run.driver.set("LevelController.Level0118Controller.onoffphase", "5");
        run.boot.frames(2);
        ASSERT_FALSE(caseObject->requireComponent<BoxCollider>().enabled());
        EXPECT_EQ(hitAt(engine.require("BigRedButton_button")), &engine.require("BigRedButton_button"));
    }
}

std::vector<LayoutCase> layoutCases() {
    std::vector<LayoutCase> v;
    for (const LevelOf& l : kLevels)
        for (int height : {1920, 2160})
            v.push_back({l, height});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Levels, Levels0114To0118Layout, ::testing::ValuesIn(layoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             return std::string(info.param.level.scene) + "_1080x" +
                                    std::to_string(info.param.height);
                         });

struct SeededScript {
    LevelOf level;
    std::uint64_t seed;
    bool reverseOrder;
};
void PrintTo(const SeededScript& c, std::ostream* os) {
    *os << c.level.scene << " seed " << c.seed << (c.reverseOrder ? " reversed" : "");
}

class Levels0114To0118Seeds : public ::testing::TestWithParam<SeededScript> {};

TEST_P(Levels0114To0118Seeds, SolvingScriptPasses) {
    const SeededScript& c = GetParam();
    const std::string script = std::string(c.level.scene) + "_solve.vsc";
    std::ifstream in(std::filesystem::path(VOLTIKON_TESTS_DIR) / "scenarios" / "levels" / script);
    ASSERT_TRUE(in) << script;
    std::stringstream text;
    text << in.rdbuf();

    TempDataDir dir;
    Boot boot(dir);
    Engine& engine = *boot.engine;
    engine.setReverseOrder(c.reverseOrder);
    engine.random().setSeed(c.seed);
    Driver driver(engine);
    engine.instantiate("Persistent");
    engine.loadSceneImmediate("Menu");
    const ScenarioResult r = runScenario(driver, text.str(), script);
    for (const auto& f : r.failures)
        ADD_FAILURE() << f;
    EXPECT_TRUE(r.ok);
    EXPECT_GT(boot.state().getLevelRecord(c.level.slot), 0.0f);
}

// Level 0116 shows random numbers that a script cannot read; Level0116Test plays it under several seeds.
std::vector<SeededScript> seededCases() {
    std::vector<SeededScript> v;
    for (const LevelOf& l : kLevels) {
        if (std::string(l.scene) == "Level0116") continue;
        for (std::uint64_t seed : {3u, 7u, 11u})
            for (bool reverse : {false, true})
                v.push_back({l, seed, reverse});
    }
    return v;
}

INSTANTIATE_TEST_SUITE_P(Levels, Levels0114To0118Seeds, ::testing::ValuesIn(seededCases()),
                         [](const ::testing::TestParamInfo<SeededScript>& info) {
                             return std::string(info.param.level.scene) + "_seed" +
                                    std::to_string(info.param.seed) +
                                    (info.param.reverseOrder ? "_reversed" : "");
                         });

} // namespace
} // namespace voltikon::game
