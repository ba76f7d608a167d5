// The chapter-two indicators in the gallery: the counter rolled by the wheel, the cogs, the half-turn meter
// and the glowing pipe.

#include "tests/game/gadgets/Gallery02Run.h"

#include <cmath>

namespace voltikon::game {
namespace {

using testing::Gallery02Run;
using testing::RunOptions;
using testing::sameAngle;
namespace g = testing::gallery;

// ------------------------------------------------------------------------------------------------------------
// The counter, driven through the wheel: the gallery counts one unit per 36 degrees of wheel, and a wheel's
// written angle is its phase at once, so writing the wheel writes the counter's target in the same frame.

struct CounterCase {
    const char* name;
    float from, to;
    float dt;
    int clicks;
    float seconds;
    float units, tens; // degrees each wheel shows at the end
};

const CounterCase kCounterCases[] = {
    {"ZeroToTwelve", 0.0f, 12.0f, 1.0f / 60.0f, 12, 4.0f, 72.0f, 36.0f},
    {"ZeroToNineAndAHalf", 0.0f, 9.5f, 1.0f / 60.0f, 10, 9.5f / 3.0f, 342.0f, 18.0f},
    {"TwelveDownToZero", 12.0f, 0.0f, 1.0f / 60.0f, 12, 4.0f, 0.0f, 0.0f},
    {"NineteenToTwentyOne", 19.0f, 21.0f, 1.0f / 60.0f, 2, 2.0f / 3.0f, 36.0f, 72.0f},
    // Frames of half a second cross one or two whole numbers each and click once each.
    {"LongFramesClickOncePerFrame", 0.0f, 12.0f, 0.5f, 8, 4.0f, 72.0f, 36.0f},
};

class CounterRoll : public ::testing::TestWithParam<CounterCase> {};

TEST_P(CounterRoll, RollsAtThreeUnitsASecondAndClicksAtEachWholeNumber) {
    const CounterCase& c = GetParam();
    Gallery02Run run;
    auto& counter = run.get<Counter02Controller>(g::kCounter);
    EXPECT_EQ(counter.counterSpeed, 3.0f);
    const std::string wheelPhase = g::kWheel + ".Wheel02Controller.phase";
    if (c.from != 0.0f) {
        run.set(wheelPhase, std::to_string(c.from * 36.0f));
        ASSERT_TRUE(run.driver.waitUntil(
            g::kCounter + ".Counter02Controller.realPhase == " + std::to_string(c.from), 10.0f));
    }
    run.engine().setFixedDeltaTime(c.dt);
    const int clicksBefore = run.played("counter_01");
    run.set(wheelPhase, std::to_string(c.to * 36.0f));
    ASSERT_EQ(counter.phase, c.to);
    int frames = counter.realPhase != c.from ? 1 : 0;
    float midway = 0.0f;
    while (counter.realPhase != c.to) {
        run.frames(1);
        ++frames;
        if (frames == int(std::lround(c.seconds / c.dt / 2.0f))) midway = counter.realPhase;
        ASSERT_LT(frames, 1000);
    }
    EXPECT_NEAR(frames * c.dt, c.seconds, c.dt * 1.01f);
    EXPECT_NEAR(midway, (c.from + c.to) / 2.0f, 3.0f * c.dt * 1.01f) << "rolls evenly";
    EXPECT_EQ(run.played("counter_01") - clicksBefore, c.clicks);
    const std::string rest = g::kCounter + ".Counter02Controller.originalRotation";
    EXPECT_TRUE(sameAngle(run.shownAngle(g::kCounter + "/Units", rest, Vec3(-1, 0, 0)), c.units));
    EXPECT_TRUE(sameAngle(run.shownAngle(g::kCounter + "/Tens", rest, Vec3(-1, 0, 0)), c.tens));
    run.frames(30);
    EXPECT_EQ(run.played("counter_01") - clicksBefore, c.clicks) << "silent at rest";
}

INSTANTIATE_TEST_SUITE_P(Rolls, CounterRoll, ::testing::ValuesIn(kCounterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gallery02Counter, ASceneValueOfItsSpeedGivesWayTo3) {
    Gallery02Run run;
    GameObject& c = run.engine().instantiateJson(
        {{"prefab", "Counter02"},
         {"name", "Counter02_9"},
         {"overrides", {{"", {{"components", {{"Counter02Controller", {{"counterSpeed", 10}}}}}}}}}},
        &run.engine().require("CameraPivot"), "counter test");
    EXPECT_EQ(c.requireComponent<Counter02Controller>().counterSpeed, 3.0f);
}

// ------------------------------------------------------------------------------------------------------------
// The cogs show a written angle at once; writing it again starts nothing.

struct CogCase {
    const char* object;
    const char* cls;
};

class Cog : public ::testing::TestWithParam<CogCase> {};

TEST_P(Cog, ShowsAWrittenAngleAtOnce) {
    const CogCase& c = GetParam();
    Gallery02Run run;
    const std::string field = std::string(c.object) + "." + c.cls + ".";
    auto shown = [&] { return run.shownAngle(c.object, field + "originalRotation", Vec3(0, 0, 1)); };
    run.set(field + "phase", "90");
    EXPECT_EQ(std::get<float>(run.driver.read(field + "realPhase")), 90.0f);
    EXPECT_TRUE(sameAngle(shown(), 90.0f));
    const float changedAt = std::get<float>(run.driver.read(field + "rotationStart"));
    run.frames(10);
    run.set(field + "phase", "90");
    run.frames(10);
    EXPECT_EQ(std::get<float>(run.driver.read(field + "rotationStart")), changedAt);
    EXPECT_TRUE(sameAngle(shown(), 90.0f));
    // Indicators keep following after the level is finished.
    run.finish();
    run.set(field + "phase", "-45");
    EXPECT_TRUE(sameAngle(shown(), -45.0f));
}

INSTANTIATE_TEST_SUITE_P(Cogs, Cog,
                         ::testing::Values(CogCase{"Cog021_1", "Cog021Controller"},
                                           CogCase{"Cog022_1", "Cog022Controller"},
                                           CogCase{"Cog023_1", "Cog023Controller"}),
                         [](const auto& info) { return std::string(info.param.cls); });

TEST(Gallery02Cog, FollowsTheValveAheadOfTheHandlesOwnSwing) {
    Gallery02Run run;
    run.set(g::kValve + ".Pipe028Controller.phase", "90");
    run.frames(1);
    EXPECT_EQ(run.get<game::Cog>("Cog021_1").realPhase, 90.0f);
    const float handle =
        run.shownAngle(g::kValve, g::kValve + ".Pipe028Controller.originalRotation", Vec3(0, 0, 1));
    EXPECT_LT(handle, 45.0f) << "the handle takes 0.3 s; the cog shows the written angle at once";
}

// ------------------------------------------------------------------------------------------------------------
// The half-turn meter (the gallery writes it only when the spring moves, so direct writes stay).

struct MeterRun : Gallery02Run {
    NeedleMeter& meter = get<NeedleMeter>(g::kMeter);
    float needle() const {
        return shownAngle(g::kMeter + "/Needle", g::kMeter + ".Meter021Controller.originalRotation",
                          Vec3(0, 0, 1));
    }
};

TEST(Gallery02Meter, AWrittenValueIsKeptWithinTheScale) {
    struct ClampCase {
        const char* written;
        float expected;
    };
    for (const ClampCase c : {ClampCase{"1.5", 1.0f}, ClampCase{"-0.3", 0.0f}, ClampCase{"0.25", 0.25f}}) {
        SCOPED_TRACE(c.written);
        MeterRun run;
        run.set(g::kMeter + ".Meter021Controller.phase", c.written);
        EXPECT_EQ(run.meter.phase, c.expected);
        run.wait(1.2f);
        EXPECT_EQ(run.meter.realPhase, c.expected);
        EXPECT_TRUE(sameAngle(run.needle(), 180.0f * c.expected));
    }
}

TEST(Gallery02Meter, AMoveAtSpeed1TakesASecondAndAnInstantSetNone) {
    MeterRun run;
    run.wait(2.0f);
    run.set(g::kMeter + ".Meter021Controller.phase", "1");
    run.wait(0.5f);
    EXPECT_NEAR(run.meter.realPhase, 0.5f, 0.02f);
    run.wait(0.45f);
    EXPECT_LT(run.meter.realPhase, 1.0f);
    run.wait(0.1f);
    EXPECT_EQ(run.meter.realPhase, 1.0f);
    EXPECT_TRUE(sameAngle(run.needle(), 180.0f));

    // After a rest longer than the distance needs at that speed, an instant set shows the value in its frame.
    run.wait(2.0f);
    run.meter.phase = 0.0f;
    run.meter.instantSet = true;
    run.frames(1);
    EXPECT_EQ(run.meter.realPhase, 0.0f);
    EXPECT_FALSE(run.meter.instantSet) << "a one-frame request";
    EXPECT_TRUE(sameAngle(run.needle(), 0.0f));
}

// A value beyond the scale is clamped before an instant set takes it, so the needle never swings past an end.
TEST(Gallery02Meter, AnInstantSetBeyondTheScaleStopsAtTheEnd) {
    struct Case {
        float written, expected;
    };
    for (const Case c : {Case{1.5f, 1.0f}, Case{-0.5f, 0.0f}}) {
        SCOPED_TRACE(c.written);
        MeterRun run;
        run.set(g::kMeter + ".Meter021Controller.phase", c.expected == 0.0f ? "1" : "0");
        run.wait(2.5f);
        run.meter.phase = c.written;
        run.meter.instantSet = true;
        for (int i = 0; i < 60; ++i) {
            run.frames(1);
            EXPECT_GE(run.meter.realPhase, 0.0f);
            EXPECT_LE(run.meter.realPhase, 1.0f);
            const float a = run.needle();
            EXPECT_TRUE(a >= -0.01f || a <= -179.99f) << "needle at " << a << " in frame " << i;
        }
        EXPECT_EQ(run.meter.realPhase, c.expected);
        EXPECT_TRUE(sameAngle(run.needle(), 180.0f * c.expected));
    }
}

// At speed 0 the needle stands at the start of its move; a shown value written straight into realPhase then
// sends it back there instead of turning it by a division of nothing by nothing.
TEST(Gallery02Meter, AtSpeed0TheNeedleStaysAtTheStartOfItsMove) {
    MeterRun run;
    run.meter.speed = 0.0f;
    run.meter.realPhase = 0.3f;
    run.frames(1);
    EXPECT_EQ(run.meter.realPhase, 0.0f);
    EXPECT_TRUE(sameAngle(run.needle(), 0.0f));
    run.set(g::kMeter + ".Meter021Controller.phase", "0.5");
    run.wait(0.5f);
    EXPECT_EQ(run.meter.realPhase, 0.0f);
    run.meter.speed = 1.0f;
    run.frames(1);
    EXPECT_EQ(run.meter.realPhase, 0.5f) << "catches up with the clock";
}

// ------------------------------------------------------------------------------------------------------------
// The glowing pipe.

struct PipeRun : Gallery02Run {
    Pipe02Controller& pipe = get<Pipe02Controller>(g::kPipe);
    Material& glass() const { return *get<MeshRenderer>(g::kPipe).sharedMaterials().at(1); }
    Vec4 glow() const { return glass().color("_EmissionColor"); }
};

TEST(Gallery02Pipe, GlowsWithTheValveAndShowsAColourOnlyWhenItChanges) {
    PipeRun run;
    EXPECT_EQ(run.glow(), Vec4(0, 0, 0, 1));
    run.turnAndLetGo(0, g::kValve, 90.0f, 0.5f);
    run.frames(2);
    EXPECT_GT(run.glow().y, 0.2f) << "the open valve lights the pipe";
    EXPECT_EQ(run.glow(), run.pipe.phase);
    EXPECT_EQ(run.glass().name, "Pipe02GlowMaterial");

    // The same colour written again sets nothing: a colour put on the material meanwhile stays.
    const Vec4 shown = run.pipe.phase;
    run.glass().setColor("_EmissionColor", Vec4(1, 0, 0, 1));
    run.pipe.phase = shown;
    run.frames(2);
    EXPECT_EQ(run.glow(), Vec4(1, 0, 0, 1));
    run.pipe.phase = Vec4(0.2f, 0.3f, 0.4f, 1.0f);
    run.frames(1);
    EXPECT_EQ(run.glow(), Vec4(0.2f, 0.3f, 0.4f, 1.0f));
}

TEST(Gallery02Pipe, FreezesOnceTheLevelIsFinishedWhileTheCogFollowsOn) {
    PipeRun run;
    run.turnAndLetGo(0, g::kValve, 45.0f, 0.3f);
    run.frames(2);
    const Vec4 before = run.glow();
    run.finish();
    run.set(g::kValve + ".Pipe028Controller.phase", "180");
    run.frames(30);
    EXPECT_EQ(run.pipe.phase, Vec4(0.15f, 0.85f, 1.0f, 1.0f)) << "the gallery still writes the colour";
    EXPECT_EQ(run.glow(), before);
    EXPECT_EQ(run.get<game::Cog>("Cog021_1").realPhase, 180.0f) << "cogs have no end-of-level gate";
    EXPECT_TRUE(
        sameAngle(run.shownAngle(g::kValve, g::kValve + ".Pipe028Controller.originalRotation", Vec3(0, 0, 1)),
                  45.0f, 0.1f))
        << "the valve shows no written angle once finished";
}

} // namespace
} // namespace voltikon::game
