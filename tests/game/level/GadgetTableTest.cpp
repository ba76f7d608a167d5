// The level gadget tables: the look-up a table defines names what is missing, and an entry of one class does
// not take a gadget of another variant of the same behaviour.
#include "game/gadgets/buttons/PushButton.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/scripts/GadgetTable.h"
#include "game/state/BootHarness.h"

#include <gtest/gtest.h>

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

TEST(GadgetTablePaths, NumberReplacesTheMark) {
    EXPECT_EQ(level::numberedPath("Led03_#", 7), "Led03_7");
    EXPECT_EQ(level::numberedPath("Switch01_#", 20), "Switch01_20");
    EXPECT_THROW(level::numberedPath("Led03_1", 1), std::logic_error);
}

} // namespace
} // namespace voltikon::game
