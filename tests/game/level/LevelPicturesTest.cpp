// The pictures a level shows of itself: its hint speaks no language (hands, arrows and numbers only), and its
// cutscene shows its own machine, dark and then switched on.
#include "game/ResourcePaths.h"
#include "game/level/LevelFinished.h"
#include "game/state/BootHarness.h"
#include "game/state/LevelRecords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace voltikon::game {
namespace {

using testing::Boot;
using testing::TempDataDir;

// Every text a recipe draws, in groups and definitions too.
void collectTexts(const nlohmann::json& ops, std::vector<std::string>& out) {
    if (!ops.is_array()) return;
    for (const auto& op : ops) {
        if (op.value("op", "") == "text") out.push_back(op.value("text", ""));
        if (op.contains("ops")) collectTexts(op["ops"], out);
    }
}

bool onlyDigits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

TEST(LevelPictures, EveryLevelHasAHintWithoutWords) {
    Engine engine;
    for (const LevelSlot& l : levelTable()) {
        SCOPED_TRACE(l.scene);
        // A missing hint fails the load with its path.
        const nlohmann::json& recipe = engine.resources().pictureRecipe(res::hintPicture(l.scene));
        std::vector<std::string> texts;
        collectTexts(recipe.at("ops"), texts);
        if (recipe.contains("defs"))
            for (const auto& [name, ops] : recipe["defs"].items())
                collectTexts(ops, texts);
        for (const std::string& t : texts)
            EXPECT_TRUE(onlyDigits(t)) << "the hint draws \"" << t << "\", which is more than a number";
    }
}

// What a recipe draws, without the words about it.
std::string drawing(nlohmann::json recipe) {
    recipe.erase("comment");
    return recipe.dump();
}

// Each slot plays its cutscene over the machine of its own scene, which ends switched on; no two levels show
// the same machine.
TEST(LevelPictures, EachCutsceneShowsItsOwnLevelsMachine) {
    std::set<std::string> dark, lit;
    // The records, not the table's order: from chapter two on a level's slot is not its place in the table.
    const auto levels = levelRecords();
    for (const LevelRecord& record : levels) {
        const std::string scene = record.scene;
        SCOPED_TRACE(scene);
        TempDataDir dir;
        Boot boot(dir);
        Engine& engine = *boot.engine;
        boot.start();
        boot.state().lastPlayed = record.slot;
        engine.loadScene(scene);
        boot.frames(2);
        engine.requireComponent<LevelFinished>("LevelController").finished = true;
        boot.frames(60 * 7); // the result panel, then the whole cutscene clip
        ASSERT_TRUE(engine.require("inGameGUI/Canvas2").activeInHierarchy());
        const Image& machine = engine.requireComponent<Image>("inGameGUI/Canvas2/cutscene1/machine");
        const Image& glow = engine.requireComponent<Image>("inGameGUI/Canvas2/cutscene1/machine/glow");
        ASSERT_TRUE(machine.sprite && glow.sprite);
        EXPECT_EQ(machine.sprite->path, res::machinePicture(scene));
        EXPECT_EQ(glow.sprite->path, res::machineLitPicture(scene));
        EXPECT_FLOAT_EQ(glow.alpha(), 1.0f) << "the machine ends switched on";
        dark.insert(drawing(engine.resources().pictureRecipe(machine.sprite->path)));
        lit.insert(drawing(engine.resources().pictureRecipe(glow.sprite->path)));
    }
    EXPECT_EQ(dark.size(), levels.size());
    EXPECT_EQ(lit.size(), levels.size());
}

} // namespace
} // namespace voltikon::game
