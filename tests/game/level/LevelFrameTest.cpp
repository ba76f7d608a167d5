// The level frame on the test level scene, where it needs more than a scenario script can say: the save
// file on disk, the sprites the HUD and the win screen pick, screens with a cut-out, and the back key in a
// scene named "Menu".
#include "game/level/LevelFinished.h"
#include "game/level/UIScripts.h"
#include "game/state/BootHarness.h"
#include "voltikon/platform/Scenario.h"

#include <gtest/gtest.h>

namespace voltikon::game {
namespace {

using testing::Boot;
using testing::TempDataDir;

constexpr const char* kLevel = "Test_0101_LevelFrame";

// A run booted in the menu, then the test level started on a slot.
struct Level {
    explicit Level(int slot, std::string lang = "en") : boot(dir, std::move(lang)), driver(*boot.engine) {
        boot.start();
        boot.state().lastPlayed = slot;
    }
    Level& enter() {
        engine().loadScene(kLevel);
        boot.frames(2);
        return *this;
    }
    Engine& engine() { return *boot.engine; }
    GameSaveLoadController& state() { return boot.state(); }
    std::string sprite(const char* path) {
        const PictureRef& p = engine().requireComponent<Image>(path).sprite;
        return p ? p->path : std::string();
    }
    // Solves the level with the clock at exactly t and runs the first win steps.
    void finishAt(float t) {
        driver.set("UIScripts.UIScripts.savedTime", std::to_string(t));
        engine().requireComponent<LevelFinished>("LevelController").finished = true;
        boot.frames(3);
    }
    std::optional<SaveData> onDisk() {
        auto bytes = dir.onDisk();
        if (!bytes) return std::nullopt;
        LoadResult r = decodeSaveData(*bytes);
        if (r.status != LoadStatus::Ok) return std::nullopt;
        return r.data;
    }

    TempDataDir dir;
    Boot boot;
    Driver driver;
};

struct HudCase {
    float record;
    const char* sprite;
};

// Slot 1 has the limits 5, 3 and 1.8 s. A best time on a limit counts in the HUD.
TEST(LevelHud, StarsOfTheStoredBestCountAtOrBelowALimit) {
    const HudCase cases[] = {
        {-1.0f, "GUI/stars0"}, {0.0f, "GUI/stars3"},  {1.8f, "GUI/stars3"}, {1.81f, "GUI/stars2"},
        {3.0f, "GUI/stars2"},  {3.01f, "GUI/stars1"}, {5.0f, "GUI/stars1"}, {5.01f, "GUI/stars0"},
    };
    for (const HudCase& c : cases) {
        Level level(1);
        level.state().setLevelRecord(1, c.record);
        level.enter();
        EXPECT_EQ(level.sprite("inGameGUI/Canvas/Stars"), c.sprite) << "record " << c.record;
    }
}

TEST(LevelHud, UpdateStarsIgnoresCountsOutsideZeroToThree) {
    Level level(0);
    level.enter();
    auto& ui = level.engine().requireComponent<UIScripts>("UIScripts");
    ui.updateStars(2);
    ui.updateStars(4);
    ui.updateStars(-1);
    EXPECT_EQ(level.sprite("inGameGUI/Canvas/Stars"), "GUI/stars2");
}

struct SaveCase {
    float before;
    float finish;
    bool saves;
    float after;
};

// The record is written, and the file saved, only for a first finish or a strictly better time.
TEST(WinScreen, StoresAndSavesOnlyABetterTime) {
    const SaveCase cases[] = {
        {-1.0f, 0.4f, true, 0.4f}, {0.4f, 0.8f, false, 0.4f}, {0.4f, 0.4f, false, 0.4f},
        {0.8f, 0.4f, true, 0.4f},  {-1.0f, 4.0f, true, 4.0f},
    };
    for (const SaveCase& c : cases) {
        Level level(0);
        level.state().setLevelRecord(0, c.before);
        level.enter();
        // Whatever the start wrote goes, so a save shows up as a new file.
        std::filesystem::remove(level.dir.saveFile());
        level.finishAt(c.finish);
        EXPECT_EQ(level.state().getLevelRecord(0), c.after) << c.before << " then " << c.finish;
        auto saved = level.onDisk();
        EXPECT_EQ(saved.has_value(), c.saves) << c.before << " then " << c.finish;
        if (saved) {
            EXPECT_EQ(saved->levelRecord[0], c.after);
        }
    }
}

TEST(WinScreen, RecordIsSavedOncePerFinish) {
    Level level(0);
    level.enter();
    level.finishAt(0.4f);
    std::filesystem::remove(level.dir.saveFile());
    level.boot.frames(120);
    EXPECT_FALSE(level.dir.onDisk().has_value());
}

TEST(WinScreen, TitleAndStampAreInThePlayersLanguage) {
    Level level(0, "hu");
    level.enter();
    EXPECT_EQ(level.sprite("inGameGUI/Canvas3/results_empty/welldone"), "GUI/hu_welldone");
    EXPECT_EQ(level.sprite("inGameGUI/Canvas3/results_empty/newrecord"), "GUI/hu_newrecord");
}

// The new-record stamp sits beside the finish time whatever its digits, inside the result panel's frame, on
// a 9:16 screen and on a tall phone, where the result panel is scaled down.
TEST(WinScreen, NewRecordStampClearsTheTime) {
    struct Case {
        float time;
        const char* shown;
        int width, height;
    };
    const Case cases[] = {{0.35f, "0:35", 1080, 1920},    {12.34f, "12:34", 1080, 1920},
                          {99.995f, "99:99", 1080, 1920}, {99.995f, "99:99", 1080, 2400},
                          {12.34f, "12:34", 720, 1600},   {99.995f, "99:99", 1536, 2048}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " on " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        Level level(0);
        level.engine().screen().setSize(c.width, c.height);
        level.enter();
        level.finishAt(c.time);
        level.boot.frames(60); // the stamp's and the panel's clips have ended
        const GameObject& time = level.engine().require("inGameGUI/Canvas3/results_empty/results/time");
        ASSERT_EQ(time.requireComponent<Text>().text, c.shown);
        float unit = 1.0f;
        const Rect box = widgetScreenRect(time, &unit);
        const float halfWidth = time.requireComponent<Text>().preferredWidth() * unit * 0.5f;
        const Rect stamp =
            widgetScreenRect(level.engine().require("inGameGUI/Canvas3/results_empty/newrecord"));
        EXPECT_GT(stamp.min.x, box.center().x + halfWidth);
        // The panel picture's frame lies 12 of its 960 units inside its rectangle, 3 units wide.
        const Rect panel =
            widgetScreenRect(level.engine().require("inGameGUI/Canvas3/results_empty/results"));
        EXPECT_LT(stamp.max.x, panel.max.x - 15.0f * unit);
        EXPECT_GT(stamp.size().x, 0.5f * 360.0f * unit);
    }
}

TEST(LevelHud, HintPictureIsNamedAfterTheScenesDigits) {
    Level level(0);
    level.enter();
    const PictureRef& tex =
        level.engine().requireComponent<RawImage>("inGameGUI/Canvas/hint_empty/hint").texture;
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->path, "GUI/hint0101");
}

// A screen with a cut-out: the top bar doubles and the top widgets move 32 units down; nothing else moves.
TEST(LevelHud, CutOutMovesTheTopWidgetsDown) {
    const char* paths[] = {"inGameGUI/Canvas/BackButton",  "inGameGUI/Canvas/ReloadButton",
                           "inGameGUI/Canvas/HintButton",  "inGameGUI/Canvas/Seconds",
                           "inGameGUI/Canvas/MiliSeconds", "inGameGUI/Canvas/Colon",
                           "inGameGUI/Canvas/Stars",       "inGameGUI/Canvas3/NextButton"};
    constexpr std::size_t kMoved = 7; // all but the last
    // One run at a time: the run-long objects are one per process.
    auto layout = [&](bool cutOut) {
        Level level(0);
        if (cutOut) level.engine().screen().safeArea = Rect{{0.0f, 0.0f}, {1080.0f, 1856.0f}};
        level.enter();
        std::vector<Vec3> v;
        for (const char* path : paths)
            v.push_back(level.engine().require(path).localPosition());
        v.push_back(level.engine().require("inGameGUI/Canvas/Panel").localScale());
        return v;
    };
    const auto plain = layout(false);
    const auto cut = layout(true);
    for (std::size_t i = 0; i < std::size(paths); ++i) {
        EXPECT_EQ(cut[i].x, plain[i].x) << paths[i];
        EXPECT_EQ(cut[i].y, plain[i].y - (i < kMoved ? 32.0f : 0.0f)) << paths[i];
    }
    EXPECT_EQ(plain.back(), Vec3(1.0f));
    EXPECT_EQ(cut.back(), Vec3(1.0f, 2.0f, 1.0f));
}

// The frame step ignores the back key in "Menu". The level's HUD is kept across the load so that the same
// UIScripts sees the key once in "Menu" and once in another scene.
TEST(LevelHud, BackKeyDoesNothingInTheMenu) {
    for (const char* scene : {"Menu", "TestBootSecond"}) {
        Level level(0);
        level.enter();
        level.engine().require("UIScripts").dontDestroyOnLoad();
        level.engine().loadScene(scene);
        level.boot.frames(2);
        ASSERT_EQ(level.engine().activeSceneName(), scene);
        ASSERT_NE(level.engine().find("UIScripts"), nullptr);
        const int clicks = level.engine().mixer().playCount("button_03");
        level.driver.back();
        level.boot.frames(1);
        const bool inMenu = std::string(scene) == "Menu";
        EXPECT_EQ(level.engine().mixer().playCount("button_03"), inMenu ? clicks : clicks + 1) << scene;
        // Slot 0 has no best time, so back goes to the menu.
        EXPECT_EQ(level.engine().activeSceneName(), "Menu") << scene;
    }
}

TEST(WinScreen, NextIsRefusedUntilOnePointThreeSecondsAfterTheWin) {
    Level level(0);
    level.enter();
    auto& ui = level.engine().requireComponent<UIScripts>("UIScripts");
    // Before the win nothing counts.
    ui.NextButton();
    ui.NextButtonNoSound();
    EXPECT_EQ(std::get<bool>(level.driver.read("UIScripts.UIScripts.next")), false);
    level.finishAt(0.4f);
    const float ready = std::get<float>(level.driver.read("UIScripts.UIScripts.readyTime"));
    while (level.engine().time() <= ready + 1.3f) {
        ui.NextButton();
        ui.NextButtonNoSound();
        ASSERT_EQ(std::get<bool>(level.driver.read("UIScripts.UIScripts.next")), false)
            << level.engine().time() - ready;
        level.boot.frames(1);
    }
    EXPECT_EQ(level.engine().mixer().playCount("button_03"), 0);
    ui.NextButton();
    EXPECT_EQ(std::get<bool>(level.driver.read("UIScripts.UIScripts.next")), true);
    EXPECT_EQ(level.engine().mixer().playCount("button_03"), 1);
}

// Between showWinScreen and the first win step the time of the win is not known yet: "next" waits, even
// when the clock is long past 1.3 s.
TEST(WinScreen, NextWaitsForTheFirstWinStep) {
    Level level(0);
    level.enter();
    level.boot.frames(120);
    auto& ui = level.engine().requireComponent<UIScripts>("UIScripts");
    ui.showWinScreen();
    ui.NextButton();
    ui.NextButtonNoSound();
    EXPECT_EQ(std::get<bool>(level.driver.read("UIScripts.UIScripts.next")), false);
    EXPECT_EQ(level.engine().mixer().playCount("button_03"), 0);
}

} // namespace
} // namespace voltikon::game
