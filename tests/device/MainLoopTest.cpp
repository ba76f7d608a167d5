// The per-tick step shared by desktop and browser, and how a game ends: the window closing (also while a
// script drives it) and the game's own Quit both end the run through the ordinary path, not an exception.
#include "device/MainLoop.h"
#include "voltikon/platform/Scenario.h"
#include <gtest/gtest.h>

using namespace voltikon;

namespace {
// A device whose window closes at a given poll; its clock moves one logic step per tick.
struct FakeDevice final : Backend {
    int closeAtPoll = -1;
    int polls = 0, presents = 0, quits = 0;
    double now = 0;
    bool pollEvents(Engine&) override { return polls++ != closeAtPoll; }
    void present(Engine&) override { ++presents; }
    double seconds() override { return now += 1.0 / 60.0; }
    void quit() override { ++quits; }
};
} // namespace

TEST(MainLoop, EndsWhenTheWindowClosesOrTheGameQuits) {
    struct Case {
        const char* what;
        int closeAtPoll;
        int quitAtTick;
        int ticks, quits;
    };
    for (const Case& c : {Case{"window closed", 3, -1, 4, 0}, Case{"game quit", -1, 4, 5, 1}}) {
        SCOPED_TRACE(c.what);
        Engine engine;
        FakeDevice device;
        device.closeAtPoll = c.closeAtPoll;
        device::MainLoop loop(engine, device);
        int ticks = 0;
        while (ticks < 100) {
            if (ticks == c.quitAtTick) engine.os().quit();
            ++ticks;
            if (!loop.tick()) break;
        }
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(device.quits, c.quits);
        EXPECT_TRUE(loop.over());
        EXPECT_FALSE(loop.tick()); // stays over
    }
}

TEST(MainLoop, WindowClosedDuringAScriptQuitsWithoutThrowing) {
    Engine engine;
    FakeDevice device;
    device.closeAtPoll = 2;
    device::DrawEachFrame draw(device);
    engine.addFrameHook([&draw](Engine& e) { draw(e); });
    draw.enabled = true;
    Driver driver(engine);
    EXPECT_NO_THROW(driver.frames(10));
    EXPECT_TRUE(draw.closed());
    EXPECT_TRUE(engine.os().quitRequested);
    EXPECT_EQ(device.presents, 2); // nothing is drawn into a closed window
    EXPECT_EQ(device.polls, 3);
}
