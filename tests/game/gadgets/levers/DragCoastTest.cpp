// The drag-and-coast family: the chapter-two lever against the chapter-one lever frame by frame, and the
// valve and the wheel turned by fingers circling them in the gallery.

#include "game/gadgets/levers/Lever.h"
#include "tests/game/gadgets/Gallery02Run.h"

#include <functional>
#include <vector>

namespace voltikon::game {
namespace {

using testing::Boot;
using testing::Gallery02Run;
using testing::RunOptions;
using testing::sameAngle;
using testing::TempDataDir;
namespace g = testing::gallery;

// ------------------------------------------------------------------------------------------------------------
// The chapter-two lever is the chapter-one lever without its freeze limit. With the limit off, the same
// fingers on both give the same lever in every frame: position, run-on, handle orientation and sound.

class LeverPair {
  public:
    // Builds a small scene with both levers under one pivot. Frame time and update order are set
    // before the boot starts, so they hold from the first frame, and the driver is created once
    // the objects it will touch exist. One frame is run before a script gets the pair.
    LeverPair(float dt, bool reverseOrder) : boot(dir) {
        Engine& e = *boot.engine;
        e.setFixedDeltaTime(dt);
        e.setReverseOrder(reverseOrder);
        boot.start();
        e.instantiateJson({{"name", "Main Camera"},
                           {"position", {0, 10, 0}},
                           {"rotation", {-90, 0, 0}},
                           {"components", {{{"type", "Camera"}, {"fieldOfView", 40}}}}},
                          nullptr, "lever pair");
        e.instantiateJson({{"name", "LevelController"},
                           {"components", {{{"type", "InputController"}}, {{"type", "LevelFinished"}}}}},
                          nullptr, "lever pair");
        e.instantiateJson({{"name", "CameraPivot"},
                           {"children",
                            {{{"prefab", "Lever01"}, {"name", "Lever01_1"}, {"position", {-1, 0, 0}}},
                             {{"prefab", "Lever02"}, {"name", "Lever02_1"}, {"position", {1, 0, 0}}}}}},
                          nullptr, "lever pair");
        driver = std::make_unique<Driver>(e);
        driver->frames(1);
    }

    Lever& one() const { return boot.engine->requireComponent<Lever>(kOne); }
    Lever& two() const { return boot.engine->requireComponent<Lever>(kTwo); }
    // Stores straight into both components between frames, so both levers meet the new value in
    // the same frame.
    void write(float v) const {
        one().phase = v;
        two().phase = v;
    }
    // Finger 0 holds the chapter-one lever and finger 1 the chapter-two lever until up() lifts
    // both.
    void down() const {
        driver->down(0, kOne);
        driver->down(1, kTwo);
    }
    // Both fingers by the same pixels, then one frame.
    void step(Vec2 delta = Vec2(0.0f)) const {
        // Moves the fingers through the input feed instead of the driver, so both moves fall in
        // the same engine frame. A finger that is not down is skipped, which lets scripts keep
        // calling step() after a release just to pass frames.
        InputFeed& feed = boot.engine->inputFeed();
        for (int f : {0, 1})
            if (feed.isDown(f)) feed.fingerMove(f, feed.position(f) + delta);
        boot.engine->frame();
    }
    void up() const {
        driver->up(0);
        driver->up(1);
    }
    void finish() const { boot.engine->requireComponent<LevelFinished>("LevelController").finished = true; }

    // Everything the two levers show or keep, in the same frame.
    void expectSame(int frame) const {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Compared exactly, not within a tolerance: the same input at the same times has to give
        // the same arithmetic in both levers, down to the moments at which fades and moves began.
        EXPECT_EQ(one().phase, two().phase);
        EXPECT_EQ(one().acceleration, two().acceleration);
        for (const char* f : {"prevPhase", "lastDelta", "soundFadeStart", "codeMoveStart"})
            EXPECT_EQ(std::get<float>(driver->read(std::string(kOne) + ".Lever01Controller." + f)),
                      std::get<float>(driver->read(std::string(kTwo) + ".Lever02Controller." + f)))
                << f;
        for (const char* f : {"inMove", "codeMove", "soundFadeOutInProgress", "kill"})
            EXPECT_EQ(std::get<bool>(driver->read(std::string(kOne) + ".Lever01Controller." + f)),
                      std::get<bool>(driver->read(std::string(kTwo) + ".Lever02Controller." + f)))
                << f;
        const Quat a = boot.engine->require(kOne).worldRotation();
        const Quat b = boot.engine->require(kTwo).worldRotation();
        // The dot product of two unit quaternions is the cosine of half the angle between them, so
        // 1e-6 below 1 allows a difference of about 0.16 degrees.
        EXPECT_NEAR(glm::dot(a, b), 1.0f, 1e-6f) << "handle orientation";
        const auto& sa = boot.engine->requireComponent<AudioSource>(kOne);
        const auto& sb = boot.engine->requireComponent<AudioSource>(kTwo);
        EXPECT_EQ(sa.isPlaying(), sb.isPlaying());
        EXPECT_EQ(sa.volume, sb.volume);
    }

    // The chapter-one prefab has one more level above its handle, so the two paths differ in depth
    // as well as in name.
    static constexpr const char* kOne = "Lever01_1/Lever01/Handle";
    static constexpr const char* kTwo = "Lever02_1/Handle";
    // Declaration order matters: the directory is created before the boot that uses it and removed
    // after it, and the driver, which works on the boot's engine, is destroyed first.
    TempDataDir dir;
    Boot boot;
    std::unique_ptr<Driver> driver;
};

struct PairScript {
    const char* name;
    float dt;
    std::function<void(const LeverPair&, const std::function<void()>&)>
        run; // the callback is one checked frame
};

// In these scripts step() advances the engine by one frame and frame() then compares the levers;
// frame() advances nothing itself. A step without a frame() after it would leave that frame
// unchecked.
const PairScript kPairScripts[] = {
    {"SlowDragThenRest", 1.0f / 60.0f,
     [](const LeverPair& p, const auto& frame) {
         p.down();
         frame();
         for (int i = 0; i < 40; ++i)
             p.step(Vec2(0.0f, 3.0f)), frame();
         // Five frames with resting fingers before the lift, so the release is not a moving one.
         for (int i = 0; i < 5; ++i)
             p.step(), frame();
         p.up();
         for (int i = 0; i < 50; ++i)
             p.step(), frame();
     }},
    {"FlickRunsOnToTheEnd", 1.0f / 60.0f,
     [](const LeverPair& p, const auto& frame) {
         p.down();
         frame();
         // The same 120 pixels as the slow drag, in 6 frames instead of 40, and lifted straight
         // from the movement so that a run-on follows.
         for (int i = 0; i < 6; ++i)
             p.step(Vec2(0.0f, 20.0f)), frame();
         p.up();
         for (int i = 0; i < 120; ++i)
             p.step(), frame();
     }},
    {"FlickAt30FramesASecondDiesAway", 1.0f / 30.0f,
     [](const LeverPair& p, const auto& frame) {
         p.down();
         frame();
         // At 1/30 s a run-on dies away sooner: LeverTest has the step divided by the frame time
         // times 72, which is 2.4 here against 1.2 at 1/60 s.
         for (int i = 0; i < 4; ++i)
             p.step(Vec2(0.0f, 25.0f)), frame();
         p.up();
         for (int i = 0; i < 60; ++i)
             p.step(), frame();
         // Back down, past 0.
         p.down();
         frame();
         // 800 pixels down against the 100 dragged up before, so the levers meet their lower end
         // while the fingers keep going.
         for (int i = 0; i < 10; ++i)
             p.step(Vec2(0.0f, -80.0f)), frame();
         p.up();
         for (int i = 0; i < 30; ++i)
             p.step(), frame();
     }},
    {"WrittenValueThenADragTakesOver", 1.0f / 60.0f,
     [](const LeverPair& p, const auto& frame) {
         p.write(0.5f);
         // Eight frames are about 0.13 s, less than the 0.3 s a written move takes, so the fingers
         // land while the handles are still swinging.
         for (int i = 0; i < 8; ++i)
             p.step(), frame();
         p.down();
         frame();
         // A diagonal drag, so the sideways share of the finger's travel is compared too.
         for (int i = 0; i < 10; ++i)
             p.step(Vec2(10.0f, 4.0f)), frame();
         p.up();
         for (int i = 0; i < 60; ++i)
             p.step(), frame();
         // Beyond the end of the range, to compare the clamping; the 40 frames that follow, about
         // 0.67 s, outlast the move.
         p.write(1.7f);
         for (int i = 0; i < 40; ++i)
             p.step(), frame();
     }},
    {"FinishedWhileSounding", 1.0f / 60.0f,
     [](const LeverPair& p, const auto& frame) {
         p.down();
         frame();
         for (int i = 0; i < 8; ++i)
             p.step(Vec2(0.0f, 6.0f)), frame();
         p.up();
         // Only three frames after a moving release, so that the level finishes while the levers
         // still sound.
         for (int i = 0; i < 3; ++i)
             p.step(), frame();
         p.finish();
         // Fifty frames, about 0.83 s, cover the whole 0.6 s end-of-level fade and some silence
         // after it.
         for (int i = 0; i < 50; ++i)
             p.step(), frame();
         // Writes and touches after the finish: both levers have to treat them alike in each
         // frame.
         p.write(0.1f);
         p.down();
         frame();
         for (int i = 0; i < 10; ++i)
             p.step(Vec2(0.0f, -10.0f)), frame();
     }},
};

struct PairCase {
    const PairScript* script;
    bool reverseOrder;
};

class LeverTwoAsLeverOne : public ::testing::TestWithParam<PairCase> {};

TEST_P(LeverTwoAsLeverOne, SameInEveryFrame) {
    const PairCase& c = GetParam();
    LeverPair pair(c.script->dt, c.reverseOrder);
    int n = 0;
    bool moved = false;
    c.script->run(pair, [&] {
        pair.expectSame(n++);
        // Guards against an empty success: two levers that both ignored the script would agree in
        // every comparison.
        moved = moved || pair.two().phase != 0.0f;
    });
    EXPECT_TRUE(moved) << "the script never moved the levers";
}

// Each script in both update orders, ten cases in all. The cases point into kPairScripts, which
// lives as long as the program, so the pointers stay valid when the vector is gone.
std::vector<PairCase> pairCases() {
    std::vector<PairCase> v;
    for (const auto& s : kPairScripts)
        for (bool r : {false, true})
            v.push_back({&s, r});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Scripts, LeverTwoAsLeverOne, ::testing::ValuesIn(pairCases()), [](const auto& info) {
    // The suffix keeps the two orders of a script apart, as parameter names must be unique within
    // the suite.
    return std::string(info.param.script->name) + (info.param.reverseOrder ? "GadgetsFirst" : "InputFirst");
});

// ------------------------------------------------------------------------------------------------------------
// The lever in the gallery: one drag begun anywhere covers the whole range, and the small cog follows it.

TEST(Gallery02Lever, ADragBegunAtAThirdReachesBothEnds) {
    Gallery02Run run;
    run.set(g::kLever + ".Lever02Controller.phase", "0.3");
    // Longer than the 0.3 s move to the written value, so the drag starts from a lever at rest.
    run.wait(0.4f);
    auto& lever = run.get<Lever>(g::kLever);
    ASSERT_FLOAT_EQ(lever.phase, 0.3f);
    // 422.4 pixels, the finger travel that covers the whole range.
    const float range = 0.22f * 1920.0f;
    run.land(0, g::kLever, Vec2(0.0f));
    // Half a range down from 0.3 would be -0.2, so the lever is held at 0.
    run.driver.move(0, Vec2(0.0f, -0.5f * range), 0.3f);
    run.frames(2);
    EXPECT_EQ(lever.phase, 0.0f);
    // Without lifting, the finger ends 1.1 ranges above its landing point, enough to get from 0.3
    // past 1.
    run.driver.move(0, Vec2(0.0f, 1.6f * range), 0.5f);
    run.frames(2);
    EXPECT_EQ(lever.phase, 1.0f);
    run.lift(0);
    run.frames(2);
    EXPECT_EQ(lever.phase, 1.0f);
    // The cog makes one full turn over the lever's range, so position 1 shows as 360.
    EXPECT_FLOAT_EQ(run.get<Cog>("Cog023_1").realPhase, 360.0f);
}

// ------------------------------------------------------------------------------------------------------------
// The valve: turns of a finger around the handle, each landed afresh, held still and released.

struct ValveCase {
    const char* name;
    // Each entry is a separate touch: land, turn, let go. The next entry goes on from the angle
    // the last one left.
    std::vector<float> turns; // degrees, clockwise positive
    float expected;
};

// Expected values are the running sum held within 0 to 180: 90 + 180 stops at 180, while 120 - 50
// gives 70.
const ValveCase kValveCases[] = {
    {"QuarterTurnTo90", {90.0f}, 90.0f},
    {"FurtherHalfTurnStopsAt180", {90.0f, 180.0f}, 180.0f},
    {"OneLongTurnStopsAt180", {250.0f}, 180.0f},
    {"CounterClockwiseFrom0StaysAt0", {-45.0f}, 0.0f},
    {"TurnBackContinuesFromWhereItWas", {120.0f, -50.0f}, 70.0f},
};

struct ValveRun : ::testing::TestWithParam<std::tuple<ValveCase, bool>> {};

TEST_P(ValveRun, EndsAtTheAngleAndShowsIt) {
    const auto& [c, reverse] = GetParam();
    Gallery02Run run(RunOptions{1080, 1920, reverse});
    // Each turn is made at 180 degrees a second whatever its size, so 90 degrees take 0.5 s.
    for (float t : c.turns)
        run.turnAndLetGo(0, g::kValve, t, std::fabs(t) / 180.0f);
    run.frames(10);
    auto& valve = run.get<Pipe028Controller>(g::kValve);
    EXPECT_NEAR(valve.phase, c.expected, 0.05f);
    EXPECT_EQ(valve.acceleration, 0.0f) << "released at rest, so no run-on";
    // The angle the handle really shows, measured about its z axis from its original rotation, so
    // a right phase with a wrong picture fails.
    EXPECT_TRUE(
        sameAngle(run.shownAngle(g::kValve, g::kValve + ".Pipe028Controller.originalRotation", Vec3(0, 0, 1)),
                  c.expected));
    // The gallery's big cog shows the valve's angle.
    EXPECT_EQ(run.get<Cog>("Cog021_1").realPhase, valve.phase);
}

INSTANTIATE_TEST_SUITE_P(Turns, ValveRun,
                         ::testing::Combine(::testing::ValuesIn(kValveCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "GadgetsFirst" : "InputFirst");
                         });

TEST(Gallery02Valve, ARunOnContinuesTheTurnUntilItDiesAwayOrHitsTheStop) {
    // The two flicks turn at 360 and 600 degrees a second. The slower must come to rest short of
    // the stop; the faster is let go about 60 degrees before it and must reach it.
    struct Flick {
        float degrees, seconds;
        bool reachesStop;
    };
    for (const Flick f : {Flick{90.0f, 0.25f, false}, Flick{120.0f, 0.2f, true}}) {
        SCOPED_TRACE(f.degrees);
        Gallery02Run run;
        auto& valve = run.get<Pipe028Controller>(g::kValve);
        run.land(0, g::kValve);
        run.turn(0, f.degrees, f.seconds);
        const float released = valve.phase;
        run.lift(0); // while the finger still circles
        float last = valve.phase;
        int rising = 0;
        // Frame by frame the angle may never fall back, and it must rise in more than three
        // frames, so a single jump to the final angle does not count as a run-on.
        for (int i = 0; i < 150; ++i) {
            run.frames(1);
            EXPECT_GE(valve.phase, last);
            rising += valve.phase > last;
            last = valve.phase;
        }
        EXPECT_GT(rising, 3) << "ran on";
        EXPECT_EQ(valve.acceleration, 0.0f);
        EXPECT_GT(valve.phase, released + 20.0f);
        if (f.reachesStop) {
            EXPECT_EQ(valve.phase, 180.0f);
        } else {
            EXPECT_LT(valve.phase, 180.0f);
        }
        EXPECT_FALSE(run.get<AudioSource>(g::kValve).isPlaying()) << "silent once at rest";
    }
}

TEST(Gallery02Valve, TouchingARunningOnHandleStopsItWhereItIs) {
    Gallery02Run run;
    auto& valve = run.get<Pipe028Controller>(g::kValve);
    run.land(0, g::kValve);
    run.turn(0, 60.0f, 0.2f);
    run.lift(0);
    // Lets the run-on get going first; the assertion below makes sure there is something to stop.
    run.frames(2);
    ASSERT_NE(valve.acceleration, 0.0f);
    run.land(1, g::kValve);
    run.frames(2); // the landing frame passes, and the hold is seen in either frame order
    const float caught = valve.phase;
    EXPECT_EQ(valve.acceleration, 0.0f);
    run.frames(5);
    // Letting go must not start the valve again. This differs from the chapter-one lever, which
    // takes its run-on up again after being caught.
    run.lift(1);
    run.frames(30);
    EXPECT_EQ(valve.phase, caught);
}

TEST(Gallery02Valve, AWrittenAngleBeyondTheStopSwingsTo180WithinTheMoveTime) {
    Gallery02Run run;
    auto& valve = run.get<Pipe028Controller>(g::kValve);
    auto& source = run.get<AudioSource>(g::kValve);
    run.set(g::kValve + ".Pipe028Controller.phase", "200");
    // The phase reads the clamped target at once, while the shown angle still has to swing there,
    // which is why the two are checked separately below.
    EXPECT_EQ(valve.phase, 180.0f);
    run.frames(4);
    EXPECT_TRUE(source.isPlaying());
    const float midway =
        run.shownAngle(g::kValve, g::kValve + ".Pipe028Controller.originalRotation", Vec3(0, 0, 1));
    // Wide bounds: they prove that the handle is between its ends, not how far it has come.
    EXPECT_GT(midway, 5.0f);
    EXPECT_LT(midway, 175.0f);
    run.wait(0.3f);
    EXPECT_TRUE(sameAngle(
        run.shownAngle(g::kValve, g::kValve + ".Pipe028Controller.originalRotation", Vec3(0, 0, 1)), 180.0f));
    run.wait(0.7f);
    EXPECT_FALSE(source.isPlaying());
}

TEST(Gallery02Valve, TheSoundStartsOnlyFrom60DegreesASecondAndFadesWhenSlower) {
    Gallery02Run run;
    auto& source = run.get<AudioSource>(g::kValve);
    run.land(0, g::kValve);
    run.turn(0, 20.0f, 1.0f); // 20 degrees a second
    EXPECT_FALSE(source.isPlaying());
    // The same finger goes on without lifting, so the change of speed alone starts the sound.
    run.turn(0, 60.0f, 0.5f); // 120 degrees a second
    EXPECT_TRUE(source.isPlaying());
    const float full = source.volume;
    run.frames(10); // held still: the fade-out runs
    EXPECT_TRUE(source.isPlaying());
    EXPECT_LT(source.volume, full);
    // Enough for the rest of the fade-out, with the finger still down: the silence comes from
    // resting, not from the release.
    run.wait(0.6f);
    EXPECT_FALSE(source.isPlaying());
    run.lift(0);
}

// ------------------------------------------------------------------------------------------------------------
// The wheel.

TEST(Gallery02Wheel, ThreeCirclesTurnItTo1080) {
    // Run in both update orders, since the result must not depend on whether input or gadgets go
    // first.
    for (bool reverse : {false, true}) {
        Gallery02Run run(RunOptions{1080, 1920, reverse});
        run.turnAndLetGo(0, g::kWheel, 1080.0f, 2.0f);
        run.frames(5);
        auto& wheel = run.get<Wheel02Controller>(g::kWheel);
        EXPECT_NEAR(wheel.phase, 1080.0f, 0.1f);
        EXPECT_EQ(wheel.acceleration, 0.0f);
        // Three full turns bring the picture back to 0, so the turns themselves can be read only
        // from the phase.
        EXPECT_TRUE(sameAngle(
            run.shownAngle(g::kWheel, g::kWheel + ".Wheel02Controller.originalRotation", Vec3(0, 0, 1)), 0.0f,
            0.1f));
        // The counter advances by 1 for each 36 degrees: 1080 / 36 = 30.
        EXPECT_NEAR(run.get<Counter02Controller>(g::kCounter).phase, 30.0f, 0.01f);
    }
}

// The knob locks the wheel; a locked wheel wiggles 15 degrees either way from its settled angle.
TEST(Gallery02Wheel, TheLockAllows15DegreesAndKeepsTheWheelWhereTheFingerLeftIt) {
    struct LockCase {
        float turn, expected;
    };
    // Turns past the limit on both sides and one inside it: 90 is held at 15, -90 at -15, and 10
    // stays 10.
    for (const LockCase c : {LockCase{90.0f, 15.0f}, LockCase{-90.0f, -15.0f}, LockCase{10.0f, 10.0f}}) {
        SCOPED_TRACE(c.turn);
        Gallery02Run run;
        auto& wheel = run.get<Wheel02Controller>(g::kWheel);
        run.driver.tap(g::kKnob);
        run.frames(1);
        ASSERT_TRUE(wheel.stop);
        run.land(0, g::kWheel);
        run.turn(0, c.turn, 0.5f);
        run.frames(2);
        EXPECT_NEAR(wheel.phase, c.expected, 0.01f);
        // The same finger goes 5 degrees further the same way, so that it is moving when it lifts.
        run.turn(0, c.turn > 0 ? 5.0f : -5.0f, 0.1f);
        run.lift(0); // while the finger still circles: no run-on for a locked wheel
        // The finger's whole turn held to the lock's play: 10 + 5 gives 15, and 90 + 5 is held at
        // 15 as well.
        const float left = std::clamp(c.turn + (c.turn > 0 ? 5.0f : -5.0f), -15.0f, 15.0f);
        run.frames(20);
        EXPECT_NEAR(wheel.phase, left, 0.01f);
        EXPECT_EQ(wheel.acceleration, 0.0f);
        EXPECT_FALSE(run.get<AudioSource>(g::kWheel).isPlaying());
        // A second turn is measured from the same settled angle, 0.
        run.land(0, g::kWheel);
        // Tells the two possible centres apart: in the 10 degree case the wheel rests at 15, and
        // 20 more degrees measured from there would end at 30 instead of 15.
        run.turn(0, 2.0f * c.turn, 0.5f);
        run.frames(2);
        EXPECT_NEAR(wheel.phase, c.turn > 0 ? 15.0f : -15.0f, 0.01f);
        run.lift(0);
    }
}

TEST(Gallery02Wheel, AnAngleWrittenWhileLockedIsTakenAsSettledWhenTheLockIsLifted) {
    Gallery02Run run;
    auto& wheel = run.get<Wheel02Controller>(g::kWheel);
    run.driver.tap(g::kKnob);
    run.frames(1);
    run.set(g::kWheel + ".Wheel02Controller.phase", "100");
    run.frames(5);
    run.driver.tap(g::kKnob); // unlocked
    ASSERT_FALSE(wheel.stop);
    // Watched in each of the 30 frames after unlocking, because a swing that started late or ended
    // early would be missed by a single look at the end.
    for (int i = 0; i < 30; ++i) {
        run.frames(1);
        EXPECT_FALSE(std::get<bool>(run.driver.read(g::kWheel + ".Wheel02Controller.codeMove")));
    }
    EXPECT_EQ(wheel.phase, 100.0f);
    // The phase keeps the written 100 while the wheel still shows its old angle, 0: the value is
    // taken over without being shown.
    EXPECT_TRUE(sameAngle(
        run.shownAngle(g::kWheel, g::kWheel + ".Wheel02Controller.originalRotation", Vec3(0, 0, 1)), 0.0f));
    // The next turn starts from the written angle.
    run.turnAndLetGo(0, g::kWheel, 30.0f, 0.3f);
    // 100 written plus 30 turned; a turn that started from the shown angle would end at 30.
    EXPECT_NEAR(wheel.phase, 130.0f, 0.05f);
}

// With limits, a written angle beyond one swings towards it and stays at the limit it passes; at no frame
// does the wheel show an angle beyond it, also when the move's last frame comes after its 0.3 s.
TEST(Gallery02Wheel, AWrittenAngleBeyondALimitStopsAtTheLimit) {
    struct LimitCase {
        const char* written;
        float expected;
        float dt;
    };
    // The 0.07 s case makes the move end between frames: the fifth frame comes at 0.35 s, where an
    // unlimited move to 181 would have gone on to about 211.
    for (const LimitCase c :
         {LimitCase{"300", 180.0f, 1.0f / 60.0f}, LimitCase{"-250", -180.0f, 1.0f / 60.0f},
          LimitCase{"181", 180.0f, 0.07f}, LimitCase{"90", 90.0f, 1.0f / 60.0f}}) {
        SCOPED_TRACE(c.written);
        Gallery02Run run;
        run.engine().setFixedDeltaTime(c.dt);
        auto& wheel = run.get<Wheel02Controller>(g::kWheel);
        // Limits are off unless switched on, as the turn to 1080 above shows.
        wheel.enableMinMaxRot = true;
        run.set(g::kWheel + ".Wheel02Controller.phase", c.written);
        // Reads the angle before stepping, so the first pass checks the state right after the
        // write. Even at 1/60 s the 40 frames, about 0.67 s, outlast the move.
        for (int i = 0; i < 40; ++i) {
            const float shown =
                run.shownAngle(g::kWheel, g::kWheel + ".Wheel02Controller.originalRotation", Vec3(0, 0, 1));
            // The read-back wraps at 180, so an angle past a limit would show with the other sign; the limit
            // itself reads 180 either way.
            const bool atLimit = std::fabs(shown) >= 179.99f;
            if (c.expected > 0) {
                EXPECT_TRUE(shown >= -0.01f || atLimit) << shown << " in frame " << i;
            } else {
                EXPECT_TRUE(shown <= 0.01f || atLimit) << shown << " in frame " << i;
            }
            run.frames(1);
        }
        EXPECT_EQ(wheel.phase, c.expected);
        EXPECT_TRUE(sameAngle(
            run.shownAngle(g::kWheel, g::kWheel + ".Wheel02Controller.originalRotation", Vec3(0, 0, 1)),
            c.expected));
        EXPECT_FALSE(run.get<AudioSource>(g::kWheel).isPlaying());
    }
}

TEST(Gallery02Wheel, WithLimitsTurnsAndRunOnsStopAt180) {
    Gallery02Run run;
    auto& wheel = run.get<Wheel02Controller>(g::kWheel);
    wheel.enableMinMaxRot = true;
    run.turnAndLetGo(0, g::kWheel, 270.0f, 1.0f);
    EXPECT_EQ(wheel.phase, 180.0f);
    // Counted from the limit, not from where the finger went: 180 - 200 = -20, whereas 270 - 200
    // would be 70.
    run.turnAndLetGo(0, g::kWheel, -200.0f, 1.0f);
    EXPECT_NEAR(wheel.phase, -20.0f, 0.05f);
    // A flick towards the limit runs on into it and stops there.
    run.land(0, g::kWheel);
    // From about -20 the finger brings the wheel to about 100, so the run-on has to cover the last
    // 80 degrees to the limit.
    run.turn(0, 120.0f, 0.2f);
    run.lift(0);
    run.wait(1.0f);
    EXPECT_EQ(wheel.phase, 180.0f);
    EXPECT_EQ(wheel.acceleration, 0.0f);
}

// The wheel has no limits here, so nothing but the second touch can account for its sudden stop.
TEST(Gallery02Wheel, TouchingARunningOnWheelStopsIt) {
    Gallery02Run run;
    auto& wheel = run.get<Wheel02Controller>(g::kWheel);
    run.land(0, g::kWheel);
    run.turn(0, 90.0f, 0.15f);
    run.lift(0);
    run.frames(2);
    ASSERT_NE(wheel.acceleration, 0.0f);
    run.land(1, g::kWheel);
    run.frames(2);
    const float caught = wheel.phase;
    EXPECT_EQ(wheel.acceleration, 0.0f);
    // The run-on must stay cleared after the catching finger lifts, so the angle is compared
    // exactly 20 frames later.
    run.lift(1);
    run.frames(20);
    EXPECT_EQ(wheel.phase, caught);
}

} // namespace
} // namespace voltikon::game
