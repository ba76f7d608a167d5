// The content check reports every fault it finds, each naming its file, not only the first; on the game's
// own content it finds none (that run is the check-content test).
#include "game/ContentCheck.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace voltikon::game {
namespace {

TEST(ContentCheck, ReportsEveryBrokenFileOfTheFixtures) {
    const auto report = checkContent(std::filesystem::path(VOLTIKON_TESTS_DIR) / "fixtures/content");
    auto reported = [&](const std::string& s) {
        return std::any_of(report.errors.begin(), report.errors.end(),
                           [&](const std::string& e) { return e.find(s) != std::string::npos; });
    };
    // Broken scenes of the fixtures, each in its own message.
    for (const char* file : {"scenes/BadClass.json", "scenes/BadField.json", "scenes/MissingSound.json",
                             "scenes/NotJson.json", "prefabs/Broken.json"})
        EXPECT_TRUE(reported(file)) << file;
    // The fixtures have none of the game's resources: each path the code names is reported too.
    EXPECT_TRUE(reported("code names sound Sounds/button_03"));
    EXPECT_TRUE(reported("code names scene Level0113"));
    // Its one level record names a scene it does not have and no hint.
    EXPECT_TRUE(reported("levels.json, slot 0 (Level0113): the scene Level0113 does not exist"));
    EXPECT_TRUE(reported("levels.json, slot 0 (Level0113): has no hint marks"));
    // A link to a page of the content needs the page and its section; an address is not looked at.
    EXPECT_TRUE(reported("link \"missingPage\" names"));
    EXPECT_TRUE(reported("link \"missingSection\": "));
    EXPECT_FALSE(reported("goodPage"));
    EXPECT_FALSE(reported("atAddress"));
    EXPECT_GT(report.checked, int(report.errors.size()));
}

} // namespace
} // namespace voltikon::game
