// The needle meter, driven by writes to `phase` and `speed` as level scripts do.

#include "game/gadgets/meters/NeedleMeter.h"
#include "tests/game/gadgets/GadgetBench.h"

namespace voltikon::game {
namespace {

using testing::GadgetBench;
using testing::placed;

constexpr const char* kMeter = "Meter01_1";
constexpr float kDt = 1.0f / 60.0f;

// A meter whose scene gives it a start value.
nlohmann::json meterAt(float start) {
    return placed("Meter01", kMeter, 0.0f, 0.0f,
                  {{"", {{"components", {{"Meter01Controller", {{"phase", start}}}}}}}});
}

struct Meter01 : ::testing::Test {
    std::unique_ptr<GadgetBench> bench;
    void build(float start) {
        bench = std::make_unique<GadgetBench>(std::vector<nlohmann::json>{meterAt(start)});
    }
    NeedleMeter& meter() const { return bench->gadget<NeedleMeter>(kMeter); }
    // Where the needle points on the panel, as an angle from the top of the screen, clockwise positive.
    float needleAngle() const {
        const Vec3 d =
            bench->engine->require(std::string(kMeter) + "/Needle").worldRotation() * Vec3(0, -1, 0);
        return glm::degrees(std::atan2(d.x, -d.z));
    }
    float elapsedSince(float t0) const { return bench->time() - t0; }
};

TEST_F(Meter01, WrittenValuesAreClampedToTheScale) {
    build(0.0f);
    const std::pair<float, float> cases[] = {{1.5f, 1.0f}, {-3.0f, -1.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}};
    for (auto [written, kept] : cases) {
        meter().phase = written;
        bench->frames(1);
        EXPECT_EQ(meter().phase, kept) << "written " << written;
        bench->wait(2.5f);
        EXPECT_EQ(meter().realPhase, kept);
        EXPECT_NEAR(needleAngle(), kept * 60.0f, 0.05f);
    }
}

TEST_F(Meter01, StartsAtItsSceneValueAtRest) {
    build(-0.5f);
    bench->frames(1);
    EXPECT_EQ(meter().realPhase, -0.5f);
    // Not moved yet: the model's rest pose points at the top of the screen.
    EXPECT_NEAR(needleAngle(), 0.0f, 0.05f);
}

TEST_F(Meter01, MovesAtItsSpeedAndSwingsSixtyDegreesEachWay) {
    struct Case {
        float speed;
        float seconds; // for the whole move from -1 to 1
    };
    for (Case c : {Case{1.0f, 2.0f}, Case{4.0f, 0.5f}, Case{0.5f, 4.0f}}) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        build(-1.0f);
        meter().speed = c.speed;
        bench->frames(1);
        meter().phase = 1.0f;
        bench->frames(1);
        const float t0 = bench->read<float>(std::string(kMeter) + ".Meter01Controller.moveStart");
        bench->wait(c.seconds / 2);
        EXPECT_NEAR(meter().realPhase, -1.0f + 2.0f * elapsedSince(t0) / c.seconds, 1e-4f);
        EXPECT_NEAR(needleAngle(), meter().realPhase * 60.0f, 0.05f);
        while (meter().realPhase != 1.0f && elapsedSince(t0) < c.seconds + 1.0f)
            bench->frames(1);
        EXPECT_NEAR(elapsedSince(t0), c.seconds, kDt);
        EXPECT_NEAR(needleAngle(), 60.0f, 0.05f) << "a positive value swings to the right";
    }
}

TEST_F(Meter01, AtSpeedZeroTheNeedleWaitsThenCatchesUpWithTheClock) {
    struct Case {
        float held;     // seconds at speed 0
        float expected; // realPhase in the first frame back at speed 1 (of a 2-second move from -1 to 1)
    };
    for (Case c : {Case{0.5f, -0.5f}, Case{3.0f, 1.0f}}) {
        SCOPED_TRACE("held " + std::to_string(c.held) + " s");
        build(-1.0f);
        bench->frames(1);
        meter().speed = 0.0f;
        meter().phase = 1.0f;
        for (int n = 0; n < bench->driver->framesFor(c.held); ++n) {
            bench->frames(1);
            ASSERT_EQ(meter().realPhase, -1.0f);
        }
        EXPECT_NEAR(needleAngle(), -60.0f, 0.05f);
        meter().speed = 1.0f;
        bench->frames(1);
        EXPECT_NEAR(meter().realPhase, c.expected, 1e-3f);
    }
}

TEST_F(Meter01, ANewTargetMidMoveStartsFromThePreviousTarget) {
    build(0.0f);
    bench->frames(1);
    meter().phase = 1.0f;
    bench->wait(0.25f);
    ASSERT_NEAR(meter().realPhase, 0.25f, 0.02f);
    meter().phase = -1.0f;
    bench->frames(1);
    EXPECT_NEAR(meter().realPhase, 1.0f, 0.01f) << "jumped to the previous target";
    const float t0 = bench->time();
    while (meter().realPhase != -1.0f && elapsedSince(t0) < 3.0f)
        bench->frames(1);
    EXPECT_NEAR(elapsedSince(t0), 2.0f, 1.5f * kDt) << "and glides the whole way from there";
}

// A level stops the needle by writing back the value it shows: the needle is at that value already, so it
// stays there, and the next target moves it on from there.
TEST_F(Meter01, WritingBackTheShownValueStopsTheNeedleWhereItStands) {
    build(-1.0f);
    bench->frames(1);
    meter().phase = 1.0f;
    bench->wait(0.5f);
    const float standing = meter().realPhase;
    ASSERT_GT(standing, -0.6f);
    ASSERT_LT(standing, -0.4f);
    meter().phase = standing;
    for (int n = 0; n < 60; ++n) {
        bench->frames(1);
        ASSERT_EQ(meter().realPhase, standing) << "frame " << n;
    }
    meter().phase = 0.0f;
    bench->frames(2);
    EXPECT_GT(meter().realPhase, standing);
    EXPECT_LT(meter().realPhase, standing + 0.05f);
}

TEST_F(Meter01, WritingTheCurrentTargetAgainStartsNoNewMove) {
    build(-1.0f);
    bench->frames(1);
    meter().phase = 1.0f;
    bench->frames(1);
    const float t0 = bench->time();
    bench->wait(0.5f);
    for (int n = 0; n < 10; ++n) {
        meter().phase = 1.0f;
        bench->frames(1);
    }
    while (meter().realPhase != 1.0f && elapsedSince(t0) < 4.0f)
        bench->frames(1);
    EXPECT_NEAR(elapsedSince(t0), 2.0f, 1.5f * kDt);
}

TEST_F(Meter01, KeepsFollowingAfterTheLevelIsFinished) {
    build(0.0f);
    bench->finish();
    meter().phase = 0.5f;
    bench->wait(1.0f);
    EXPECT_EQ(meter().realPhase, 0.5f);
}

TEST_F(Meter01, NeedleStaysOnTheMeterWhenTheViewIsTurned) {
    build(0.0f);
    bench->frames(1);
    bench->engine->require("CameraPivot").setWorldRotation(eulerToQuat({20.0f, 0.0f, -30.0f}));
    meter().phase = 0.5f;
    bench->wait(1.0f);
    const Quat local = bench->engine->require(std::string(kMeter) + "/Needle").localRotation();
    const Quat expected = eulerToQuat({90.0f, 0.0f, 0.0f}) * angleAxis(30.0f, {0, 0, 1});
    EXPECT_GT(std::fabs(glm::dot(local, expected)), 0.99999f);
}

} // namespace
} // namespace voltikon::game
