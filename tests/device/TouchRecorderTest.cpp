// A recording replayed by the scenario runner must give the engine the same touches, frame by frame, as the
// player's input gave it while recording, whatever the fingers did between two frames.
#include "device/TouchRecorder.h"
#include "voltikon/platform/Scenario.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <sstream>

using namespace voltikon;
using namespace voltikon::device;

namespace {

// What one frame hook call saw. The touches are held by value, so an entry stays as it was after
// the engine moves on to later frames.
struct Seen {
    std::vector<Touch> touches;
    bool back = false;
};

// One line of text per frame, so a failed comparison shows which frame and finger differ. Floats
// print with the stream's default six significant digits: 10.004 and 10 come out different, but
// 100.0001 and 100 do not.
std::string describe(const std::vector<Seen>& frames) {
    std::ostringstream s;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        s << i << ":";
        if (frames[i].back) s << " back";
        for (const Touch& t : frames[i].touches)
            s << " f" << t.fingerId << "/" << int(t.phase) << "@" << t.position.x << "," << t.position.y;
        s << "\n";
    }
    return s.str();
}

// The hook keeps a reference to the caller's vector, so that vector must outlive the engine;
// callers declare it first. The hook is added after the scene is loaded, so entry 0 belongs to the
// first frame run after that.
std::unique_ptr<Engine> demoEngine(std::vector<Seen>& seen) {
    EngineConfig cfg;
    cfg.contentDir = std::filesystem::path(VOLTIKON_TESTS_DIR) / "fixtures/content/desktop";
    cfg.screenWidth = 540;
    cfg.screenHeight = 960;
    auto e = std::make_unique<Engine>(cfg);
    e->loadSceneImmediate("Demo");
    e->addFrameHook([&seen](Engine& en) { seen.push_back({en.touches(), en.backKeyDown()}); });
    return e;
}

// Frames separated by '|', events by ';': "d0 10,20" down, "m0 15,20" move, "u0" up, "c0" cancel, "b" back.
void play(const std::string& frames, FingerSink& sink, const std::function<void()>& step) {
    std::istringstream fs(frames);
    std::string frame;
    // A '|' at the very end adds no frame of its own: "d0 100,200| | |u0| |" is five frames, the
    // last one blank.
    while (std::getline(fs, frame, '|')) {
        std::istringstream es(frame);
        std::string ev;
        while (std::getline(es, ev, ';')) {
            std::istringstream w(ev);
            std::string kind, pos;
            w >> kind >> pos;
            // A blank frame such as " " still yields one blank event; it is skipped here, and the
            // frame is stepped all the same.
            if (kind.empty()) continue;
            // "b" carries no number, and stoi would throw on the empty rest, so it gets 0, which
            // backKey never uses.
            int f = kind.size() > 1 ? std::stoi(kind.substr(1)) : 0;
            Vec2 p(0.0f);
            if (!pos.empty())
                p = {std::stof(pos.substr(0, pos.find(','))), std::stof(pos.substr(pos.find(',') + 1))};
            if (kind[0] == 'd')
                sink.fingerDown(f, p);
            else if (kind[0] == 'm')
                sink.fingerMove(f, p);
            else if (kind[0] == 'u')
                sink.fingerUp(f);
            else if (kind[0] == 'c')
                sink.fingerCancel(f);
            else if (kind[0] == 'b')
                sink.backKey();
        }
        // Runs once per frame after all its events, so "d0 50,60; u0" reaches the sink whole
        // before the engine moves.
        step();
    }
}

struct Case {
    const char* what;
    const char* frames;
};

} // namespace

TEST(TouchRecorder, ReplayGivesTheEngineWhatThePlayerGaveIt) {
    const Case cases[] = {
        {"tap", "d0 100,200| | |u0| |"},
        {"drag over several frames", "d0 10,10|m0 20,10|m0 30.25,12.5|m0 30.25,12.5; m0 40,40| |u0| |"},
        {"moved before its first frame", "d0 10,10; m0 12,10; m0 14,11| |u0| |"},
        {"down and up between two frames", "d0 50,60; u0| | |"},
        {"two fingers moving in one frame",
         "d0 10,10; d1 300,300| |m0 11,10; m1 301,300|m1 302,300| |u0; u1| | | |"},
        {"moved and lifted in one frame", "d0 10,10| |m0 90,90; u0| | | |"},
        {"back key among the touches", "b| |d0 5,5; b| |u0| |"},
        {"lifted and put down again in one frame", "d0 10,10| |u0; d0 200,200| |u0| |"},
        {"a moving finger and a second one landing", "d0 10,10|m0 20,20; d1 400,400|m0 30,30; u1| | | |"},
        {"fractions that need rounding", "d0 10.004,20.996|m0 10.123,20.456| |u0| |"},
        // A cancel stays a cancel in the replay, not a lift (which would press what the finger was on).
        {"cancelled by the system", "d0 10,10| |c0| |"},
        {"moved and cancelled in one frame", "d0 10,10; d1 50,50| |m0 90,90; c0; u1| | | |"},
    };
    // The recorder is the live engine's only source of input: play feeds the recorder, which is
    // handed the engine's feed just before each frame. A second engine then runs the finished
    // script.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Seen> live, replayed;
        auto engine = demoEngine(live);
        std::ostringstream script;
        TouchRecorder rec(script);
        rec.begin("--scene Demo --screen 540x960 --seed 1 --lang en");
        // A few frames with nothing at the start, as a player starting late.
        play(" | |" + std::string(c.frames), rec, [&] {
            // Has to come before frame(), or this step's events would miss the frame they belong
            // to.
            rec.beforeFrame(engine->inputFeed());
            engine->frame();
        });
        rec.finish();
        EXPECT_EQ(rec.framesRecorded(), int(live.size()));

        // A fresh engine, so nothing left over from the live run can hide a difference.
        auto other = demoEngine(replayed);
        Driver driver(*other);
        ScenarioResult r = runScenario(driver, script.str(), c.what);
        ASSERT_TRUE(r.ok) << script.str() << (r.failures.empty() ? "" : r.failures[0]);
        // This also covers rounding: 10.004 is printed in full, so the live engine must have been
        // given the very value the script holds.
        EXPECT_EQ(describe(replayed), describe(live)) << script.str();
        // The system's cancel reaches the game as a cancel, live and replayed, never as a lift.
        const bool cancels = std::string(c.frames).find('c') != std::string::npos;
        // Built by appending: GCC 12's -Wstringop-overflow misreads "/" + std::to_string(...) here.
        std::string canceled = "/";
        // The slash and the at sign pin the match to the phase field, so a finger number or
        // coordinate with the same digits does not count.
        canceled += std::to_string(int(TouchPhase::Canceled));
        canceled += '@';
        EXPECT_EQ(describe(live).find(canceled) != std::string::npos, cancels) << describe(live);
    }
}

TEST(TouchRecorder, StartsWithTheRunnerOptionsAndTheScriptItContinues) {
    std::ostringstream script;
    TouchRecorder rec(script);
    rec.begin("--scene Level0103 --screen 540x960 --seed 3 --lang hu", "tap Button01_1\nwait 1");
    rec.finish();
    std::string s = script.str();
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // check.
    EXPECT_EQ(s.rfind("#! --scene Level0103 --screen 540x960 --seed 3 --lang hu\n", 0), 0u) << s;
    EXPECT_NE(s.find("tap Button01_1\nwait 1\n# ---- recorded from here\n"), std::string::npos) << s;
    EXPECT_EQ(scenarioOptions(s), (std::vector<std::string>{"--scene", "Level0103", "--screen", "540x960",
                                                            "--seed", "3", "--lang", "hu"}));
}

TEST(TouchRecorder, PixelTextReadsBackAsTheSameNumber) {
    for (float v : {0.0f, -0.0f, 12.5f, 3.0f, -7.25f, 1079.99f, 0.004f, 0.005f, 1919.5f}) {
        std::string t = pixelText(v);
        // Plain decimals only: an exponent, as in 4e-03, would fail on its 'e'.
        EXPECT_EQ(t.find_first_not_of("0123456789.-"), std::string::npos) << t;
        EXPECT_NEAR(parsedPixel(t), v, 0.006f) << t;
        // Text read back and written again must not drift, even where the first writing rounded
        // the number.
        EXPECT_EQ(pixelText(parsedPixel(t)), t);
    }
}
