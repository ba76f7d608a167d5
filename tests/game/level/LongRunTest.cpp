// The game after a long time running: the clock keeps exact time, so a level played after 17 minutes (where a
// clock summed in single precision had already drifted by a third of a percent) or after six days (where it
// no longer advanced at all) is timed as it is on a fresh start. The idle time before is skipped in whole
// frames, so days of game time take no time here.
#include "game/level/TimeFormat.h"
#include "game/state/BootHarness.h"
#include "voltikon/platform/Scenario.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace voltikon::game {
namespace {

using testing::Boot;
using testing::TempDataDir;

// Boots, lets `idleFrames` pass, then plays a level by its solving script; the stored record of its slot.
float levelRecord(const std::string& scene, int slot, std::uint64_t idleFrames) {
    TempDataDir dir;
    Boot boot(dir);
    boot.engine->skipFrames(idleFrames);
    boot.start();
    Driver driver(*boot.engine);
    std::ifstream in(std::string(VOLTIKON_TESTS_DIR) + "/scenarios/levels/" + scene + "_solve.vsc");
    std::stringstream text;
    text << in.rdbuf();
    const ScenarioResult r = runScenario(driver, text.str(), scene + "_solve.vsc");
    EXPECT_TRUE(r.ok) << (r.failures.empty() ? "" : r.failures.front());
    // The win screen times out and the game moves on, as it does on a fresh start.
    EXPECT_TRUE(driver.waitUntil("scene != " + scene, 30.0f));
    return boot.state().getLevelRecord(slot);
}

TEST(LongRun, Level0113After17MinutesIsTimedAsOnAFreshStart) {
    // The solving script's run takes 1541 frames (25.68 s); a float clock summing 1/60 s stored 25.77 s for
    // it after 17 minutes, and lost the run's third star at 21.95 s (1317 frames).
    const float fresh = levelRecord("Level0113", 12, 0);
    EXPECT_NEAR(fresh, 1541.0f / 60.0f, 1e-4f);
    const std::uint64_t seventeenMinutes = (17 * 60 + 10) * 60; // past 1024 s, where float steps coarsen
    const float later = levelRecord("Level0113", 12, seventeenMinutes);
    // The single-precision clock is rounded there to 1/8192 s; the two ends of a run may round apart.
    EXPECT_NEAR(later, fresh, 2.5e-4f);
    EXPECT_EQ(formatTime(later), formatTime(fresh));
}

TEST(LongRun, TimersStillAdvanceAfterSixDays) {
    // 2^19 s: a single-precision step there is 1/16 s, so adding 1/60 s to a float clock changes nothing.
    const std::uint64_t sixDays = (std::uint64_t(1) << 19) * 60;
    // A level of 0.67 s on a fresh start, well above the 1/16 s steps of the clock there.
    const float fresh = levelRecord("Level0105", 4, 0);
    const float later = levelRecord("Level0105", 4, sixDays);
    EXPECT_GT(later, 0.25f); // a frozen clock stored 0
    EXPECT_NEAR(later, fresh, 2.0f / 16.0f);
}

} // namespace
} // namespace voltikon::game
