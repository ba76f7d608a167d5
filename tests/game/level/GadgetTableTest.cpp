// The level gadget tables: the look-up a table defines names what is missing, an entry of one class does not
// take a gadget of another variant of the same behaviour, and arrays made of several runs number their
// fields by position and their paths by run.
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/LevelRun.h"
#include "game/level/scripts/GadgetTable.h"
#include "game/state/BootHarness.h"

#include <gtest/gtest.h>

#include <variant>

namespace voltikon::game {
namespace {

using testing::Boot;
using testing::TempDataDir;

struct InLevel0103 : ::testing::Test {
    InLevel0103() {
        boot.start();
        boot.engine->loadScene("Level0103");
        boot.frames(2);
    }
    Engine& engine() { return *boot.engine; }

    TempDataDir dir;
    Boot boot{dir};
};

TEST_F(InLevel0103, FindsEachGadgetByPathAndClass) {
    Lamp& lamp = level::requireGadget<Lamp>(engine(), "Led04_3", "Led04Controller");
    EXPECT_EQ(lamp.gameObject().name(), "Led04_3");
    EXPECT_EQ(&level::requireGadget<PushButton>(engine(), "Button01_1", "Button01Controller"),
              &engine().requireComponent<PushButton>("Button01_1"));
}

// Each case is a content error whose message names the path the table gave.
TEST_F(InLevel0103, MissingGadgetIsContentErrorNamingPath) {
    struct Case {
        const char* path;
        const char* className;
    };
    for (const Case& c : {Case{"Led04_99", "Led04Controller"},    // no such object
                          Case{"Led04_3", "Led03Controller"},     // another variant of the same behaviour
                          Case{"Button01_1", "Led01Controller"}}) // another behaviour
    {
        try {
            level::requireGadget<Lamp>(engine(), c.path, c.className);
            ADD_FAILURE() << c.path << " as " << c.className << " was found";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
}

// A run that reaches past what the scene holds names the first path it misses.
TEST_F(InLevel0103, RunPastTheSceneNamesTheMissingPath) {
    using level::table::from;
    std::array<Handle<Lamp>, 11> lamps{};
    try {
        level::requireGadgets(engine(), lamps,
                              from("Led04Controller", "Led04_#", 7).then("Led03Controller", "Led03_#", 4));
        ADD_FAILURE() << "Led03_4 was found";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("'Led03_4'"), std::string::npos) << e.what();
    }
    EXPECT_EQ(lamps[9]->gameObject().name(), "Led03_3"); // the runs before it were found
}

TEST(GadgetTablePaths, NumbersReplaceTheMarksInOrder) {
    EXPECT_EQ(level::numberedPath("Led03_#", 7), "Led03_7");
    EXPECT_EQ(level::numberedPath("Switch01_#", 20), "Switch01_20");
    EXPECT_EQ(level::numbered("Led03_#_#", {3, 8}), "Led03_3_8");
    EXPECT_EQ(level::numbered("Led03_##", {1, 10}), "Led03_110");
    EXPECT_EQ(level::numbered("Knob030#Controller", {4}), "Knob0304Controller");
    // One number a mark, neither more nor fewer.
    EXPECT_THROW(level::numberedPath("Led03_1", 1), std::logic_error);
    EXPECT_THROW(level::numbered("Led03_##", {1}), std::logic_error);
    EXPECT_THROW(level::numbered("Led03_#", {1, 2}), std::logic_error);
}

// What a table may not compile with: runs that miss the array's size and patterns without their marks.
TEST(GadgetTableSources, RunsMustFillTheArrayAndCarryTheirMarks) {
    using level::table::from;
    struct Case {
        level::Source source;
        std::size_t size, dims;
        bool fits;
        const char* what;
    };
    const Case cases[] = {
        {from("Led03Controller", "Led03_#"), 9, 1, true, "one run takes every position"},
        {from("Led04Controller", "Led04_#", 7).then("Led03Controller", "Led03_#", 3), 10, 1, true,
         "two runs"},
        {from("Led04Controller", "Led04_#", 7).then("Led03Controller", "Led03_#"), 10, 1, true, "the rest"},
        {from("Led04Controller", "Led04_##", 8).then("Led03Controller", "Led03_##", 2, 9), 10, 2, true,
         "grid"},
        {from("Knob030#Controller", "Knob030#_1"), 4, 1, true, "numbered class"},
        {from("Led04Controller", "Led04_#", 7).then("Led03Controller", "Led03_#", 2), 10, 1, false, "short"},
        {from("Led04Controller", "Led04_#", 7).then("Led03Controller", "Led03_#", 4), 10, 1, false, "over"},
        {from("Led04Controller", "Led04_#", 10).then("Led03Controller", "Led03_#"), 10, 1, false, "no rest"},
        {from("Led04Controller", "Led04_#").then("Led03Controller", "Led03_#", 3), 10, 1, false,
         "rest first"},
        {from("Led03Controller", "Led03_1"), 1, 1, false, "path without a mark"},
        {from("Led03Controller", "Led03_#"), 8, 2, false, "grid path with one mark"},
        {from("Led0#Controller", "Led03_#_#"), 8, 2, false, "class with too few marks"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.source.fits(c.size, c.dims), c.fits) << c.what;
    static_assert(from("Led04Controller", "Led04_#", 7).then("Led03Controller", "Led03_#", 3).fits(10, 1));
}

// Fields are named by position, paths by run: the levels whose rows mix lamp variants.
TEST(GadgetTableFields, EachFieldReadsTheGadgetItsRunFound) {
    struct Case {
        int slot;
        const char* scene;
        const char* field;
        const char* path; // the end of the gadget's path
    };
    for (const Case& c :
         {Case{2, "Level0103", "sled7", "/Led04_7"}, Case{2, "Level0103", "sled8", "/Led03_1"},
          Case{2, "Level0103", "sled10", "/Led03_3"}, Case{9, "Level0110", "sled18", "/Led04_18"},
          Case{9, "Level0110", "sled19", "/Led03_19"}, Case{9, "Level0110", "sled310", "/Led03_310"},
          Case{9, "Level0110", "button3", "/Button01_3"}, Case{14, "Level0117", "sled38", "/Led03_3_8"}}) {
        SCOPED_TRACE(std::string(c.scene) + "." + c.field);
        testing::LevelRun run(c.slot, c.scene);
        run.boot.frames(1);
        const auto path = std::get<std::string>(
            run.driver.read(std::string("LevelController.") + c.scene + "Controller." + c.field));
        EXPECT_TRUE(path.ends_with(c.path)) << path;
    }
}

// A field pattern without marks is one field listing the grid row by row.
TEST(GadgetTableFields, UnmarkedPatternListsEveryPathInOrder) {
    testing::LevelRun run(9, "Level0110");
    run.boot.frames(1);
    const auto paths =
        std::get<std::vector<std::string>>(run.driver.read("LevelController.Level0110Controller.slede"));
    ASSERT_EQ(paths.size(), 15u);
    EXPECT_TRUE(paths.front().ends_with("/Led03_c11")) << paths.front();
    EXPECT_TRUE(paths[5].ends_with("/Led03_c21")) << paths[5];
    EXPECT_TRUE(paths.back().ends_with("/Led03_c35")) << paths.back();
}

} // namespace
} // namespace voltikon::game
