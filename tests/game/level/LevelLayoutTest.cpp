// The machines of levels 0101 to 0109 fit the screen: on a 9:16 and on a 1:2 screen (after the level's camera
// fitting), on tall phones and on a tablet, every gadget lies wholly on screen below the HUD's top bar, and a
// touch on a control's centre reaches that control and nothing in front of it.
#include "game/level/LayoutCheck.h"
#include "game/level/LevelRun.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace voltikon::game {
namespace {

using testing::collectGadgets;
using testing::LevelRun;
using testing::RunOptions;

struct LayoutCase {
    int slot;
    int width;
    int height;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << "slot " << c.slot << " " << c.width << "x" << c.height;
}

std::vector<LayoutCase> cases() {
    std::vector<LayoutCase> v;
    for (int slot = 0; slot < 9; ++slot)
        for (auto [width, height] :
             {std::pair{1080, 1920}, {1080, 2160}, {1080, 2400}, {720, 1600}, {1536, 2048}})
            v.push_back({slot, width, height});
    return v;
}

std::string sceneOf(int slot) {
    return "Level010" + std::to_string(slot + 1);
}

class LevelLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LevelLayout, GadgetsAreOnScreenAndTouchable) {
    const LayoutCase& c = GetParam();
    const std::string scene = sceneOf(c.slot);
    LevelRun run(c.slot, scene, RunOptions{c.width, c.height});
    run.boot.frames(2); // start-up: the camera is fitted to the screen
    Engine& engine = run.engine();
    Camera& camera = *engine.mainCamera();
    // The HUD's top bar holds the timer, the stars and the back, hint and reload buttons.
    const float hudBottom = testing::hudBottom(engine);
    ASSERT_LT(hudBottom, float(c.height));

    std::vector<GameObject*> gadgets;
    collectGadgets(engine.require("CameraPivot"), gadgets);
    ASSERT_FALSE(gadgets.empty());
    for (GameObject* g : gadgets) {
        SCOPED_TRACE(scene + " " + std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                     g->path());
        testing::expectOnScreenBelowHud(camera, *g, float(c.width), hudBottom);
        if (g->getComponent<BoxCollider>()) {
            const Vec2 p = run.driver.screenPointOf(g->path());
            auto hit = engine.raycast(camera.screenPointToRay(p));
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->object, g) << "covered by " << hit->object->path();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelLayout, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             return sceneOf(info.param.slot) + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
} // namespace voltikon::game
