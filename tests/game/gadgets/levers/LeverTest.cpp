// The lever: drags on its handle, the freezed play, run-on after a moving release, moves to written values,
// its continuous sound, and the end-of-level fade.

#include "game/gadgets/levers/Lever.h"
#include "tests/game/gadgets/GadgetBench.h"

#include <optional>

namespace voltikon::game {
namespace {

using testing::BenchOptions;
using testing::GadgetBench;
using testing::placed;

constexpr const char* kHandle = "Lever01_1/Lever01/Handle";
constexpr float kRange =
    0.22f * 1920.0f; // finger travel in pixels for the whole range on a 1920-pixel screen

struct LeverSetup {
    std::optional<float> scenePhase; // the scene's own start value
    BenchOptions options{};
};

class LeverRig {
  public:
    explicit LeverRig(LeverSetup s = {}) : bench(machine(s), s.options) {}

    static std::vector<nlohmann::json> machine(const LeverSetup& s) {
        nlohmann::json overrides = nullptr;
        if (s.scenePhase)
            overrides = {
                {"Lever01/Handle", {{"components", {{"Lever01Controller", {{"phase", *s.scenePhase}}}}}}}};
        return {placed("Lever01", "Lever01_1", 0.0f, 0.0f, overrides)};
    }

    Lever& lever() const { return bench.gadget<Lever>(kHandle); }
    AudioSource& source() const { return bench.engine->requireComponent<AudioSource>(kHandle); }
    template <class V> V field(const char* f) const {
        return bench.read<V>(std::string(kHandle) + ".Lever01Controller." + f);
    }
    float sfxVolume() const { return field<float>("sfxVolume"); }
    bool sounding() const { return source().isPlaying(); }
    int soundStarts() const { return bench.played("lever01_loop"); }
    // How far the handle leans to the top of the screen, in degrees: -30 at position 0, +30 at 1.
    float lean() const {
        const Vec3 up = bench.engine->require(kHandle).up();
        return glm::degrees(std::atan2(-up.z, up.y));
    }
    static float leanAt(float position) { return -30.0f + 60.0f * position; }

    // Finger down on the handle, through the touch-down step, so that the next frame is the drag's first.
    void grab() const {
        bench.driver->down(0, kHandle);
        bench.frames(bench.engine->reverseOrder() ? 2 : 1);
    }
    void drag(Vec2 pixels, float seconds) const { bench.driver->move(0, pixels, seconds); }
    void release() const { bench.driver->up(0); }
    // Frames until the lever is at rest after a release (no drag, no run-on, no written move); -1 if never.
    int framesUntilRest(float limitSeconds = 10.0f) const {
        for (int n = 1; n <= bench.driver->framesFor(limitSeconds); ++n) {
            bench.frames(1);
            if (!field<bool>("inMove") && lever().acceleration == 0.0f && !field<bool>("codeMove")) return n;
        }
        return -1;
    }

    GadgetBench bench;
};

// ---------------------------------------------------------------- drags

TEST(Lever01, DragFollowsTheFingerOverTheWholeRange) {
    struct Case {
        const char* what;
        Vec2 travel; // pixels, y up
        float phase;
    };
    const Case cases[] = {
        {"up by 11 % of the screen height", {0, 0.5f * kRange}, 0.5f},
        {"up by 22 %", {0, kRange}, 1.0f},
        {"up by 35 %: held at the end", {0, 1.6f * kRange}, 1.0f},
        {"right by 11 %", {0.5f * kRange, 0}, 0.5f},
        {"down from 0: held at the end", {0, -0.5f * kRange}, 0.0f},
    };
    for (bool reverse : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (reverse ? ", gadgets first" : ", input first"));
            LeverRig rig({std::nullopt, {1.0f / 60.0f, reverse}});
            rig.bench.frames(1);
            EXPECT_NEAR(rig.lean(), LeverRig::leanAt(0), 0.01f);
            rig.grab();
            rig.drag(c.travel, 0.5f);
            rig.bench.wait(0.3f); // the finger rests, so the release is not a moving one
            EXPECT_NEAR(rig.lever().phase, c.phase, 1e-4f);
            EXPECT_NEAR(rig.lean(), LeverRig::leanAt(c.phase), 0.01f);
            rig.release();
            rig.bench.frames(2);
            EXPECT_FALSE(rig.sounding()) << "the sound stops at once when the lever rests";
            rig.bench.wait(1.0f);
            EXPECT_NEAR(rig.lever().phase, c.phase, 1e-4f) << "stays where it was let go";
        }
    }
}

TEST(Lever01, NothingMovesInTheTouchDownFrame) {
    LeverRig rig;
    rig.bench.frames(1);
    rig.bench.driver->down(0, kHandle);
    rig.bench.frames(1);
    EXPECT_FALSE(rig.field<bool>("inMove"));
    rig.drag({0, 0.5f * kRange}, 0.0f);
    EXPECT_TRUE(rig.field<bool>("inMove")) << "the drag starts in the next frame";
    EXPECT_NEAR(rig.lever().phase, 0.5f, 1e-4f);
}

// While freezed, a drag moves the lever at most freezediff from where it began, and a lever held at that
// limit counts as standing still for the sound.
TEST(Lever01, FreezedLimitsEachDragAroundItsStart) {
    auto steps = [](float first, int more, float each) {
        std::vector<float> v{first};
        v.insert(v.end(), std::size_t(more), each);
        return v;
    };
    struct Case {
        const char* what;
        bool freezed;
        std::vector<float> steps; // finger steps, one a frame, in shares of the range (up positive)
        float phase;
        bool sound;
    };
    const Case cases[] = {
        {"freezed, far up: held 0.1 above, silent", true, steps(1.0f, 20, 0.05f), 0.4f, false},
        {"freezed, far down: held 0.1 below, silent", true, steps(-1.0f, 20, -0.05f), 0.2f, false},
        {"freezed, within the play", true, steps(0.05f, 10, 0.002f), 0.37f, true},
        {"free, far up", false, steps(1.0f, 20, 0.05f), 1.0f, true},
        {"free, far down", false, steps(-1.0f, 20, -0.05f), 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LeverRig rig({0.3f});
        rig.bench.wait(0.5f); // the scene's start value is reached by a written move
        ASSERT_NEAR(rig.lever().phase, 0.3f, 1e-6f);
        rig.lever().freezed = c.freezed;
        rig.grab();
        rig.bench.frames(1); // the drag's first frame, where the sound may not start yet
        bool sounded = false;
        for (float step : c.steps) {
            rig.drag({0, step * kRange}, 0.0f);
            sounded = sounded || rig.sounding();
        }
        EXPECT_NEAR(rig.lever().phase, c.phase, 1e-4f);
        EXPECT_EQ(sounded, c.sound);
    }
}

// ---------------------------------------------------------------- run-on

// A release while the finger still moves runs on in the same direction. Each frame the step is divided by
// the frame time times 72: at 1/60 s by 1.2, so the run-on adds 2.2 x 5 = 11 last drag steps; at 1/30 s
// by 2.4, 2.2 x 5/7; at 1/90 s it grows and runs to the end.
TEST(Lever01, RunOnAfterAMovingReleaseDependsOnTheFrameTime) {
    struct Case {
        float dt;
        bool reverse;
        float stepsOfRunOn; // run-on distance in last drag steps; < 0: runs to the end
    };
    const Case cases[] = {{1.0f / 60.0f, false, 11.0f},
                          {1.0f / 60.0f, true, 11.0f},
                          {1.0f / 30.0f, false, 2.2f * 5.0f / 7.0f},
                          {1.0f / 90.0f, false, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("frame time 1/" + std::to_string(std::lround(1.0f / c.dt)) +
                     (c.reverse ? ", gadgets first" : ""));
        LeverRig rig({std::nullopt, {c.dt, c.reverse}});
        rig.bench.frames(1);
        rig.grab();
        rig.drag({0, 0.3f * kRange}, 0.5f);
        rig.release();
        // The last drag frame's position and step, whichever frame the gadget saw it in.
        float atRelease = rig.lever().phase, lastStep = rig.field<float>("lastDelta");
        bool soundedDuringRunOn = false;
        int frames = 0;
        for (; frames < 1000; ++frames) {
            rig.bench.frames(1);
            if (rig.field<bool>("inMove")) {
                atRelease = rig.lever().phase;
                lastStep = rig.field<float>("lastDelta");
                continue;
            }
            if (rig.lever().acceleration == 0.0f) break;
            soundedDuringRunOn = soundedDuringRunOn || rig.sounding();
        }
        ASSERT_LT(frames, 1000) << "never came to rest";
        // Stopped at an end by the clamp, it finds itself at rest in the next frame.
        if (c.stepsOfRunOn < 0) rig.bench.frames(1);
        ASSERT_LT(lastStep, -0.001f) << "the finger went up";
        if (c.stepsOfRunOn < 0) {
            EXPECT_EQ(rig.lever().phase, 1.0f);
        } else {
            EXPECT_NEAR(rig.lever().phase - atRelease, -lastStep * c.stepsOfRunOn, 1e-3f);
        }
        EXPECT_TRUE(soundedDuringRunOn);
        EXPECT_FALSE(rig.sounding()) << "stops at once when it rests";
        EXPECT_NEAR(rig.lean(), LeverRig::leanAt(rig.lever().phase), 0.01f);
    }
}

TEST(Lever01, ReleaseAfterTheFingerStoppedLeavesItWhereItIs) {
    LeverRig rig;
    rig.bench.frames(1);
    rig.grab();
    rig.drag({0, 0.4f * kRange}, 0.3f);
    rig.bench.frames(2);
    const float held = rig.lever().phase;
    rig.release();
    rig.bench.frames(2);
    EXPECT_FALSE(rig.sounding());
    rig.bench.wait(1.0f);
    EXPECT_EQ(rig.lever().phase, held);
}

TEST(Lever01, CaughtDuringItsRunOnItTakesItUpAgainWhenLetGo) {
    LeverRig rig;
    rig.bench.frames(1);
    rig.grab();
    rig.drag({0, 0.2f * kRange}, 0.25f);
    rig.release();
    rig.bench.frames(5);
    ASSERT_GT(rig.lever().acceleration * -1.0f, 0.0001f) << "running on upwards";
    rig.grab();
    rig.bench.wait(0.3f);
    const float caught = rig.lever().phase;
    rig.bench.wait(0.3f);
    EXPECT_EQ(rig.lever().phase, caught) << "held still while caught";
    EXPECT_LT(rig.lever().acceleration, -0.0001f) << "a drag does not clear the run-on";
    rig.release();
    ASSERT_GT(rig.framesUntilRest(), 0);
    EXPECT_GT(rig.lever().phase, caught + 0.005f);
}

// ---------------------------------------------------------------- written values

TEST(Lever01, WrittenValueSwingsTheHandleThereInAThirdOfASecond) {
    struct Case {
        float start;
        float written;
        float target;
    };
    const Case cases[] = {{0.0f, 1.0f, 1.0f}, {0.0f, 1.7f, 1.0f}, {0.5f, -0.5f, 0.0f}, {0.6f, 0.1f, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.start) + " written " + std::to_string(c.written));
        LeverRig rig({c.start});
        rig.bench.wait(0.5f);
        ASSERT_EQ(rig.lever().phase, c.start);
        ASSERT_FALSE(rig.sounding());
        const int starts = rig.soundStarts();
        rig.lever().phase = c.written;
        rig.bench.frames(1);
        const float t0 = rig.bench.time();
        EXPECT_EQ(rig.lever().phase, c.target) << "reads the (clamped) written value at once";
        EXPECT_TRUE(rig.sounding());
        EXPECT_EQ(rig.soundStarts(), starts + 1);
        rig.bench.wait(0.15f);
        const float half = c.start + (c.target - c.start) * (rig.bench.time() - t0) / 0.3f;
        EXPECT_NEAR(rig.lean(), LeverRig::leanAt(half), 0.01f);
        EXPECT_EQ(rig.lever().phase, c.target);
        while (rig.field<bool>("codeMove") && rig.bench.time() - t0 < 1.0f)
            rig.bench.frames(1);
        EXPECT_NEAR(rig.bench.time() - t0, 0.3f, 1.5f / 60.0f);
        EXPECT_NEAR(rig.lean(), LeverRig::leanAt(c.target), 0.01f);
        EXPECT_FALSE(rig.sounding()) << "stops when the move ends";
    }
}

TEST(Lever01, SceneStartValueIsReachedByAWrittenMoveWithItsSound) {
    LeverRig rig({0.5f});
    rig.bench.frames(1);
    EXPECT_TRUE(rig.sounding());
    EXPECT_LT(rig.lean(), LeverRig::leanAt(0.1f));
    rig.bench.wait(0.5f);
    EXPECT_NEAR(rig.lean(), LeverRig::leanAt(0.5f), 0.01f);
}

// ---------------------------------------------------------------- sound

TEST(Lever01, SoundStartsFromTheSecondDragFrameAtTheEffectVolume) {
    LeverRig rig;
    rig.bench.frames(1);
    EXPECT_EQ(rig.sfxVolume(), 0.7f) << "the default effect volume of the game state";
    EXPECT_EQ(rig.source().volume, 0.7f);
    rig.grab();
    rig.drag({0, 0.05f * kRange}, 0.0f); // the drag's first frame, already moving
    EXPECT_GT(rig.lever().phase, 0.0f);
    EXPECT_FALSE(rig.sounding()) << "not within 0.1 s of the drag's start";
    rig.drag({0, 0.05f * kRange}, 0.0f);
    EXPECT_TRUE(rig.sounding());
    EXPECT_EQ(rig.source().volume, rig.sfxVolume());
}

TEST(Lever01, AFadeOutRunsItsCourseThenTheSoundRestarts) {
    LeverRig rig;
    rig.bench.frames(1);
    rig.grab();
    rig.drag({0, 0.05f * kRange}, 0.1f);
    ASSERT_TRUE(rig.sounding());
    rig.bench.frames(2); // the finger stops: the fade-out begins
    ASSERT_TRUE(rig.field<bool>("soundFadeOutInProgress"));
    const float fadeStart = rig.field<float>("soundFadeStart");
    // The finger moves on steadily; the fade goes on regardless.
    float last = rig.source().volume;
    while (rig.bench.time() < fadeStart + 0.55f) {
        rig.drag({0, 0.005f * kRange}, 0.0f);
        ASSERT_TRUE(rig.sounding());
        ASSERT_LT(rig.source().volume, last);
        last = rig.source().volume;
    }
    EXPECT_EQ(rig.soundStarts(), 1);
    while (rig.bench.time() < fadeStart + 0.7f)
        rig.drag({0, 0.005f * kRange}, 0.0f);
    EXPECT_TRUE(rig.sounding());
    EXPECT_EQ(rig.source().volume, rig.sfxVolume());
    EXPECT_EQ(rig.soundStarts(), 2) << "restarted once the fade had run out";
    EXPECT_LT(rig.lever().phase, 1.0f) << "the finger must still have room to move";
}

// ---------------------------------------------------------------- end of level

TEST(Lever01, OnceTheLevelIsFinishedTheSoundFadesAndNothingMoves) {
    LeverRig rig;
    rig.bench.frames(1);
    rig.grab();
    rig.drag({0, 0.3f * kRange}, 0.3f);
    ASSERT_TRUE(rig.sounding());
    rig.bench.finish();
    rig.bench.frames(1);
    const float t0 = rig.bench.time();
    const float frozenAt = rig.lever().phase;
    const float frozenLean = rig.lean();
    rig.drag({0, 0.3f * kRange}, 0.3f);
    EXPECT_EQ(rig.lever().phase, frozenAt) << "touches are ignored";
    EXPECT_NEAR(rig.source().volume, rig.sfxVolume() * (1.0f - (rig.bench.time() - t0) / 0.6f), 0.02f);
    EXPECT_TRUE(rig.sounding());
    rig.release();
    rig.lever().phase = 0.0f;
    rig.bench.wait(0.35f);
    EXPECT_FALSE(rig.sounding()) << "faded out over 0.6 s";
    EXPECT_EQ(rig.source().volume, rig.sfxVolume());
    EXPECT_EQ(rig.lean(), frozenLean) << "written values are not shown";
    rig.bench.wait(1.0f);
    EXPECT_FALSE(rig.sounding());
}

} // namespace
} // namespace voltikon::game
