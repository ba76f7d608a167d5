// A level whose gadget is destroyed mid-level: the level's reference to it goes empty, and the frames that
// follow either go on or stop with a logic error, never touching the freed gadget. Run under the asan preset
// a use of the old pointer fails loudly.
#include "game/level/LevelRun.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>

namespace voltikon::game {
namespace {

using testing::LevelRun;

struct Case {
    int slot;
    const char* scene;
    const char* gadget; // the object destroyed
    const char* field;  // the level's reference to it
};

// A lamp of a cached row (0103, 0110), a gadget of a per-frame row (0107), one picked by a helper (0114).
const Case kCases[] = {
    {2, "Level0103", "Led04_5", "sled5"},
    {6, "Level0107", "Meter01_1", "meter1"},
    {9, "Level0110", "Led04_11", "sled11"},
    {13, "Level0114", "Led01_1", "led1"},
};

TEST(GadgetLifetime, DestroyedGadgetIsUnreachableFromTheLevel) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.scene);
        LevelRun run(c.slot, c.scene);
        run.boot.frames(5);
        const std::string field = std::string("LevelController.") + c.scene + "Controller." + c.field;
        ASSERT_NE(std::get<std::string>(run.driver.read(field)).find(c.gadget), std::string::npos);

        run.engine().destroy(run.engine().require(c.gadget));
        // Empty at once, before the end of the frame frees it.
        EXPECT_EQ(std::get<std::string>(run.driver.read(field)), "");
        bool stopped = false;
        for (int i = 0; i < 300 && !stopped; ++i) {
            try {
                run.boot.frames(1);
            } catch (const std::logic_error& e) {
                stopped = true; // the level relied on the gadget: reported, not a write into freed memory
                EXPECT_NE(std::string(e.what()).find("destroyed"), std::string::npos) << e.what();
            }
        }
        EXPECT_EQ(std::get<std::string>(run.driver.read(field)), "");
    }
}

} // namespace
} // namespace voltikon::game
