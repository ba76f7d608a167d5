// The clock, the seeded random draws, the per-frame touch list built from raw finger events, and the screen.
#include "EngineKit.h"
#include <gtest/gtest.h>
#include <set>

using namespace voltikon;
using namespace voltikon::enginetest;

namespace {

TEST(EngineClockTest, FixedStepsInjectedStepsAndTime) {
    auto engine = makeEngine();
    engine->frame();
    EXPECT_FLOAT_EQ(engine->deltaTime(), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(engine->time(), 1.0f / 60.0f);
    // Injected steps are used up one per frame, in the order given, ahead of the fixed step.
    engine->injectSteps({0.1f, 0.25f});
    engine->frame();
    EXPECT_FLOAT_EQ(engine->deltaTime(), 0.1f);
    engine->frame();
    EXPECT_FLOAT_EQ(engine->deltaTime(), 0.25f);
    engine->frame();
    EXPECT_FLOAT_EQ(engine->deltaTime(), 1.0f / 60.0f) << "back to the fixed step";
    // The sum of all four steps: 1/60 + 0.1 + 0.25 + 1/60.
    EXPECT_FLOAT_EQ(engine->time(), 2.0f / 60.0f + 0.35f);
    EXPECT_EQ(engine->frameCount(), 4u);
}

TEST(EngineRandomTest, BoundsAndSeeds) {
    Random r(42);
    std::set<int> ints;
    // With 5000 draws over four possible integers, a value missing from the set means it cannot be
    // drawn, not bad luck.
    for (int i = 0; i < 5000; ++i) {
        float f = r.range(-0.1f, 0.1f);
        ASSERT_GE(f, -0.1f);
        ASSERT_LE(f, 0.1f);
        int k = r.range(3, 7);
        ASSERT_GE(k, 3);
        ASSERT_LT(k, 7) << "the upper bound is excluded";
        ints.insert(k);
    }
    EXPECT_EQ(ints, (std::set<int>{3, 4, 5, 6}));
    // An empty or reversed range does not fail but returns the lower argument, so range(5, 2)
    // gives 5.
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
    EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 10; ++i) {
        // Each call advances its generator, so the draw is kept in x to compare the same position
        // in all the sequences.
        const auto x = a.nextU32();
        EXPECT_EQ(x, b.nextU32());
        // A single equal draw between different seeds could be chance, so one difference in ten is
        // enough. Once it is found, the short circuit stops drawing from c.
        differs = differs || x != c.nextU32();
    }
    EXPECT_TRUE(differs);
}

// What the feed reports for one frame: the touch list and whether the back key went down.
struct Phases {
    std::vector<Touch> touches;
    bool back = false;
};

// Every call counts as a new frame and moves the phases on. Keep the result when several things
// about one frame are to be checked, since a second call already shows the following frame.
Phases next(InputFeed& feed) {
    Phases p;
    feed.beginFrame(p.touches, p.back);
    return p;
}

TEST(EngineInputTest, RawFingerEventsBecomePhasesPerFrame) {
    InputFeed feed;
    feed.fingerDown(3, {10, 20});
    feed.fingerMove(3, {15, 20}); // before the first frame: still a Began, at the latest position
    auto f1 = next(feed);
    ASSERT_EQ(f1.touches.size(), 1u);
    EXPECT_EQ(f1.touches[0].fingerId, 3);
    EXPECT_EQ(f1.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(f1.touches[0].position, Vec2(15, 20));
    // at(0) throws on an empty list, so a lost touch fails the test instead of reading past the
    // end.
    EXPECT_EQ(next(feed).touches.at(0).phase, TouchPhase::Stationary);
    feed.fingerMove(3, {15, 40});
    EXPECT_EQ(next(feed).touches.at(0).phase, TouchPhase::Moved);
    feed.fingerMove(3, {15, 40});
    EXPECT_EQ(next(feed).touches.at(0).phase, TouchPhase::Stationary)
        << "a move to the same place is no move";
    feed.fingerUp(3);
    // isDown follows the raw event at once, while the Ended phase only shows up in the next
    // frame's list.
    EXPECT_FALSE(feed.isDown(3));
    auto up = next(feed);
    EXPECT_EQ(up.touches.at(0).phase, TouchPhase::Ended);
    // The lift carries no position of its own, so Ended repeats the last one the finger moved to.
    EXPECT_EQ(up.touches.at(0).position, Vec2(15, 40));
    EXPECT_TRUE(next(feed).touches.empty());

    // Down and up between two frames: Began, then Ended in the next frame.
    feed.fingerDown(0, {1, 1});
    feed.fingerUp(0);
    EXPECT_EQ(next(feed).touches.at(0).phase, TouchPhase::Began);
    EXPECT_EQ(next(feed).touches.at(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(next(feed).touches.empty());

    feed.fingerDown(1, {5, 5});
    // This frame takes the Began, so that the cancel below is the only thing left to report.
    next(feed);
    feed.fingerCancel(1);
    EXPECT_EQ(next(feed).touches.at(0).phase, TouchPhase::Canceled);

    feed.backKey();
    EXPECT_TRUE(next(feed).back);
    EXPECT_FALSE(next(feed).back) << "down in one frame only";
}

// The feed takes any finger number; what the game ignores is the game's choice. A finger -1 once went silent
// after its Began (still held, yet gone from the list, never Ended).
TEST(EngineInputTest, AnyFingerNumberGoesThroughAllItsPhases) {
    // Covers negative numbers, where -1 might be mistaken for "no finger", and numbers far larger
    // than a count of fingers. Each gets a fresh feed, so no state carries over.
    for (int id : {-1, -2, 8, 1 << 20}) {
        SCOPED_TRACE(id);
        InputFeed feed;
        feed.fingerDown(id, {4, 4});
        EXPECT_EQ(next(feed).touches.at(0).phase, TouchPhase::Began);
        EXPECT_TRUE(feed.isDown(id));
        const auto held = next(feed);
        ASSERT_EQ(held.touches.size(), 1u);
        EXPECT_EQ(held.touches[0].fingerId, id);
        EXPECT_EQ(held.touches[0].phase, TouchPhase::Stationary);
        feed.fingerUp(id);
        EXPECT_EQ(next(feed).touches.at(0).phase, TouchPhase::Ended);
        EXPECT_TRUE(next(feed).touches.empty());
    }
}

TEST(EngineScreenTest, TheSafeAreaIsTheWholeScreenUnlessSet) {
    EngineConfig cfg = fixtureConfig();
    cfg.screenWidth = 720;
    cfg.screenHeight = 1600;
    Engine engine(cfg);
    EXPECT_EQ(engine.screen().safeArea.min, Vec2(0, 0));
    EXPECT_EQ(engine.screen().safeArea.max, Vec2(720, 1600));
    // No safe area was set explicitly, so it has to follow the new size instead of staying at 720
    // x 1600.
    engine.screen().setSize(1080, 2400);
    EXPECT_EQ(engine.screen().safeArea.max, Vec2(1080, 2400)) << "a new size without a cut-out";
}

} // namespace
