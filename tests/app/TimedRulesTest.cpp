// Every rule of seconds, run at short (0.008 s), usual (1/60 s) and long (0.1 s) frames, as `voltikon-sim
// --dt` runs the game. A rule that quietly becomes a rule of frames (a step per frame without the frame's
// duration, a tick that keeps the remainder it should drop, a wait counted in frames) is off by a factor at
// one of the three lengths. Each case measures game time between two moments it can see and checks it
// against what the rule gives at that frame length, to a frame.
#include "app/Host.h"
#include "voltikon/platform/Scenario.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace voltikon;

namespace {

std::string number(double x) {
    std::ostringstream s;
    s.precision(9);
    s << x;
    return s.str();
}

struct TimedRun {
    static app::Options options(double dt) {
        app::Options o;
        o.dt = float(dt);
        return o;
    }
    TimedRun(double frameTime, const std::string& firstScene)
        : dt(frameTime), host(options(frameTime)), driver((host.boot(firstScene), *host.engine)) {
        // The first frame holds every start-up: the menu's song, its idle clock.
        driver.frames(1);
    }

    double dt;
    app::Host host;
    Driver driver;

    double now() const { return host.engine->time(); }
    double num(const std::string& expr) const {
        Value v = driver.read(expr);
        if (auto* f = std::get_if<float>(&v)) return *f;
        if (auto* i = std::get_if<int>(&v)) return *i;
        throw std::runtime_error(expr + " is no number");
    }
    void script(const std::string& lines) {
        const ScenarioResult r = runScenario(driver, lines, "setup");
        if (!r.ok) throw std::runtime_error(r.failures.empty() ? "setup failed" : r.failures[0]);
    }
    // Runs frames until the condition holds and gives the game time at that frame.
    double at(const std::string& condition, double timeout) {
        if (!driver.waitUntil(condition, float(timeout)))
            throw std::runtime_error("'" + condition + "' did not hold within " + std::to_string(timeout) +
                                     " s");
        return now();
    }
    // A span of game time against the rule's [lo, hi], with a little room for single-precision clocks.
    void span(const char* what, double seconds, double lo, double hi) const {
        EXPECT_TRUE(seconds >= lo - 1e-4 && seconds <= hi + 1e-4)
            << what << ": " << seconds << " s at frames of " << dt << " s, the rule gives " << lo << " to "
            << hi;
    }
    // The frame now, counted as the clock counts it.
    std::int64_t frame() const { return std::llround(host.engine->exactTime() / double(float(dt))); }
    // Frames from frame n until the first one whose clock is more than `wait` s after frame n's, both clocks
    // and the sum in single precision as the game keeps them.
    std::int64_t framesAfter(std::int64_t n, float wait) const {
        const double step = double(float(dt));
        const float start = float(double(n) * step);
        std::int64_t k = n;
        do
            ++k;
        while (!(float(double(k) * step) > start + wait));
        return k - n;
    }
    // `count` changes of `expr`, each in the first frame more than `wait` s after the one before it.
    void everyWait(const char* what, const std::string& expr, int count, float wait) {
        at(expr + " != " + number(num(expr)), 3);
        for (int i = 0; i < count; ++i) {
            const std::int64_t n = frame();
            at(expr + " != " + number(num(expr)), 3);
            EXPECT_EQ(frame() - n, framesAfter(n, wait))
                << what << ", change " << i + 1 << ": frames of " << dt << " s, " << wait << " s apart";
        }
    }
};

// Frames per tick of a clock that gathers single-precision frame times until they are above `tick` and then
// starts again from 0, the rest of the frame's time dropped.
int framesPerDroppingTick(float dt, float tick) {
    float timer = 0.0f;
    int n = 0;
    do {
        timer += dt;
        ++n;
    } while (!(timer > tick));
    return n;
}

struct TimedRule {
    const char* name;
    const char* firstScene;
    std::function<void(TimedRun&)> check;
};

// Enter a level as the menu would: its slot first, so its timer and limits are the level's.
std::string enter(int slot, const char* scene) {
    return "set GameSaveLoadController.GameSaveLoadController.lastPlayed = " + std::to_string(slot) +
           "\nscene " + scene + "\nframes 1\n";
}

const TimedRule kRules[] = {
    {"TheEndScrollsTwentyUnitsASecondAndLeavesAbove1450", "Menu",
     [](TimedRun& r) {
         r.script(
             "set GameSaveLoadController.GameSaveLoadController.lastPlayed = 18\nscene TheEnd\nframes 1\n");
         const double y0 = r.num("scroll position.y"), t0 = r.now();
         r.span("40 units", r.at("scroll position.y >= " + number(y0 + 40), 15) - t0, 2 - r.dt, 2 + r.dt);
         r.span("back to the menu", r.at("scene == Menu", 90) - t0, (1450 - y0) / 20,
                (1450 - y0) / 20 + 2 * r.dt);
     }},
    {"MusicFadesInOverFadeTime", "Menu",
     [](TimedRun& r) {
         // The menu sets its song at start-up; the song starts silent.
         const double t0 = r.at("MusicController.AudioSource.volume > 0", 1);
         r.span("fade-in", r.at("MusicController.AudioSource.volume >= 0.2999", 3) - t0, 1 - 2 * r.dt,
                1 + r.dt);
     }},
    {"MusicFadesOutThenTheNextSongFadesIn", "Menu",
     [](TimedRun& r) {
         r.at("MusicController.AudioSource.volume >= 0.2999", 3);
         r.script("set MusicController.MusicController.actualSong = \"Musics/voltikon_ingame_01\"\n");
         const double t0 = r.now();
         const double out = r.at("MusicController sound == voltikon_ingame_01", 3);
         r.span("fade-out", out - t0, 1 - r.dt, 1 + 2 * r.dt);
         r.span("fade-in", r.at("MusicController.AudioSource.volume >= 0.2999", 3) - out, 1 - 2 * r.dt,
                1 + r.dt);
     }},
    {"MenuShowsItsHintAfterFourAndAHalfIdleSeconds", "Menu",
     [](TimedRun& r) {
         const double t0 = r.num("LevelController.LevelMenuController.idleTimeStart");
         r.span("idle", r.at("tap shown == true", 8) - t0, 4.5, 4.5 + r.dt);
     }},
    {"MenuLeavesOneSecondAfterItsKnobTurnsItOn", "Menu",
     [](TimedRun& r) {
         r.script("tap Knob01.001\nframes 1\ntap Knob01.001\n");
         r.at("LevelController.LevelFinished.finished == true", 2);
         const double t0 = r.num("LevelController.LevelMenuController.menuTimer");
         r.span("menu timer", r.at("scene == Level0101", 3) - t0, 1, 1 + 2 * r.dt);
     }},
    {"SettingsCarouselMovesInAFifthOfASecond", "Menu",
     [](TimedRun& r) {
         r.script("tap Canvas/Options\nwaituntil scene == Settings 1\nframes 1\ntap "
                  "Canvas/content/next_language\n");
         const double t0 = r.num("MenuUIScripts.MenuUIScripts.flagMoveStart");
         r.span("move", r.at("MenuUIScripts.MenuUIScripts.flagMoveInProgress == false", 2) - t0, 0.2,
                0.2 + r.dt);
     }},
    {"LevelTimerCountsSeconds", "Menu",
     [](TimedRun& r) {
         r.script(enter(0, "Test_0101_LevelFrame"));
         const double t0 = r.num("UIScripts.UIScripts.timerStart");
         r.span("two seconds shown", r.at("inGameGUI/Canvas/Seconds text == \"2\"", 4) - t0, 2, 2 + r.dt);
     }},
    {"WinScreenGoesOnByItselfAfterTenSeconds", "Menu",
     [](TimedRun& r) {
         r.script(enter(0, "Test_0101_LevelFrame") + "set LevelController.LevelFinished.finished = true\n");
         r.at("UIScripts.UIScripts.showWin > 0", 1);
         const double t0 = r.num("UIScripts.UIScripts.showWinStart");
         r.span("time-out", r.at("inGameGUI/Canvas3/reloadfader2 shown == true", 12) - t0, 10, 10 + r.dt);
     }},
    {"RateFollowActsHalfASecondAfterAPress", "Menu",
     [](TimedRun& r) {
         r.script(enter(3, "RateFollow") + "down 1 Button01_1\n");
         const double t0 = r.at("Led01_1.Led01Controller.phase == true", 1);
         // The prompt counts from the frame it saw the press in, which may come before the lamp shows it.
         r.span("link", r.at("link == \"links.html#rate\"", 2) - t0, 0.5 - r.dt, 0.5 + r.dt);
     }},
    {"Level0103RunningLightStepsEvery012Seconds", "Menu",
     [](TimedRun& r) {
         r.script(enter(2, "Level0103"));
         r.everyWait("steps", "LevelController.Level0103Controller.waitTimeStart", 5, 0.12f);
     }},
    {"Level0106MeterSinksAt06PerSecond", "Menu",
     [](TimedRun& r) {
         r.script(enter(5, "Level0106") + "set Meter01_1.Meter01Controller.phase = 1\nframes 1\n");
         const double p0 = r.num("Meter01_1.Meter01Controller.phase"), t0 = r.now();
         r.span("0.6 down", r.at("Meter01_1.Meter01Controller.phase <= " + number(p0 - 0.6), 3) - t0,
                1 - r.dt, 1 + r.dt);
     }},
    {"Level0108MeterDrainsAt015PerSecond", "Menu",
     [](TimedRun& r) {
         r.script(enter(7, "Level0108") + "tap Switch01_7\n");
         r.at("LevelController.Level0108Controller.started == true", 1);
         r.script("frames 1\n");
         const double p0 = r.num("Meter01_1.Meter01Controller.phase"), t0 = r.now();
         r.span("0.3 down", r.at("Meter01_1.Meter01Controller.phase <= " + number(p0 - 0.3), 4) - t0,
                2 - r.dt, 2 + r.dt);
     }},
    {"Level0110LightStepsEvery25Sixtieths", "Menu",
     [](TimedRun& r) {
         r.script(enter(9, "Level0110"));
         r.everyWait("steps", "LevelController.Level0110Controller.waitStart", 3, 25.0f / 60.0f);
     }},
    {"Level0111WindowOpensTwoSecondsAfterThePressAndClosesAt29", "Menu",
     [](TimedRun& r) {
         r.script(enter(10, "Level0111") + "tap Button01_1\n");
         const double pressed = r.num("LevelController.Level0111Controller.timer1");
         ASSERT_GE(pressed, 0.0);
         const std::int64_t n = std::llround(pressed / double(float(r.dt)));
         r.at("Led03_1.Led03Controller.phase == true", 3);
         EXPECT_EQ(r.frame() - n, r.framesAfter(n, 2.0f)) << "open";
         r.at("LevelController.Level0111Controller.timer1 == -1", 3);
         EXPECT_EQ(r.frame() - n, r.framesAfter(n, 2.9f)) << "closed";
     }},
    {"Level0112TicksDropTheRestOfTheFrame", "Menu",
     [](TimedRun& r) {
         r.script(enter(11, "Level0112"));
         const double t1 = r.at("LevelController.Level0112Controller.seconds == 1", 2);
         const double t3 = r.at("LevelController.Level0112Controller.seconds == 3", 3);
         const double tick = framesPerDroppingTick(float(r.dt), 0.5f) * r.dt;
         r.span("two ticks", t3 - t1, 2 * tick, 2 * tick);
     }},
    {"Level0113TicksDropTheRestOfTheFrame", "Menu",
     [](TimedRun& r) {
         r.script(enter(12, "Level0113"));
         const double t1 = r.at("LevelController.Level0113Controller.seconds == 1", 2);
         const double t3 = r.at("LevelController.Level0113Controller.seconds == 3", 3);
         const double tick = framesPerDroppingTick(float(r.dt), 0.5f) * r.dt;
         r.span("two ticks", t3 - t1, 2 * tick, 2 * tick);
     }},
    {"Level0114TogglesCountFromTheToggle", "Menu",
     [](TimedRun& r) {
         r.script(enter(15, "Level0114"));
         r.everyWait("toggles", "LevelController.Level0114Controller.loading", 10, 0.35f);
     }},
    {"Level0116IntroShowsADigitEveryTenthOfASecond", "Menu",
     [](TimedRun& r) {
         r.script(enter(13, "Level0116"));
         r.everyWait("digits", "LevelController.Level0116Controller.intro", 18, 0.1f);
     }},
    {"Level0117RowsStepEveryFifthOfASecond", "Menu",
     [](TimedRun& r) {
         r.script(enter(14, "Level0117"));
         r.everyWait("steps", "LevelController.Level0117Controller.waitStart", 5, 0.2f);
     }},
};

constexpr double kFrameTimes[] = {1.0 / 60.0, 0.1, 0.008};

struct TimedRules : ::testing::TestWithParam<std::tuple<TimedRule, double>> {};

TEST_P(TimedRules, HoldInSecondsAtEveryFrameLength) {
    const auto& [rule, dt] = GetParam();
    try {
        TimedRun r(dt, rule.firstScene);
        rule.check(r);
    } catch (const std::exception& e) {
        FAIL() << rule.name << " at frames of " << dt << " s: " << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Game, TimedRules,
                         ::testing::Combine(::testing::ValuesIn(kRules), ::testing::ValuesIn(kFrameTimes)),
                         [](const auto& info) {
                             const double dt = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + (dt == 0.1     ? "_dt100ms"
                                                                                 : dt == 0.008 ? "_dt8ms"
                                                                                               : "_dt60th");
                         });

} // namespace
