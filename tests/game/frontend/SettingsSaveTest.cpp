// When the settings screen writes the save file. Scenario scripts cannot look into the file, so these runs
// compare what is on disk: the timer switch saves only when it changes the setting, and back saves what the
// screen changed in memory (language, volumes); a reset writes the cleared records with the kept settings
// only at the next save.
#include "game/frontend/MenuUIScripts.h"
#include "game/state/BootHarness.h"
#include "game/state/SaveFile.h"
#include "voltikon/platform/Scenario.h"

#include <gtest/gtest.h>

namespace voltikon::game {
namespace {

using testing::Boot;
using testing::TempDataDir;

struct SettingsRun {
    SettingsRun() : boot(dir), driver(*boot.engine) {
        boot.start();
        boot.engine->loadScene("Settings");
        boot.frames(2);
    }
    MenuUIScripts& screen() const { return boot.engine->requireComponent<MenuUIScripts>("MenuUIScripts"); }
    GameSaveLoadController& state() const { return boot.state(); }
    SaveData onDisk() const {
        const LoadResult r = readSaveFile(dir.saveFile());
        EXPECT_EQ(r.status, LoadStatus::Ok);
        return r.data;
    }
    int clicks() const { return boot.engine->mixer().playCount("button_03"); }

    TempDataDir dir;
    Boot boot;
    Driver driver;
};

TEST(SettingsSave, TimerSwitchSavesOnlyWhenItChangesTheSetting) {
    SettingsRun run;
    ASSERT_EQ(run.boot.engine->activeSceneName(), "Settings");
    const SaveData before = run.onDisk();
    ASSERT_TRUE(before.timerVisible);
    // Changed in memory only, so any save would show it.
    run.state().actualLanguage = 4;

    // The switch reporting its current meaning (0 while the timer is visible): a click, no save.
    const int clicks = run.clicks();
    run.screen().SwitchTimerVisibleButton(0.0f);
    EXPECT_EQ(run.clicks(), clicks + 1);
    EXPECT_TRUE(run.state().timerVisible);
    EXPECT_EQ(run.onDisk(), before);

    // A real change is saved at once, with everything else the game state holds.
    run.screen().SwitchTimerVisibleButton(1.0f);
    EXPECT_FALSE(run.state().timerVisible);
    SaveData after = run.onDisk();
    EXPECT_FALSE(after.timerVisible);
    EXPECT_EQ(after.actualLanguage, 4);

    // Any value other than 0 means hidden: no change, no save.
    run.state().actualLanguage = 6;
    run.screen().SwitchTimerVisibleButton(0.5f);
    EXPECT_EQ(run.onDisk(), after);
}

TEST(SettingsSave, LanguageAndVolumesReachTheFileOnlyWithBack) {
    SettingsRun run;
    const SaveData before = run.onDisk();
    run.driver.tap("Canvas/content/next_language");
    run.driver.tap("Canvas/content/music_plus");
    run.driver.tap("Canvas/content/sound_minus");
    EXPECT_EQ(run.onDisk(), before);

    run.driver.tap("Canvas/BackButton");
    const SaveData saved = run.onDisk();
    EXPECT_EQ(saved.actualLanguage, 1);
    EXPECT_NEAR(saved.actualMusicVolume, 0.4f, 1e-6f);
    EXPECT_NEAR(saved.actualSfxVolume, 0.6f, 1e-6f);
    EXPECT_TRUE(run.driver.waitUntil("scene == Menu", 0.1f));
}

TEST(SettingsSave, ResetWritesDefaultsAndTheKeptSettingsWaitForTheNextSave) {
    SettingsRun run;
    run.state().setLevelRecord(0, 1.5f);
    run.state().setLevelRecord(7, 20.0f);
    run.state().saveSettings();
    run.driver.tap("Canvas/content/next_language");
    run.driver.tap("Canvas/content/music_plus");

    run.driver.tap("Canvas/content/reset_button");
    // The reset itself saved the defaults: records cleared, default language and volumes.
    SaveData reset = run.onDisk();
    EXPECT_EQ(reset.levelRecord[0], -1.0f);
    EXPECT_EQ(reset.levelRecord[7], -1.0f);
    EXPECT_EQ(reset.actualLanguage, 0);
    EXPECT_NEAR(reset.actualMusicVolume, 0.3f, 1e-6f);
    EXPECT_TRUE(reset.timerVisible);

    run.driver.tap("Canvas/BackButton");
    SaveData saved = run.onDisk();
    EXPECT_EQ(saved.actualLanguage, 1);
    EXPECT_NEAR(saved.actualMusicVolume, 0.4f, 1e-6f);
    EXPECT_EQ(saved.levelRecord[0], -1.0f);
}

} // namespace
} // namespace voltikon::game
