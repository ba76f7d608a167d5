// Every level's machine fits the phone: on a 9:16 and on a 1:2 screen (after the level's camera fitting)
// every gadget lies wholly on screen below the HUD's top bar, and a touch on a control's centre reaches that
// control and nothing in front of it (the big red button of 0118 only once its case is open: until then the
// case takes the touch). The solving scripts under other seeds are cases of LevelSolveTest.
#include "game/level/LayoutCheck.h"
#include "game/level/LevelRun.h"
#include "game/state/GameSaveLoadController.h"
#include "voltikon/platform/Scenario.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace voltikon::game {
namespace {

using testing::collectGadgets;
using testing::LevelRun;
using testing::RunOptions;

// Controls (buttons, switches and knobs) counted on the levels that have a fixed number; the others are
// not counted.
int controlsOf(const std::string& scene) {
    static const std::map<std::string, int> kControls = {
        {"Level0110", 3}, {"Level0111", 6}, {"Level0112", 4}, {"Level0113", 9}, {"Level0116", 4},
        {"Level0117", 2}, {"Level0114", 2}, {"Level0115", 6}, {"Level0118", 6},
    };
    auto it = kControls.find(scene);
    return it == kControls.end() ? -1 : it->second;
}

struct LevelOf {
    int slot;
    std::string scene;
    int controls; // -1: not counted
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
    if (c.level.controls >= 0) {
        EXPECT_EQ(controls, c.level.controls);
    }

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
    for (const LevelSlot& l : levelTable())
        for (int height : {1920, 2160})
            v.push_back({{l.slot, l.scene, controlsOf(l.scene)}, height});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelLayout, ::testing::ValuesIn(layoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             return info.param.level.scene + "_1080x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace voltikon::game
