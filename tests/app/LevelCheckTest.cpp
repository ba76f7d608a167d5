// The level checker on the fixture levels of tests/fixtures/levels: each record shows its own finding, a
// decoy record shows none, and only findings outside chapter one fail the run.
#include "LevelCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace voltikon::app;

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(VOLTIKON_TESTS_DIR) / "fixtures" / "levels";

LevelCheckOptions fixtureOptions() {
    LevelCheckOptions o;
    o.solveDir = kFixtures;
    // The fixtures are solved by the first tap: a few runs show the rate as well as 200 would.
    o.randomRuns = 10;
    return o;
}

CheckedLevel fixture(int slot) {
    for (const CheckedLevel& l : checkedLevels(fixtureOptions(), kFixtures))
        if (l.slot == slot) return l;
    throw std::runtime_error("no fixture record of slot " + std::to_string(slot));
}

std::string kinds(const LevelReport& r) {
    std::string out;
    for (const std::string& f : r.findings)
        out += (out.empty() ? "" : ", ") + f.substr(0, f.find(':'));
    return out;
}

} // namespace

TEST(LevelCheck, EachFixtureShowsItsFinding) {
    struct Case {
        int slot;
        const char* kinds; // the findings, by their first word
        const char* names; // a text the first finding holds
    };
    const Case cases[] = {
        {20, "trivial", "10 of 10 runs"},
        {21, "unreachable stars, star limits off the rule", "three-star limit 0.02 s"},
        {22, "useless control", "CameraPivot/Spare"},
        {23, "", ""}, // the spare box is a decoy there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot));
        const LevelReport r = checkLevel(fixture(c.slot), fixtureOptions());
        EXPECT_EQ(kinds(r), c.kinds);
        if (!r.findings.empty()) {
            EXPECT_NE(r.findings.front().find(c.names), std::string::npos) << r.findings.front();
        }
        EXPECT_FALSE(r.reportOnly);
        // Solved in both orders at every frame length, by one tap, whatever else is found.
        EXPECT_EQ(r.solvedRuns, 6);
        EXPECT_EQ(r.actions, 1);
        EXPECT_EQ(r.randomSolved, r.randomRuns);
    }
}

TEST(LevelCheck, ControlsAreWhatATouchReaches) {
    const LevelReport r = checkLevel(fixture(22), fixtureOptions());
    EXPECT_EQ(r.controls, (std::vector<std::string>{"CameraPivot/TapBox", "CameraPivot/Spare"}));
}

TEST(LevelCheck, ChapterOneIsReportedOnly) {
    // The trivial fixture moved to slot 0: the same finding, printed, but the run passes.
    CheckedLevel level = fixture(20);
    std::ostringstream out;
    EXPECT_EQ(runLevelChecks({level}, "", fixtureOptions(), out), 1);
    EXPECT_NE(out.str().find("Test_0101_LevelFrame: FINDING: trivial"), std::string::npos) << out.str();
    level.slot = 0;
    out.str("");
    EXPECT_EQ(runLevelChecks({level}, "", fixtureOptions(), out), 0);
    EXPECT_NE(out.str().find("Test_0101_LevelFrame: reported: trivial"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("| 0 | Test_0101_LevelFrame | 10/10 (100.0 %) |"), std::string::npos)
        << out.str();
}

TEST(LevelCheck, MissingSolveAndUnknownLevel) {
    CheckedLevel level = fixture(23);
    level.solve = "Test_no_such_solve.vsc";
    const LevelReport r = checkLevel(level, fixtureOptions());
    ASSERT_FALSE(r.findings.empty());
    EXPECT_NE(r.findings.front().find("Test_no_such_solve.vsc"), std::string::npos) << r.findings.front();
    std::ostringstream out;
    EXPECT_EQ(runLevelChecks({level}, "Level9999", fixtureOptions(), out), 2);
    EXPECT_NE(out.str().find("no level Level9999"), std::string::npos);
}

TEST(LevelCheck, StarRuleLimitsDecrease) {
    // The rule's three limits stand in the order the records need, whatever the solve.
    for (int actions : {0, 1, 7, 40})
        for (double waits : {0.0, 0.05, 3.3, 90.0})
            for (double travel : {0.0, 2.5}) {
                const auto l = ruledStarLimits(actions, waits, travel);
                EXPECT_GT(l[0], l[1]);
                EXPECT_GT(l[1], l[2]);
                EXPECT_GT(double(l[2]), waits + 2.0 * travel);
            }
}
