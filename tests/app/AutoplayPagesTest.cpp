// The complete run through the later chapters' pages: after chapter one and its closing, a swipe brings each
// later page, a tap its first level, and each chapter's closing leads back to the selector on its page. A
// test level, solved by one tap, stands in for the chapters this build does not have yet.
#include "Autoplay.h"

#include "game/state/BootHarness.h"
#include "voltikon/platform/Scenario.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace voltikon::app {
namespace {

namespace fs = std::filesystem;
using game::testing::Boot;
using game::testing::TempDataDir;

constexpr const char* kState = "GameSaveLoadController.GameSaveLoadController.";

// The real levels' scripts and one for the stand-in, which taps it solved and goes on.
struct Scripts {
    Scripts() {
        for (const auto& f : fs::directory_iterator(fs::path(VOLTIKON_TESTS_DIR) / "scenarios/levels"))
            if (f.path().filename().string().ends_with("_solve.vsc"))
                fs::create_symlink(f.path(), dir.path() / f.path().filename());
        std::ofstream(dir.path() / "Test_0101_LevelFrame_solve.vsc")
            << "frames 2\n"
               "tap CameraPivot/TapBox\n"
               "waituntil inGameGUI/Canvas3/NextButton "
               "shown == true 3\n"
               "wait 1.5\n"
               "tap inGameGUI/Canvas3/NextButton\n"
               "waituntil scene != Test_0101_LevelFrame 2\n";
    }
    TempDataDir dir;
};

struct WholeRun {
    // Puts the stand-in (or another scene) into each of the slots, then plays the whole game.
    explicit WholeRun(const std::vector<std::pair<int, std::string>>& levels) : boot(data) {
        boot.start();
        Driver d(*boot.engine);
        // The later chapters emptied first: the run plays only the stand-ins there.
        for (int slot = 20; slot < 60; ++slot)
            d.set(std::string(kState) + "levelName[" + std::to_string(slot) + "]", "notused");
        for (const auto& [slot, scene] : levels) {
            const std::string s = "[" + std::to_string(slot) + "]";
            d.set(std::string(kState) + "levelName" + s, scene);
            d.set(std::string(kState) + "cutscene" + s, "c1_1");
            d.set(std::string(kState) + "levelStar1level" + s, "30");
            d.set(std::string(kState) + "levelStar2level" + s, "20");
            d.set(std::string(kState) + "levelStar3level" + s, "10");
        }
        boot.engine->loadScene("Menu");
        boot.frames(1);
        AutoplayOptions o;
        o.levelScripts = scripts.dir.path();
        result = runAutoplay(*boot.engine, o, out);
    }
    TempDataDir data;
    Scripts scripts;
    Boot boot;
    std::ostringstream out;
    AutoplayResult result{};
};

TEST(AutoplayPages, PlaysEachLaterChapterFromItsPageByTouches) {
    // One level a chapter: the stand-in's script waits for its scene to change. Neither stands first on its
    // page, so the run finds a page's first level.
    WholeRun r({{21, "Test_0101_LevelFrame"}, {41, "Test_0101_LevelFrame"}});
    const std::string out = r.out.str();
    ASSERT_EQ(r.result, AutoplayResult::Complete) << out;
    // Chapter one, its closing and its selector come first, as in a build without later chapters.
    const auto one = out.find("selector: all 18 buttons");
    const auto two = out.find("slot 21  Test_0101_LevelFrame");
    ASSERT_NE(one, std::string::npos) << out;
    ASSERT_NE(two, std::string::npos) << out;
    EXPECT_LT(one, two) << out;
    EXPECT_NE(out.find("selector: page 2: all 1 buttons"), std::string::npos) << out;
    EXPECT_NE(out.find("slot 41  Test_0101_LevelFrame"), std::string::npos) << out;
    EXPECT_NE(out.find("selector: page 3: all 1 buttons"), std::string::npos) << out;
    // Each closing showed its chapter's one level, and left the selector on its page.
    EXPECT_NE(out.find("closing: TheEnd02, levels 1, stars "), std::string::npos) << out;
    EXPECT_NE(out.find("closing: TheEnd03, levels 1, stars "), std::string::npos) << out;
    auto& s = r.boot.state();
    EXPECT_EQ(s.lastPage, 2);
    EXPECT_EQ(s.lastPlayed, 42);
    for (int slot : {21, 41})
        EXPECT_NE(s.getLevelRecord(slot), -1.0f) << "slot " << slot;
}

TEST(AutoplayPages, StopsAsIncompleteAtALaterChapterThisBuildHasNoSceneFor) {
    WholeRun r({{20, "Level0299"}});
    const std::string out = r.out.str();
    EXPECT_EQ(r.result, AutoplayResult::Incomplete) << out;
    EXPECT_NE(out.find("selector: all 18 buttons"), std::string::npos) << out;
    EXPECT_NE(out.find("Level0299 is not in this build"), std::string::npos) << out;
}

} // namespace
} // namespace voltikon::app
