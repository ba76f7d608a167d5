// Every level's solving script, run from the menu as the game runs it, with the frame calls in file order and
// in reverse order, and for the levels whose machines draw random numbers also under three other seeds.
// Besides the script's own checks: the level is solved once, the win screen is requested in the frame after
// the solve and the level script is gone from then on, and the save file on disk holds the time of the
// solving frame as the level's record.
#include "game/state/BootHarness.h"
#include "game/state/SaveFile.h"
#include "voltikon/platform/Scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace voltikon::game {
namespace {

using testing::Boot;
using testing::TempDataDir;

const std::filesystem::path kScripts = std::filesystem::path(VOLTIKON_TESTS_DIR) / "scenarios" / "levels";

struct SolveCase {
    std::string script; // file name in tests/scenarios/levels
    bool reverseOrder;
    std::optional<std::uint64_t> seed; // none: the seed the game starts with
};

void PrintTo(const SolveCase& c, std::ostream* os) {
    *os << c.script << (c.reverseOrder ? " reversed" : "");
    if (c.seed) *os << " seed " << *c.seed;
}

// Levels whose random draws change what the script meets. Level 0116 shows random numbers a script cannot
// read; Level0116Test plays it under several seeds.
bool drawsRandomly(const std::string& script) {
    return script >= "Level0111" && script < "Level0119" && script.rfind("Level0116", 0) != 0;
}

std::vector<SolveCase> cases() {
    std::vector<std::string> scripts;
    for (const auto& e : std::filesystem::directory_iterator(kScripts)) {
        const std::string name = e.path().filename().string();
        if (name.size() > 10 && name.compare(name.size() - 10, 10, "_solve.vsc") == 0)
            scripts.push_back(name);
    }
    std::sort(scripts.begin(), scripts.end());
    std::vector<SolveCase> v;
    for (const auto& s : scripts)
        for (bool reverse : {false, true}) {
            v.push_back({s, reverse, std::nullopt});
            if (drawsRandomly(s))
                for (std::uint64_t seed : {3u, 7u, 11u})
                    v.push_back({s, reverse, seed});
        }
    return v;
}

float readFloat(const Driver& driver, const std::string& expr) {
    double d = 0;
    EXPECT_TRUE(valueAsNumber(driver.read(expr), d)) << expr;
    return static_cast<float>(d);
}

class LevelSolve : public ::testing::TestWithParam<SolveCase> {};

TEST_P(LevelSolve, SolvedOnceRecordSavedNextSceneLoaded) {
    const SolveCase& c = GetParam();
    const std::string scene = c.script.substr(0, 9); // "Level0103"
    const std::string script = scene + "Controller";

    std::ifstream in(kScripts / c.script);
    std::stringstream text;
    text << in.rdbuf();

    TempDataDir dir;
    Boot boot(dir);
    Engine& engine = *boot.engine;
    engine.setReverseOrder(c.reverseOrder);
    if (c.seed) engine.random().setSeed(*c.seed);
    Driver driver(engine);

    // Watch the hand-over frame by frame.
    int solveFrame = -1, winFrame = -1, lastScriptFrame = -1, frameNo = 0;
    float solveTime = -1.0f, solveClock = -1.0f, winStart = -1.0f;
    bool winRequestedAgain = false;
    engine.addFrameHook([&](Engine& e) {
        ++frameNo;
        if (e.activeSceneName() != scene || e.sceneLoadPending()) return;
        GameObject* lc = e.find("LevelController");
        if (!lc) return;
        if (lc->getComponent(script)) lastScriptFrame = frameNo;
        if (solveFrame < 0 && driver.holds("LevelController.LevelFinished.finished == true")) {
            solveFrame = frameNo;
            solveTime = readFloat(driver, "UIScripts.UIScripts.savedTime");
            solveClock = e.time() - readFloat(driver, "UIScripts.UIScripts.timerStart");
        }
        if (winFrame < 0 && !driver.holds("UIScripts.UIScripts.showWin == 0")) {
            winFrame = frameNo;
            winStart = readFloat(driver, "UIScripts.UIScripts.showWinStart");
        } else if (winFrame > 0 && readFloat(driver, "UIScripts.UIScripts.showWinStart") != winStart) {
            winRequestedAgain = true;
        }
    });

    engine.instantiate("Persistent");
    engine.loadSceneImmediate("Menu");
    ScenarioResult r = runScenario(driver, text.str(), c.script);
    for (const auto& f : r.failures)
        ADD_FAILURE() << f;
    ASSERT_TRUE(r.ok);

    ASSERT_GT(solveFrame, 0) << "never solved";
    EXPECT_EQ(winFrame, solveFrame + 1) << "the win screen comes one frame after the solve";
    EXPECT_EQ(solveTime, solveClock) << "the timer was advanced in the solving frame";
    EXPECT_LE(lastScriptFrame, solveFrame + 1) << "the level script takes no steps after the hand-over";
    EXPECT_FALSE(winRequestedAgain);
    // The order of play is not the order of the scene numbers (0116 comes before 0114).
    int slot = -1;
    for (int s = 0; s < 60; ++s)
        if (boot.state().getLevelName(s) == scene) slot = s;
    ASSERT_GE(slot, 0) << scene << " is not in the level table";
    auto loaded = readSaveFile(saveFilePath(dir.path().string()));
    ASSERT_EQ(loaded.status, LoadStatus::Ok);
    EXPECT_EQ(loaded.data.levelRecord[static_cast<std::size_t>(slot)], solveTime)
        << "the stored time is that of the solving frame";
    EXPECT_EQ(boot.state().getLevelRecord(slot), solveTime);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelSolve, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<SolveCase>& info) {
                             return info.param.script.substr(0, 9) +
                                    (info.param.seed ? "_seed" + std::to_string(*info.param.seed) : "") +
                                    (info.param.reverseOrder ? "_reversed" : "");
                         });

} // namespace
} // namespace voltikon::game
