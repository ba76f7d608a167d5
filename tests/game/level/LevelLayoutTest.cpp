// Every level's machine fits the phone: on a 9:16 and on a 1:2 screen (after the level's camera fitting)
// every gadget lies wholly on screen below the HUD's top bar, and a touch on a control's centre reaches that
// control and nothing in front of it (the big red button of 0118 only once its case is open: until then the
// case takes the touch). The solving scripts under other seeds are cases of LevelSolveTest.
#include "game/level/LayoutCheck.h"
#include "game/level/LevelRun.h"
#include "voltikon/platform/Scenario.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace voltikon::game {
namespace {

using testing::collectGadgets;
using testing::LevelRun;
using testing::RunOptions;

// In the order of play (0116 and 0117 come before 0114 and 0115).
struct LevelOf {
    int slot;
    const char* scene;
    int controls; // buttons, switches and knobs; -1: not counted
};
constexpr LevelOf kLevels[] = {
    {0, "Level0101", -1}, {1, "Level0102", -1}, {2, "Level0103", -1}, {3, "Level0104", -1},
    {4, "Level0105", -1}, {5, "Level0106", -1}, {6, "Level0107", -1}, {7, "Level0108", -1},
    {8, "Level0109", -1}, {9, "Level0110", 3},  {10, "Level0111", 6}, {11, "Level0112", 4},
    {12, "Level0113", 9}, {13, "Level0116", 4}, {14, "Level0117", 2}, {15, "Level0114", 2},
    {16, "Level0115", 6}, {17, "Level0118", 6},
};

struct LayoutCase {
    LevelOf level;
    int height;
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.level.scene << " 1080x" << c.height;
}

class LevelLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LevelLayout, GadgetsAreOnScreenAndTouchable) {
    const LayoutCase& c = GetParam();
    const std::string scene = c.level.scene;
    LevelRun run(c.level.slot, scene, RunOptions{1080, c.height});
    run.boot.frames(2); // start-up: the camera is fitted to the screen
    Engine& engine = run.engine();
    Camera& camera = *engine.mainCamera();
    // The HUD's top bar holds the timer, the stars and the back, hint and reload buttons.
    const float hudBottom = testing::hudBottom(engine);
    ASSERT_LT(hudBottom, float(c.height));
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
    if (c.level.controls >= 0) EXPECT_EQ(controls, c.level.controls);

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

INSTANTIATE_TEST_SUITE_P(Levels, LevelLayout, ::testing::ValuesIn(layoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             return std::string(info.param.level.scene) + "_1080x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
} // namespace voltikon::game
