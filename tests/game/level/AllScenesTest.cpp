// Every scene the game ships loads and runs for a few seconds without a touch: every object, component, clip,
// sound, material and picture that its scripts look up is there.
#include "game/state/BootHarness.h"
#include "voltikon/platform/Resources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace voltikon::game {
namespace {

using testing::Boot;
using testing::TempDataDir;

std::vector<std::string> sceneNames() {
    return Resources(VOLTIKON_CONTENT_DIR).sceneNames();
}

class AllScenes : public ::testing::TestWithParam<std::string> {};

TEST_P(AllScenes, RunsWithoutTouches) {
    TempDataDir dir;
    Boot boot(dir);
    boot.start();
    Engine& engine = *boot.engine;
    // A level takes its slot from the game state; a scene outside the table plays slot 0.
    const std::string& scene = GetParam();
    for (int slot = 0; slot < 60; ++slot)
        if (boot.state().getLevelName(slot) == scene) boot.state().lastPlayed = slot;
    engine.loadScene(scene);
    try {
        for (int i = 0; i < 4 * 60; ++i)
            engine.frame();
    } catch (const ContentError& e) {
        FAIL() << scene << ": " << e.what();
    }
}

// "Level" and four digits; a scene file still marked as a placeholder stands in for a level not built yet.
bool isLevelScene(const std::string& name) {
    if (name.size() != 9 || name.rfind("Level", 0) != 0 ||
        !std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::ifstream in(std::filesystem::path(VOLTIKON_CONTENT_DIR) / "scenes" / (name + ".json"));
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, true, true);
    const std::string comment = doc.value("comment", "");
    return comment.find("placeholder") == std::string::npos &&
           comment.find("Placeholder") == std::string::npos;
}

// What the level frame, the gadgets and the win screen look up in a level scene, some only at the win.
std::vector<std::string> levelSceneNames() {
    std::vector<std::string> names;
    for (const auto& n : sceneNames())
        if (isLevelScene(n)) names.push_back(n);
    return names;
}

class LevelScenes : public ::testing::TestWithParam<std::string> {};

TEST_P(LevelScenes, HoldTheFrameObjects) {
    const std::string& scene = GetParam();
    TempDataDir dir;
    Boot boot(dir);
    boot.start();
    Engine& engine = *boot.engine;
    engine.loadScene(scene);
    engine.frame();
    GameObject& levelController = engine.require("LevelController");
    EXPECT_NE(levelController.getComponent("InputController"), nullptr);
    EXPECT_NE(levelController.getComponent("LevelFinished"), nullptr);
    EXPECT_NE(levelController.getComponent(scene + "Controller"), nullptr) << "the level script";
    EXPECT_NE(engine.require("UIScripts").getComponent("UIScripts"), nullptr);
    for (const char* name : {"inGameGUI", "CameraPivot", "Background", "Main Camera"})
        EXPECT_NE(engine.find(name), nullptr) << name;
    EXPECT_NE(engine.require("Main Camera").getComponent("Camera"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Content, AllScenes, ::testing::ValuesIn(sceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

INSTANTIATE_TEST_SUITE_P(Content, LevelScenes, ::testing::ValuesIn(levelSceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
} // namespace voltikon::game
