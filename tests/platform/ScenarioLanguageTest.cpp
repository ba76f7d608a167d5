// The scenario language and its driver: when each command takes effect, what tap, move and circle send, the
// expect operators, waituntil's timeout, file checks and how failures are reported.
#include "EngineKit.h"
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

using namespace voltikon;
using namespace voltikon::enginetest;

namespace {

// Fixture for all the tests below. GoogleTest builds a fresh one per test, so every test starts at
// frame 0 in scene Script with no finger down. Within a test the driver and engine persist across
// run() calls, so a finger put down by one script can be moved or lifted by the next.
struct ScenarioLanguageTest : ::testing::Test {
    Log log;
    std::unique_ptr<Engine> engine = makeEngine();
    // Built on a reference to the engine, so it is declared after it: members are destroyed in
    // reverse order and the driver goes first.
    std::unique_ptr<Driver> d;
    // Points at a component of scene Script and is not owned. Tests that load another scene do not
    // read it afterwards.
    TTouchLog* touches = nullptr;
    std::filesystem::path dataDir;
    void SetUp() override {
        // mkdtemp needs the six trailing X characters and overwrites them in place, hence a
        // mutable string that holds the real folder name after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "voltikon-scenario-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir = pattern;
        // Set before the scene loads, so anything that reads the path while loading already gets
        // the temporary folder.
        engine->os().persistentDataPath = dataDir;
        engine->loadSceneImmediate("Script");
        d = std::make_unique<Driver>(*engine);
        touches = &engine->requireComponent<TTouchLog>("Probe");
    }
    // Runs while the engine and driver still exist. The error_code overload keeps a failed delete
    // from throwing out of the teardown.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    // The name test.vsc is what failure messages carry in front of the line number, and several
    // tests match on it. Unless keepGoing is set, the script stops at its first failure.
    ScenarioResult run(const std::string& script, bool keepGoing = false) {
        return runScenario(*d, script, "test.vsc", keepGoing);
    }
    std::uint64_t frame() const { return engine->frameCount(); }
    // The touch log grows over the whole test, so checks pick out one frame by its absolute
    // number, usually counted from a frame() taken earlier.
    std::vector<SeenTouch> seenIn(std::uint64_t f) const {
        std::vector<SeenTouch> r;
        for (auto& t : touches->seen)
            if (t.frame == f) r.push_back(t);
        return r;
    }
};

// The do/while makes the macro one statement, so it works with a semicolon after it. It uses
// EXPECT, so a failing script does not end the test, and it guards against an empty failures list
// before printing the first entry.
#define EXPECT_RUNS(script)                                                                                  \
    do {                                                                                                     \
        ScenarioResult r_ = run(script);                                                                     \
        EXPECT_TRUE(r_.ok) << (r_.failures.empty() ? std::string("?") : r_.failures[0]);                     \
    } while (0)

TEST_F(ScenarioLanguageTest, DownUpAndBackTakeEffectInTheNextFrameAndRunNone) {
    EXPECT_RUNS("frames 1\n");
    const auto f0 = frame();
    EXPECT_RUNS("down 0 100,200\ndown 1 \"Box A\"\n");
    // down only queues the touch. The frame counter stands still until a command such as frames
    // advances it, which is why both downs can share one frame.
    EXPECT_EQ(frame(), f0);
    EXPECT_RUNS("frames 1\n");
    auto first = seenIn(f0 + 1);
    ASSERT_EQ(first.size(), 2u) << "both downs land in the same frame";
    EXPECT_EQ(first[0].phase, TouchPhase::Began);
    EXPECT_EQ(first[0].position, Vec2(100, 200));
    EXPECT_EQ(first[1].phase, TouchPhase::Began);
    EXPECT_EQ(first[1].position, d->screenPointOf("Box A"));

    EXPECT_RUNS("up 0\nup 1\nback\n");
    EXPECT_EQ(frame(), f0 + 1);
    EXPECT_TRUE(touches->backFrames.empty());
    // Two frames are run so that the second can show that nothing lingers: the touches end in f0 +
    // 2 and f0 + 3 has neither a touch nor a back key.
    EXPECT_RUNS("frames 2\n");
    auto ended = seenIn(f0 + 2);
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0].phase, TouchPhase::Ended);
    EXPECT_EQ(ended[1].phase, TouchPhase::Ended);
    EXPECT_TRUE(seenIn(f0 + 3).empty());
    EXPECT_EQ(touches->backFrames, (std::vector<std::uint64_t>{f0 + 2}))
        << "the back key is down for one frame";
}

TEST_F(ScenarioLanguageTest, TapIsThreeFramesBeganStationaryEnded) {
    const auto f0 = frame();
    EXPECT_RUNS("tap Lamp.001\n");
    EXPECT_EQ(frame(), f0 + 3);
    ASSERT_EQ(touches->seen.size(), 3u);
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Ended};
    const Vec2 at = d->screenPointOf("Lamp.001");
    for (int i = 0; i < 3; ++i) {
        // The counter has already advanced when a touch is logged, so the first frame after f0 is
        // f0 + 1.
        EXPECT_EQ(touches->seen[i].frame, f0 + 1 + i);
        EXPECT_EQ(touches->seen[i].phase, phases[i]);
        EXPECT_EQ(touches->seen[i].position, at) << "on the collider's on-screen centre";
        EXPECT_EQ(touches->seen[i].finger, 0);
    }
    // The centre of the lamp's box on screen: right of and above the middle of the screen.
    EXPECT_GT(at.x, 540.0f);
    EXPECT_GT(at.y, 960.0f);
    // With finger 0 held, a tap uses the next free finger.
    EXPECT_RUNS("down 0 10,10\ntap \"Box A\"\nup 0\nframes 1\n");
    // Entries 0 to 2 are the first tap. The next frame logs finger 0 going down as entry 3 and the
    // tap's own finger as entry 4.
    EXPECT_EQ(touches->seen[4].finger, 1);
    EXPECT_EQ(touches->seen[4].phase, TouchPhase::Began);
    // The tap finishes its three frames before down 2 is queued, so the last entry in the log is
    // finger 2. The parser has to separate the trailing offset 10,0 from an unquoted name that
    // itself contains a space.
    EXPECT_RUNS("tap Box A\ndown 2 Box A 10,0\nframes 1\n");
    EXPECT_EQ(touches->seen.back().position, d->screenPointOf("Box A") + Vec2(10, 0))
        << "names with spaces, unquoted";
    // Finger 2 is lifted and a frame run first, so no earlier touch is still held when the widget
    // is tapped.
    EXPECT_RUNS("up 2\nframes 1\ntap UI/Next\n");
    EXPECT_EQ(engine->requireComponent<TWidgetTarget>("Target").clicks, 1)
        << "tapping a widget path presses it";
}

TEST_F(ScenarioLanguageTest, MoveRunsItsFramesInTouchCoordinates) {
    // The extra frame lets Began be reported on its own, so each frame of the move that follows
    // can report Moved.
    EXPECT_RUNS("down 0 540,960\nframes 1\n");
    const auto f0 = frame();
    EXPECT_RUNS("move 0 0 100 0.5\n");
    // 0.5 s is 30 frames here, so the engine steps at 60 frames per second. The other frame counts
    // derived from seconds in these tests rely on the same step.
    EXPECT_EQ(frame(), f0 + 30);
    float lastY = 960;
    // The first frame must already have moved, since lastY starts at the finger's position before
    // the move and the comparison is strict.
    for (auto f = f0 + 1; f <= f0 + 30; ++f) {
        auto t = seenIn(f);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].phase, TouchPhase::Moved);
        EXPECT_GT(t[0].position.y, lastY) << "y up: a positive dy moves up the screen";
        lastY = t[0].position.y;
    }
    EXPECT_EQ(d->fingerPosition(0), Vec2(540, 1060));
    EXPECT_RUNS("move 0 -40 0\n");
    EXPECT_EQ(frame(), f0 + 31) << "one frame by default";
    EXPECT_EQ(d->fingerPosition(0), Vec2(500, 1060));
    // A share of the screen: a tenth of its height up, a fifth of its width to the left.
    engine->screen().setSize(720, 1600);
    EXPECT_RUNS("move 0 -0.2w 0.1h\n");
    // The finger keeps its pixel position through the resize, and the shares use the new size: 500
    // - 0.2 * 720 = 356 and 1060 + 0.1 * 1600 = 1220.
    EXPECT_EQ(d->fingerPosition(0), Vec2(356, 1220));
}

TEST_F(ScenarioLanguageTest, CircleTurnsClockwiseAroundWhatTheFingerTouched) {
    // Naming the object in down matters: circle takes its centre from the object, while the offset
    // 100,0 sets the radius and the starting angle.
    EXPECT_RUNS("down 0 Lamp.001 100,0\nframes 1\n");
    const Vec2 c = d->screenPointOf("Lamp.001");
    const auto f0 = frame();
    EXPECT_RUNS("circle 0 90 0.5\n");
    EXPECT_EQ(frame(), f0 + 30);
    Vec2 end = d->fingerPosition(0);
    EXPECT_NEAR(end.x, c.x, 0.01f);
    EXPECT_NEAR(end.y, c.y - 100, 0.01f) << "clockwise from the right goes down";
    // Checked in every frame because the end point alone would not tell an arc from a straight
    // line. The chord from (100, 0) to (0, -100) passes about 70.7 from the centre at its middle.
    for (auto f = f0 + 1; f <= f0 + 30; ++f)
        EXPECT_NEAR(glm::length(seenIn(f).at(0).position - c), 100.0f, 0.01f) << "on the circle";
    // The circle fails but the down before it has taken effect, so finger 0 stays held. The next
    // script therefore begins by lifting it.
    ScenarioResult r = run("up 0\nframes 1\ndown 0 5,5\ncircle 0 90\n");
    EXPECT_FALSE(r.ok) << "nothing under the finger to circle around";
    // An offset from the object as a share of the screen, which the objects on it grow with.
    engine->screen().setSize(720, 1600);
    EXPECT_RUNS("up 0\nframes 1\ndown 0 Lamp.001 0.1w,-0.05h\nframes 1\n");
    // Read again after the resize, since the lamp's centre on screen has changed. The offsets come
    // to 0.1 * 720 = 72 and -0.05 * 1600 = -80.
    const Vec2 c2 = d->screenPointOf("Lamp.001");
    EXPECT_NEAR(d->fingerPosition(0).x, c2.x + 72, 0.01f);
    EXPECT_NEAR(d->fingerPosition(0).y, c2.y - 80, 0.01f);
}

TEST_F(ScenarioLanguageTest, ExpectOperators) {
    // TLog.updates rises by one per frame, so it is 3 for all the cases below.
    EXPECT_RUNS("frames 3\n");
    // Object names may contain dots and spaces, so a condition cannot be split at its first dot:
    // Lamp.001.TLog.updates is object Lamp.001, class TLog, field updates. The within cases show
    // that it takes a lower and an upper bound, the upper one included: 3 lies within 2 3 but not
    // within 3.5 9.
    struct Case {
        const char* condition;
        bool holds;
    } cases[] = {
        {"Lamp.001.TLog.updates == 3", true},
        {"Lamp.001.TLog.updates != 3", false},
        {"Lamp.001.TLog.updates < 4", true},
        {"Lamp.001.TLog.updates <= 3", true},
        {"Lamp.001.TLog.updates > 3", false},
        {"Lamp.001.TLog.updates >= 3", true},
        {"Lamp.001.TLog.updates within 2 3", true},
        {"Lamp.001.TLog.updates within 3.5 9", false},
        {"Lamp.001.TLog.removeAtFrame == -1", true},
        {"Main Camera.Camera.fieldOfView == 60", true},
        {"Main Camera.Camera.fieldOfView within 59.5 60.5", true},
        {"Box A.BoxCollider.enabled == true", true},
        {"\"Box A\" shown == true", true},
        {"Lamp.001 position.x == 2", true},
        {"Lamp.001 position.y > 1.5", false},
        {"UI/Label text == \"Zeit: 0\"", true},
        {"UI/Label text != \"Zeit: 1\"", true},
        {"Label shown == true", true},
        {"scene == Script", true},
        {"scene == Menu", false},
        {"Target.TWidgetTarget.lastValue < 0", true},
    };
    for (const auto& c : cases) {
        std::string actual;
        EXPECT_EQ(d->holds(c.condition, &actual), c.holds) << c.condition << " (actual " << actual << ")";
    }
    // An unknown field or object throws instead of returning false. Otherwise a typo would look
    // like a condition that merely does not hold.
    EXPECT_THROW(d->holds("Lamp.001.TLog.colour == 1"), std::exception);
    EXPECT_THROW(d->holds("Nothing.TLog.updates == 1"), std::exception);
}

TEST_F(ScenarioLanguageTest, SetWritesAFieldAndEnabled) {
    // set acts without a frame being run. The quotes around a value delimit it and are not stored.
    EXPECT_RUNS("set Lamp.001.TLog.probe = \"Box A\"\nset Box A.BoxCollider.enabled = false\n");
    EXPECT_EQ(engine->requireComponent<TLog>("Lamp.001").probe, "Box A");
    EXPECT_FALSE(engine->requireComponent<BoxCollider>("Box A").enabled());
}

TEST_F(ScenarioLanguageTest, WaitUntilRunsFramesUntilTheConditionHoldsOrTimesOut) {
    auto f0 = frame();
    EXPECT_RUNS("waituntil Lamp.001.TLog.updates >= 10\n");
    // No frame has run before this, so updates starts at 0 and reaches 10 after ten frames.
    EXPECT_EQ(frame(), f0 + 10) << "stops in the frame where it holds";
    f0 = frame();
    EXPECT_RUNS("waituntil Lamp.001.TLog.updates >= 10\n");
    EXPECT_EQ(frame(), f0) << "already true: no frame";
    f0 = frame();
    ScenarioResult r = run("waituntil Lamp.001.TLog.updates < 0 0.5\nframes 7\n");
    EXPECT_FALSE(r.ok);
    // The trailing 0.5 is the timeout, worth 30 frames. Had the script gone on, frames 7 would
    // have made it f0 + 37. The count of 10 from before plus 30 gives the actual 40 expected
    // below.
    EXPECT_EQ(frame(), f0 + 30) << "gave up after 0.5 s, and the script stopped there";
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_NE(r.failures[0].find("test.vsc:1:"), std::string::npos) << r.failures[0];
    EXPECT_NE(r.failures[0].find("actual 40"), std::string::npos) << r.failures[0];
    // A timeout in frames, for claims about frames that must hold at any frame length.
    f0 = frame();
    r = run("waituntil Lamp.001.TLog.updates < 0 3 frames\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(frame(), f0 + 3);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_NE(r.failures[0].find("after 3 frames"), std::string::npos) << r.failures[0];
    f0 = frame();
    EXPECT_RUNS("waituntil Lamp.001.TLog.updates >= Lamp.001.TLog.updates 2 frames\n");
    EXPECT_EQ(frame(), f0);
    // The count stands at 43 after the three-frame timeout, so the condition holds five frames
    // later, well inside one second. Called directly, waitUntil reports a timeout by returning
    // false.
    EXPECT_TRUE(d->waitUntil("Lamp.001.TLog.updates == 48", 1.0f));
    EXPECT_FALSE(d->waitUntil("scene == Menu", 0.1f));
}

TEST_F(ScenarioLanguageTest, FileChecksLookInTheDataFolder) {
    EXPECT_RUNS("expect file save.dat absent\n");
    EXPECT_FALSE(run("expect file save.dat exists\n").ok);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the script looks for it.
    std::ofstream(dataDir / "save.dat") << "x";
    EXPECT_RUNS("expect file save.dat exists\n");
    EXPECT_FALSE(run("expect file save.dat absent\n").ok);
}

TEST_F(ScenarioLanguageTest, SceneCommandLoadsAtTheEndOfTheFrame) {
    // The first expect comes before any frame and still sees the old scene; the switch shows only
    // once frames 1 has run.
    EXPECT_RUNS("scene Walkers\nexpect scene == Script\nframes 1\nexpect scene == Walkers\n");
    // An unknown scene fails at the command itself, as no frame follows in which the load could
    // fail.
    EXPECT_FALSE(run("scene Nowhere\n").ok);
}

TEST_F(ScenarioLanguageTest, FailuresNameTheLineAndTheActualValue) {
    const std::string script = "# comment line\n"
                               "frames 2   # trailing comment\n"
                               "expect Lamp.001.TLog.updates == 5\n"
                               "expect UI/Label text == \"Zeit: 9\"\n"
                               "frames 10\n";
    ScenarioResult r = run(script);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.failures.size(), 1u) << "stops at the first failure";
    EXPECT_EQ(r.failures[0], "test.vsc:3: expect Lamp.001.TLog.updates == 5  -> actual 2");
    EXPECT_EQ(frame(), 2u) << "nothing after the failure ran";

    ScenarioResult all = run(script, /*keepGoing=*/true);
    ASSERT_EQ(all.failures.size(), 2u);
    EXPECT_NE(all.failures[1].find("test.vsc:4:"), std::string::npos);
    EXPECT_NE(all.failures[1].find("actual \"Zeit: 0\""), std::string::npos) << all.failures[1];
    // Counts the expects that were carried out, failed ones included.
    EXPECT_EQ(all.expects, 2);

    for (const char* bad : {"jump 3\n", "tap\n", "expect scene\n", "move 0 1 1\n", "frames x\n"}) {
        ScenarioResult b = run(bad);
        EXPECT_FALSE(b.ok) << bad;
        ASSERT_EQ(b.failures.size(), 1u) << bad;
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        // Malformed commands are reported in the same form as failed expectations.
        EXPECT_EQ(b.failures[0].rfind("test.vsc:1: ", 0), 0u) << b.failures[0];
    }
}

TEST_F(ScenarioLanguageTest, CancelEndsATouchAsTheSystemWould) {
    EXPECT_RUNS("down 0 100,200\nframes 1\ncancel 0\n");
    const auto f0 = frame();
    EXPECT_RUNS("frames 1\n");
    // Like up, cancel takes effect in the next frame, but the touch ends with its own phase.
    auto cancelled = seenIn(f0 + 1);
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].phase, TouchPhase::Canceled);
    EXPECT_FALSE(run("cancel 0\n").ok) << "finger 0 is no longer down";
    EXPECT_FALSE(run("cancel x\n").ok);
}

TEST_F(ScenarioLanguageTest, RightSideMayBeAnotherField) {
    EXPECT_RUNS("frames 3\n");
    // The values at this point are updates 3, removeAtFrame -1, fieldOfView 60 and the lamp's
    // position.x 2, so each comparison between different fields has a definite answer.
    const struct {
        const char* condition;
        bool holds;
    } cases[] = {
        {"Lamp.001.TLog.updates == Lamp.001.TLog.updates", true},
        {"Lamp.001.TLog.removeAtFrame < Lamp.001.TLog.updates", true},
        {"Main Camera.Camera.fieldOfView > Lamp.001.TLog.updates", true},
        {"Lamp.001 position.x == Box A position.x", false},
        {"Lamp.001 position.z == Box A position.z", true},
        {"Lamp.001 position.x == Lamp.001.TLog.updates", false},
        // Literals stay literals: a bare word, a quoted string with a dot, a number with one.
        {"scene == Script", true},
        {"UI/Label text != \"Lamp.001.TLog.updates\"", true},
        {"Main Camera.Camera.fieldOfView == 60.0", true},
    };
    for (const auto& c : cases) {
        std::string actual;
        EXPECT_EQ(d->holds(c.condition, &actual), c.holds) << c.condition << " (actual " << actual << ")";
    }
    // A misspelt object, class or field on the right is an error, never a string that does not match.
    for (const char* bad :
         {"Lamp.001.TLog.updates == Lamp.002.TLog.updates", "Lamp.001.TLog.updates != Lamp.001.TLog.colour",
          "UI/Label text != Label.Text.txt", "Lamp.001.TLog.updates != Lamp.001.Nothing.updates",
          "Lamp.001 position.x == Nobody position.x"})
        EXPECT_THROW(d->holds(bad), std::exception) << bad;
    // The != operator is the revealing one: a misspelt path taken as plain text would differ from
    // 3 and the expect would pass unnoticed.
    ScenarioResult r = run("expect Lamp.001.TLog.updates != Lamp.002.TLog.updates\n");
    EXPECT_FALSE(r.ok);
    // waituntil: a trailing number after a field is its timeout.
    const auto f0 = frame();
    EXPECT_RUNS("waituntil Lamp.001.TLog.updates >= Lamp.001.TLog.updates 0.5\n");
    EXPECT_EQ(frame(), f0);
}

TEST_F(ScenarioLanguageTest, SoundAndAnimationChecks) {
    engine->loadSceneImmediate("Audio");
    EXPECT_RUNS("frames 1\n"
                "expect Radio sound == quarter\n"
                "expect Radio sounding == true\n"
                "expect Speaker sound == \"\"\n"
                "expect Speaker sounding == false\n");
    engine->requireComponent<AudioSource>("Speaker").play();
    // No frame runs between play() and the first expect, so the check must see the sound at once.
    // The wait then runs 30 frames before the second.
    EXPECT_RUNS("expect Speaker sound == quarter\nwait 0.5\nexpect Speaker sound == \"\"\n");
    EXPECT_FALSE(run("expect Nobody sound == quarter\n").ok);

    engine->loadSceneImmediate("Anim");
    EXPECT_RUNS("frames 1\n"
                "expect Fader animation == FadeOut\n"
                "expect Player animation == \"\"\n"
                "wait 1\n"
                "expect Fader animation == \"\"\n");
    engine->requireComponent<Animation>("Player").play("TSpin");
    EXPECT_RUNS("expect Player animation == TSpin\n");
    // An object without the component is an error that names what is lacking, unlike Player above,
    // which has an Animation that was simply not playing yet.
    ScenarioResult noAnim = run("expect Player/Cap animation == TSpin\n");
    ASSERT_FALSE(noAnim.ok);
    EXPECT_NE(noAnim.failures[0].find("has no Animation"), std::string::npos) << noAnim.failures[0];
}

TEST_F(ScenarioLanguageTest, TimesAndCountsParseWholeAndInRange) {
    // Zero is a valid time and a valid count. The list below covers what is refused: infinities,
    // NaN, negatives, fractions of a frame, trailing characters, values out of range, and scene
    // names that are paths.
    EXPECT_RUNS("wait 0\nframes 0\n");
    for (const char* bad :
         {"wait 1e12\n", "wait inf\n", "wait nan\n", "wait -1\n", "wait 0.5abc\n", "frames -5\n",
          "frames 3abc\n", "frames 1.5\n", "seed -1\n", "up 0x\n", "move 0 1,2\n",
          "waituntil scene == Menu inf\n", "waituntil scene == Menu -1\n",
          "waituntil scene == Menu 1.5 frames\n", "waituntil scene == Menu -2 frames\n",
          "waituntil scene == Menu 1e30 frames\n", "scene ../scenes/Walkers\n", "scene /etc/passwd\n"}) {
        ScenarioResult r = run(bad);
        EXPECT_FALSE(r.ok) << bad;
    }
    // 1e9 / 0.25 is 4e9 frames, more than a signed 32-bit integer can hold, so the count has to be
    // wider.
    EXPECT_EQ(Driver::framesFor(1e9, 0.25f), 4000000000) << "a long run is a run";
    // 1 / 1e-30 is about 1e30 frames, beyond any 64-bit count, so it throws instead of converting.
    // The next check shows that the seconds have their own limit, however few frames they would
    // give.
    EXPECT_THROW(Driver::framesFor(1.0, 1e-30f), ScenarioError);
    EXPECT_THROW(Driver::framesFor(Driver::kMaxSeconds * 2, 1.0f), ScenarioError);
}

TEST_F(ScenarioLanguageTest, AScriptWithoutCommandsFails) {
    // Option lines starting with #! and blank lines count as no command, just like comments.
    // Without this rule an empty script would pass having checked nothing.
    for (const char* text : {"", "# only a comment\n", "#! --seed 3\n\n   \n"}) {
        EXPECT_FALSE(scenarioHasCommands(text)) << text;
        ScenarioResult r = run(text);
        EXPECT_FALSE(r.ok) << text;
        ASSERT_EQ(r.failures.size(), 1u);
        EXPECT_NE(r.failures[0].find("no commands"), std::string::npos) << r.failures[0];
    }
    EXPECT_TRUE(scenarioHasCommands("# x\nframes 1\n"));
}

TEST_F(ScenarioLanguageTest, AScriptThatStartsWithASceneStartsThere) {
    // Options and comments may come before the scene line, but another command may not. A name
    // that is a path gives no start scene.
    EXPECT_EQ(scenarioStartScene("#! --seed 2\n# first the level\nscene Walkers\nframes 1\n"), "Walkers");
    EXPECT_EQ(scenarioStartScene("frames 1\nscene Walkers\n"), std::nullopt);
    EXPECT_EQ(scenarioStartScene("scene ../Walkers\n"), std::nullopt);
    // The runner loaded it already: the line counts as a command and loads nothing more.
    engine->loadSceneImmediate("Walkers");
    // Holds the frame count, not a number of loads. The final argument of runScenario below says
    // that the scene is already loaded, so frames 1 accounts for the single frame expected.
    const auto loads = engine->frameCount();
    ScenarioResult r =
        runScenario(*d, "scene Walkers\nframes 1\nexpect scene == Walkers\n", "t.vsc", false, true);
    EXPECT_TRUE(r.ok) << (r.failures.empty() ? "" : r.failures[0]);
    EXPECT_EQ(r.commands, 3);
    EXPECT_EQ(engine->frameCount(), loads + 1);
}

TEST_F(ScenarioLanguageTest, RunnerOptionsAtTheTopOfAScript) {
    // Options are split at spaces and gathered in order from several #! lines, with plain comments
    // allowed between them. The first command ends the search, so --late is ignored.
    EXPECT_EQ(scenarioOptions("#! --screen 1080x2160 --seed 7\n# note\n#! --lang hu\nframes 1\n#! --late\n"),
              (std::vector<std::string>{"--screen", "1080x2160", "--seed", "7", "--lang", "hu"}));
}

} // namespace
