// "saved FIELD" in scenario scripts: what the save file on disk holds, read back by the save reader; a save
// the game missed or wrote wrong fails the script even while memory holds the right value.
#include "BootHarness.h"
#include "voltikon/platform/Scenario.h"

#include <gtest/gtest.h>

using namespace voltikon;
using namespace voltikon::game;
using namespace voltikon::game::testing;

namespace {

// Changes several fields after taking the defaults, so that a read answering with defaults would
// be noticed. The fractions 0.25, 1.5 and 12.75 are exact in a float and can be compared with ==.
// Slot 0 is left alone for the case that expects -1, and slot 59 is the last one.
SaveData knownSave() {
    SaveData s = defaultSettings(2);
    s.actualLanguage = 4;
    s.actualMusicVolume = 0.25f;
    s.actualSfxVolume = 0.0f;
    s.timerVisible = false;
    s.levelRecord[3] = 1.5f;
    s.levelRecord[59] = 12.75f;
    return s;
}

struct SavedCase {
    const char* line;
    bool ok;
    const char* failure; // a part of the failure's text
};

// A failed comparison must report the value found, as in "actual 1.5". Index 60 is well formed but
// one past the last slot, so its message gives the slot count; -1, x and the unclosed bracket are
// refused earlier, as not being FIELD[INDEX] at all. musicVolume fails because fields go by their
// full name, here actualMusicVolume.
const SavedCase kSavedCases[] = {
    {"expect saved levelRecord[3] == 1.5", true, ""},
    {"expect saved levelRecord[3] == 1.25", false, "actual 1.5"},
    {"expect saved levelRecord[0] == -1", true, ""},
    {"expect saved levelRecord[59] within 12.7 12.8", true, ""},
    {"expect saved timerVisible == false", true, ""},
    {"expect saved timerVisible == true", false, "actual false"},
    {"expect saved actualLanguage == 4", true, ""},
    {"expect saved actualMusicVolume == 0.25", true, ""},
    {"expect saved actualSfxVolume == 0", true, ""},
    {"expect saved saveVersion == 0.5", true, ""},
    {"waituntil saved levelRecord[3] > 1 2 frames", true, ""},
    // A read that cannot be made is an error, not a value that never matches.
    {"expect saved levelRecord[60] == -1", false, "60 slots"},
    {"expect saved levelRecord[-1] == -1", false, "no FIELD[INDEX]"},
    {"expect saved levelRecord[x] == -1", false, "no FIELD[INDEX]"},
    {"expect saved levelRecord[3 == -1", false, "no FIELD[INDEX]"},
    {"expect saved timerVisible[0] == true", false, "not an array"},
    {"expect saved musicVolume == 0.25", false, "has no 'musicVolume'"},
};

class SavedRead : public ::testing::TestWithParam<SavedCase> {};

// Writes the file directly and boots no game, so the value in the script's answer can come only
// from the disk. The engine is told the folder before the script runs, because that is where
// "saved" looks for the file.
TEST_P(SavedRead, ReadsTheFileOnDisk) {
    const SavedCase& c = GetParam();
    TempDataDir dir;
    ASSERT_TRUE(writeSaveFile(dir.saveFile(), knownSave()));
    Engine engine;
    engine.os().persistentDataPath = dir.path();
    Driver d(engine);
    const ScenarioResult r = runScenario(d, std::string(c.line) + "\n", "saved.vsc");
    // The failure list is empty when a script passes, so its first entry is read only after a
    // check that there is one.
    EXPECT_EQ(r.ok, c.ok) << (r.failures.empty() ? "" : r.failures[0]);
    if (!c.ok) {
        ASSERT_EQ(r.failures.size(), 1u);
        EXPECT_NE(r.failures[0].find(c.failure), std::string::npos) << r.failures[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Scenario, SavedRead, ::testing::ValuesIn(kSavedCases));

// Covers a folder with no save at all, then one whose save is cut short. Both must fail with the
// file's path in the message, not fall back on default values.
TEST(SavedReadFile, AMissingOrDamagedFileFailsTheReadNamingTheFile) {
    TempDataDir dir;
    Engine engine;
    engine.os().persistentDataPath = dir.path();
    Driver d(engine);
    ScenarioResult r = runScenario(d, "expect saved timerVisible == true\n", "saved.vsc");
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.failures[0].find("no save file " + dir.saveFile().string()), std::string::npos)
        << r.failures[0];

    Bytes bytes = encodeSaveData(knownSave());
    // One byte short is enough to spoil the whole read. The script below expects false, which is
    // what knownSave holds, so its failure comes from the unreadable file and not from a differing
    // value.
    bytes.pop_back();
    dir.put(bytes);
    r = runScenario(d, "expect saved timerVisible == false\n", "saved.vsc");
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.failures[0].find(dir.saveFile().string() + " cannot be read back"), std::string::npos)
        << r.failures[0];
}

// Runs the same two expectations against memory and against the file, before and after a save.
// Between the two file runs only saveSettings is called, so the change in the result is due to the
// save.
TEST(SavedReadFile, AChangeNotYetSavedShowsInMemoryButNotInTheFile) {
    TempDataDir dir;
    Boot run(dir);
    run.start();
    Driver d(*run.engine);
    GameSaveLoadController& s = run.state();
    s.timerVisible = false;
    s.setLevelRecord(3, 1.5f);
    const std::string memory = "expect GameSaveLoadController.GameSaveLoadController.timerVisible == false\n"
                               "expect GameSaveLoadController.GameSaveLoadController.levelRecord[3] == 1.5\n";
    const std::string file = "expect saved timerVisible == false\nexpect saved levelRecord[3] == 1.5\n";
    EXPECT_TRUE(runScenario(d, memory, "memory.vsc").ok);
    // Both lines are expected to fail, so the run has to go on past the first failure; a count of
    // 1 would mean that it stopped there.
    ScenarioResult r = runScenario(d, file, "file.vsc", true);
    EXPECT_EQ(r.failures.size(), 2u) << "the first start saved the defaults, and nothing since";
    // The game saves through a writer of its own, away from the frames; the read waits for it.
    s.saveSettings();
    r = runScenario(d, file, "file.vsc", true);
    EXPECT_TRUE(r.ok) << (r.failures.empty() ? "" : r.failures[0]);
}

} // namespace
