// The wind-up spring in the gallery: wound by a finger circling its key, running down a degree a frame, with
// its running sound from the first hold until it is back at 0 and free, and the meter following it.

#include "tests/game/gadgets/Gallery02Run.h"

#include <cmath>

namespace voltikon::game {
namespace {

using testing::Gallery02Run;
using testing::RunOptions;
using testing::sameAngle;
namespace g = testing::gallery;

struct Spring : ::testing::TestWithParam<bool> {
    Gallery02Run run{RunOptions{1080, 1920, GetParam()}};
    Spring02Controller& spring = run.get<Spring02Controller>(g::kSpring);
    AudioSource& sound = run.get<AudioSource>(g::kSpring);

    // Lands on the key and winds it; the finger stays down, held still long enough for either frame order.
    void wind(float degrees) {
        run.land(0, g::kSpringHandle);
        run.turn(0, degrees, std::fabs(degrees) / 360.0f);
        run.frames(2);
    }
    float shown() const {
        return run.shownAngle(g::kSpringHandle, g::kSpring + ".Spring02Controller.originalRotation",
                              Vec3(0, 0, 1));
    }
};

INSTANTIATE_TEST_SUITE_P(Orders, Spring, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "GadgetsFirst" : "InputFirst"; });

TEST_P(Spring, WoundTo90ItRunsDownIn90FramesAndFallsSilentTheFrameAfter) {
    // A quarter turn, a hair short so that the rounding of the finger's angle cannot leave a fraction above
    // 90 (which would take a 91st frame).
    wind(90.0f - 0.0005f);
    ASSERT_NEAR(spring.phase, 90.0f, 0.001f);
    ASSERT_LE(spring.phase, 90.0f);
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_TRUE(sameAngle(shown(), spring.phase));
    run.driver.up(0);
    // Frames until the key starts to move back, then every frame one degree.
    int guard = 0;
    const float wound = spring.phase;
    while (spring.phase == wound) {
        run.frames(1);
        ASSERT_LT(++guard, 5) << "the key did not start back";
    }
    int frames = 1;
    float last = spring.phase;
    while (spring.phase > 0.0f) {
        run.frames(1);
        ++frames;
        EXPECT_NEAR(last - spring.phase, std::min(1.0f, last), 1e-4f);
        last = spring.phase;
        EXPECT_TRUE(sound.isPlaying()) << "still running in frame " << frames;
        ASSERT_LT(frames, 200);
    }
    EXPECT_EQ(frames, 90);
    EXPECT_TRUE(sameAngle(shown(), 0.0f));
    EXPECT_TRUE(sound.isPlaying()) << "the frame in which it reaches 0";
    run.frames(1);
    EXPECT_FALSE(sound.isPlaying());
}

TEST_P(Spring, WindingCounterClockwiseFrom0KeepsItAt0And360IsItsTop) {
    run.land(0, g::kSpringHandle);
    run.turn(0, -90.0f, 0.3f);
    run.frames(2);
    EXPECT_EQ(spring.phase, 0.0f);
    // The hold's turn counts from where the hold began, so the way back has to be made up first.
    run.turn(0, 135.0f, 0.4f);
    run.frames(2);
    EXPECT_NEAR(spring.phase, 45.0f, 0.01f);
    run.lift(0);
    wind(540.0f);
    EXPECT_EQ(spring.phase, 360.0f);
    EXPECT_TRUE(sameAngle(shown(), 0.0f));
    run.lift(0);
}

TEST_P(Spring, TakingHoldOfAnUnwindingSpringStopsItAndWindingGoesOnFromThere) {
    wind(180.0f);
    run.lift(0);
    run.frames(30);
    ASSERT_LT(spring.phase, 155.0f);
    run.land(1, g::kSpringHandle);
    run.frames(2); // the landing frame (which may still unwind a degree) is over in either frame order
    const float caught = spring.phase;
    run.frames(30);
    EXPECT_EQ(spring.phase, caught);
    EXPECT_TRUE(sound.isPlaying());
    run.turn(1, 30.0f, 0.2f);
    run.frames(2);
    EXPECT_NEAR(spring.phase, caught + 30.0f, 0.01f);
    run.lift(1);
}

TEST_P(Spring, AFingerHeldOnTheKeyAt0KeepsTheSoundPlaying) {
    run.land(0, g::kSpringHandle);
    run.frames(30);
    EXPECT_EQ(spring.phase, 0.0f);
    EXPECT_TRUE(sound.isPlaying());
    run.lift(0);
    run.frames(1);
    EXPECT_FALSE(sound.isPlaying());
}

// The spring takes a share of the effect source's volume, and the gallery's meter follows its winding without
// lag, from 0 for a free key to 1 for a fully wound one.
TEST_P(Spring, PlaysAtAShareOfTheEffectSourceAndDrivesTheMeterAtOnce) {
    EXPECT_FLOAT_EQ(sound.volume, 0.4f * run.boot.effectSource().volume);
    auto& meter = run.get<NeedleMeter>(g::kMeter);
    wind(180.0f);
    EXPECT_NEAR(meter.realPhase, 0.5f, 1e-5f);
    run.turn(0, 180.0f, 0.5f);
    run.frames(2);
    EXPECT_NEAR(meter.realPhase, 1.0f, 1e-5f);
    run.lift(0);
    run.frames(60);
    EXPECT_NEAR(meter.realPhase, spring.phase / 360.0f, 1.5f / 360.0f) << "one frame behind at most";
}

} // namespace
} // namespace voltikon::game
