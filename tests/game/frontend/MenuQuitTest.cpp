// The menu's quit button asks the platform to end the application (scenario scripts cannot see that request).
#include "game/state/BootHarness.h"
#include "voltikon/platform/Scenario.h"

#include <gtest/gtest.h>

namespace voltikon::game {
namespace {

TEST(MenuQuit, QuitButtonClicksAndAsksThePlatformToQuit) {
    testing::TempDataDir dir;
    testing::Boot boot(dir);
    boot.start();
    boot.engine->loadScene("Menu");
    boot.frames(2);
    Driver d(*boot.engine);
    EXPECT_FALSE(boot.engine->os().quitRequested);
    d.tap("Canvas/Quit");
    EXPECT_TRUE(boot.engine->os().quitRequested);
    EXPECT_EQ(boot.engine->mixer().playCount("button_03"), 1);
    EXPECT_EQ(boot.engine->activeSceneName(), "Menu");
}

} // namespace
} // namespace voltikon::game
