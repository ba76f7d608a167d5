// Animation playback as the gadgets rely on it: play, rewind + play, stop, is playing, the end of a "once"
// clip, and widget properties.
#include "EngineKit.h"
#include <gtest/gtest.h>

using namespace voltikon;
using namespace voltikon::enginetest;

namespace {

// The test framework builds a new fixture for each test, so each one has its own engine and a
// freshly loaded scene. The raw pointers refer to objects of that scene and are good only while it
// stays loaded.
struct EngineAnimationTest : ::testing::Test {
    std::unique_ptr<Engine> engine = makeEngine();
    Animation* anim = nullptr;
    GameObject* player = nullptr;
    void SetUp() override {
        engine->loadSceneImmediate("Anim");
        player = &engine->require("Player");
        anim = &player->requireComponent<Animation>();
    }
    // TSlide moves the player from x 0 to x 1, so this tells how far the clip has come.
    float x() const { return player->localPosition().x; }
    // Frames until the named clip stops, up to a limit.
    int framesUntilStopped(const char* clip, int limit = 1000) {
        // Asks before it steps, so a clip that is not playing gives 0. A looping clip would not
        // end by itself; the limit ends the wait and is then the result.
        int n = 0;
        while (anim->isPlaying(clip) && n < limit) {
            engine->frame();
            ++n;
        }
        return n;
    }
};

// The expected count is 0.4 s divided by the step, rounded up: at 1/144 that is 57.6, so 58
// frames, and at 1/60 exactly 24, with no extra frame from rounding. One engine serves all the
// cases, so from the second on play() starts with x at 1 and must bring it back to 0 itself.
TEST_F(EngineAnimationTest, OnceClipStopsAfterItsLengthInFrames) {
    struct Case {
        float dt;
        int frames;
    } cases[] = {{1.0f / 60.0f, 24}, {1.0f / 120.0f, 48}, {1.0f / 30.0f, 12}, {1.0f / 144.0f, 58}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dt 1/" << 1.0f / c.dt);
        engine->setFixedDeltaTime(c.dt);
        EXPECT_FALSE(anim->isPlaying()) << "nothing plays by itself without playAutomatically";
        anim->play(); // the default clip, TSlide: 0.4 s
        EXPECT_TRUE(anim->isPlaying("TSlide"));
        EXPECT_EQ(x(), 0.0f) << "the first key applies at once";
        EXPECT_EQ(framesUntilStopped("TSlide"), c.frames);
        EXPECT_FALSE(anim->isPlaying());
        // An exact comparison: the last step may overshoot the length, as at 1/144, and the pose
        // must still be the last key and not a value beyond or short of it.
        EXPECT_EQ(x(), 1.0f) << "ends on its last key";
    }
}

void runFrames(Engine& e, int n) {
    for (int i = 0; i < n; ++i)
        e.frame();
}

// With 24 frames to the whole clip, 12 frames reach the middle. A second play there leaves 12 to
// go, while rewind followed by play gives the full 24 again.
TEST_F(EngineAnimationTest, PlayOfAPlayingClipContinuesAndRewindPlusPlayRestartsIt) {
    anim->play("TSlide");
    runFrames(*engine, 12);
    EXPECT_NEAR(x(), 0.5f, 1e-5f);
    anim->play("TSlide");
    EXPECT_NEAR(x(), 0.5f, 1e-5f) << "a plain play does not restart a playing clip";
    EXPECT_EQ(framesUntilStopped("TSlide"), 12);

    // The clip has run out by now, so this play starts from the first key, and the 12 frames bring
    // it to the middle once more before the rewind.
    anim->play("TSlide");
    runFrames(*engine, 12);
    anim->rewind("TSlide");
    anim->play("TSlide");
    EXPECT_EQ(x(), 0.0f) << "rewind and play restart it";
    EXPECT_EQ(framesUntilStopped("TSlide"), 24);
}

TEST_F(EngineAnimationTest, PlainPlayOfAFinishedClipStartsItAgain) {
    anim->play("TSlide");
    // 30 frames are 6 more than the clip lasts, so it has stopped by itself and not been stopped
    // by a call.
    runFrames(*engine, 30);
    ASSERT_FALSE(anim->isPlaying("TSlide"));
    anim->play("TSlide");
    EXPECT_TRUE(anim->isPlaying("TSlide"));
    EXPECT_EQ(x(), 0.0f);
    EXPECT_EQ(framesUntilStopped("TSlide"), 24);
}

// Goes through the ways a clip can stop: another clip starting, stop without a name and stop by
// name. The steps build on each other, so their order matters.
TEST_F(EngineAnimationTest, StopAndSwitchingClips) {
    anim->play("TSlide");
    runFrames(*engine, 5);
    anim->play("TSpin");
    EXPECT_FALSE(anim->isPlaying("TSlide")) << "playing one clip stops the others";
    EXPECT_TRUE(anim->isPlaying("TSpin"));
    // 75 frames of 1/60 s are 1.25 s; at one turn a second that is 450 degrees, which reads as 90.
    runFrames(*engine, 75);
    EXPECT_TRUE(anim->isPlaying("TSpin")) << "a loop keeps playing past its length";
    EXPECT_NEAR(player->requireChild("Cap").localEulerAngles().z, 90.0f, 0.05f)
        << "a quarter into its second turn";
    // TSlide is no longer playing, so stopping it by name must leave TSpin running.
    anim->stop("TSlide");
    EXPECT_TRUE(anim->isPlaying());
    anim->stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->isPlaying("TSpin"));
    // Asking about a clip that does not exist answers false and does not throw.
    EXPECT_FALSE(anim->isPlaying("NoSuchClip"));
    anim->play("TSlide");
    runFrames(*engine, 3);
    anim->stop("TSlide");
    EXPECT_FALSE(anim->isPlaying());
    const float held = x();
    runFrames(*engine, 3);
    EXPECT_EQ(x(), held) << "a stopped clip leaves the pose where it was";
}

// Deactivating the object stops the clip, not just its display. The 30 frames that follow are more
// than the 18 the clip had left, so playback going on unseen would have moved x.
TEST_F(EngineAnimationTest, HiddenPlayerStops) {
    anim->play("TSlide");
    runFrames(*engine, 6);
    player->setActive(false);
    EXPECT_FALSE(anim->isPlaying());
    const float held = x();
    runFrames(*engine, 30);
    EXPECT_EQ(x(), held);
}

// No play call is made here: the clip is already running once the scene is loaded. It fades from 1
// to 0 in 30 frames, so 15 give one half. The last value is compared exactly, since a nearly
// transparent image would still be drawn.
TEST_F(EngineAnimationTest, AutomaticPlayAnimatesWidgetAlpha) {
    auto& fader = engine->require("Fader");
    auto& a = fader.requireComponent<Animation>();
    auto& img = fader.requireComponent<Image>();
    EXPECT_TRUE(a.isPlaying("FadeOut"));
    EXPECT_EQ(img.alpha(), 1.0f);
    runFrames(*engine, 15);
    EXPECT_NEAR(img.alpha(), 0.5f, 1e-4f);
    runFrames(*engine, 15);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(img.alpha(), 0.0f);
}

// Less motion asked for holds a decorative clip on its first key; a clip the game times plays on as ever.
TEST_F(EngineAnimationTest, LessMotionHoldsOnlyDecorativeClips) {
    // Two clips that differ only in name and in the decorative flag, so the flag alone decides the
    // result. Each key is a time followed by x, y and z: x goes from 0 to 2 in one second, and
    // after 15 frames a clip that runs has clearly left 0.
    for (bool decorative : {true, false}) {
        SCOPED_TRACE(decorative ? "decorative" : "timed by the game");
        const char* name = decorative ? "Breathe" : "Drift";
        nlohmann::json j = {{"name", name},
                            {"wrap", "loop"},
                            {"length", 1.0},
                            {"decorative", decorative},
                            {"tracks", {{{"property", "position"}, {"keys", {{0, 0, 0, 0}, {1, 2, 0, 0}}}}}}};
        anim->addClip(parseAnimationClip(j, "inline"));
        engine->os().reducedMotion = true;
        anim->play(name);
        runFrames(*engine, 15);
        // Checks both directions at once: the decorative clip must still be at 0, and the other
        // must not be.
        EXPECT_EQ(x() == 0.0f, decorative);
        // play is not called again, so the held clip must have stayed in the playing state to move
        // on from here.
        engine->os().reducedMotion = false;
        runFrames(*engine, 15);
        EXPECT_GT(x(), 0.0f) << "with motion allowed again it plays";
        anim->stop();
        // Stopping keeps the pose, so x is put back by hand; otherwise the second round could pass
        // on the position left over from the first.
        player->setLocalPosition(Vec3(0.0f));
    }
    // Here the flag is the number 1 and not a boolean, and parsing is expected to refuse the clip
    // with a ContentError.
    EXPECT_THROW(parseAnimationClip({{"name", "Bad"}, {"decorative", 1}, {"length", 1.0}}, "inline"),
                 ContentError);
}

} // namespace
