/*
 * Plays levels in throwaway engines and lists what is wrong with each: a solve that fails, a
 * control that does not matter, star limits off the rule, or a level that random touches solve too
 * often. checkLevel leads: it finds the controls a touch reaches, plays the solve at three frame
 * lengths in both orders, and takes the 1/60 s run in normal order as the base for the star rule
 * and the dropped-control plays. Each run is one Play, whose frame hook watches for the finish and
 * whose landing filter counts or drops touches. runLevelChecks prints the reports and turns them
 * into a return code.
 */
#include "LevelCheck.h"
#include "Autoplay.h"
#include "Host.h"
#include "Options.h"

#include "game/level/LevelFinished.h"
#include "voltikon/platform/Scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace voltikon::app {

namespace {

// The frame lengths a solve must work at, from a fast phone's to a stalled one's.
constexpr std::array<float, 3> kFrameLengths = {1.0f / 120.0f, 1.0f / 60.0f, 0.1f};
// Must equal an entry of kFrameLengths exactly: checkLevel picks its base run with dt ==
// kRandomFrame, and without a match the base stays unsolved, so the control and star checks are
// skipped.
constexpr float kRandomFrame = 1.0f / 60.0f;

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", s);
    return buf;
}

// %g keeps six significant digits and drops trailing zeros, so 24.0f gives "24" and 7.3f gives
// "7.3", without the float's rounding tail.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

std::string limits(const std::array<float, 3>& l) {
    return number(l[0]) + " / " + number(l[1]) + " / " + number(l[2]);
}

// Exact float comparison works because callers pass the constants themselves; 0.1f matches neither
// and comes out as "0.10 s".
std::string frameName(float dt) {
    if (dt == kFrameLengths[0]) return "1/120 s";
    if (dt == kFrameLengths[1]) return "1/60 s";
    return seconds(dt) + " s";
}

// Whether `path` is the control `decoy` names: the control itself or a part of it.
bool isPartOf(const std::string& path, const std::string& decoy) {
    // The '/' check keeps a decoy "Panel/Knob1" from also covering "Panel/Knob10", while
    // "Panel/Knob1/Cap" still counts as a part of it.
    return path == decoy || (path.size() > decoy.size() && path.compare(0, decoy.size(), decoy) == 0 &&
                             path[decoy.size()] == '/');
}

// What a touch landing on this pixel reaches: the object of the first collider along its ray.
GameObject* reached(const Engine& engine, Vec2 pixel) {
    const Camera* cam = engine.mainCamera();
    if (!cam) return nullptr;
    const auto hit = engine.raycast(cam->screenPointToRay(pixel));
    return hit ? hit->object : nullptr;
}

// Walks the tree parent first. An inactive object ends the walk there, so nothing below it is
// listed. The resulting order matters: RandomPlayer draws controls by index, so another order
// gives other random runs for the same seeds.
void collectControls(const Engine& engine, GameObject& obj, std::vector<std::string>& out) {
    if (!obj.activeInHierarchy()) return;
    const Camera* cam = engine.mainCamera();
    if (auto* col = obj.getComponent<BoxCollider>(); col && col->enabled() && cam) {
        // z is the depth in front of the camera; a point behind it can still project to pixels
        // inside the screen, hence the z test.
        const Vec3 s = cam->worldToScreenPoint(col->boundsCenter());
        const Screen& screen = engine.screen();
        const bool onScreen = s.z > 0.0f && s.x >= 0.0f && s.y >= 0.0f && s.x < float(screen.width) &&
                              s.y < float(screen.height);
        // The ray must come back to this very object. A collider whose centre is covered by
        // another one is left out, even if its edges could still be touched.
        if (onScreen && reached(engine, Vec2(s)) == &obj) out.push_back(obj.path());
    }
    for (GameObject* child : obj.children())
        collectControls(engine, *child, out);
}

// The controls a touch reaches: the gadgets' colliders that the ray through their centre on screen hits
// first.
std::vector<std::string> reachableControls(const Engine& engine) {
    std::vector<std::string> out;
    for (GameObject* root : engine.rootObjects())
        collectControls(engine, *root, out);
    return out;
}

// The data folders of the plays: in memory where the system has a folder for that, since every solve saves
// and a save waits for the disk twice. One folder a play, removed when it ends.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::error_code ec;
        // With an error code, a system without this folder gives false instead of an exception,
        // and the normal temporary folder is used.
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        // The process id keeps two checkers running at the same time out of each other's folders.
        root_ = base / ("voltikon-check-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
    }
    // The error code matters here: an exception leaving a destructor would end the program.
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // Only makes a name, "1" for the first play; Host creates the folder, as it does for any data
    // folder it is given.
    std::filesystem::path next() { return root_ / std::to_string(++count_); }

  private:
    std::filesystem::path root_;
    std::uint64_t count_ = 0;
};

std::filesystem::path playFolder() {
    // Made at the first play and destroyed at program exit, which removes the root folder along
    // with anything still in it.
    static ScratchFolder scratch;
    return scratch.next();
}

// Removes a play's data folder once its engine has gone.
struct FolderGuard {
    // Needed because Host removes only a folder it made itself, and a play always hands it one by
    // name.
    std::filesystem::path path;
    ~FolderGuard() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// One play of a level in an engine of its own: whether and when the level was solved, and which controls
// the touches before that reached.
class Play {
  public:
    Play(const CheckedLevel& level, const LevelCheckOptions& options, Options o)
        : level_(level), folder_{playFolder()}, host_(withContent(std::move(o), options, folder_.path)),
          driver_(*host_.engine) {
        Engine& e = *host_.engine;
        // Both callbacks hold this, so a Play has to stay where it was built. The compiler sees to
        // that: Host owns its engine by unique_ptr and declares a destructor, so it can be neither
        // copied nor moved.
        e.addFrameHook([this](Engine& engine) { watch(engine); });
        e.inputFeed().setLandingFilter([this](int finger, Vec2 pixel) { return land(finger, pixel); });
    }

    Engine& engine() { return *host_.engine; }
    Driver& driver() { return driver_; }
    // Takes a full object path and compares it exactly; an empty one drops nothing. Set it before
    // booting so that it holds from the first touch.
    void drop(std::string control) { dropped_ = std::move(control); }
    bool solved() const { return solved_; }
    // Seconds as the game saved them; stays 0 while the level is unsolved or if the saved value is
    // not a number.
    float time() const { return time_; }
    int actions() const { return actions_; }
    double travel() const { return travel_; }
    const std::map<std::string, int>& landings() const { return landings_; }

    // Starts at a scene, as voltikon-sim --scene does.
    void boot(const std::string& scene) { host_.boot(scene); }
    // Starts the level itself, as the solver and the random runs play it.
    void startLevel() {
        host_.boot(level_.scene);
        // Comes after boot, which creates the run-long objects and loads the scene.
        driver_.set("GameSaveLoadController.GameSaveLoadController.lastPlayed", std::to_string(level_.slot));
    }

  private:
    static Options withContent(Options o, const LevelCheckOptions& options,
                               const std::filesystem::path& data) {
        // Overwrites whatever a script's own options said about these two folders. An empty
        // content folder leaves the engine's default in force.
        o.contentDir = options.contentDir;
        o.dataDir = data.string();
        return o;
    }

    void watch(Engine& e) {
        // Everything stops counting once the level is solved, and touches in other scenes, such as
        // a script's way through the menu, add nothing to the travel.
        if (solved_ || e.activeSceneName() != level_.scene) return;
        // How far the fingers on controls have moved, in shorter sides of the screen.
        const float side = float(std::min(e.screen().width, e.screen().height));
        for (std::size_t i = 0; i < fingers_.size();) {
            if (!e.inputFeed().isDown(fingers_[i].first)) {
                // No step forward after erasing: the next finger has moved into this index.
                fingers_.erase(fingers_.begin() + std::ptrdiff_t(i));
                continue;
            }
            const Vec2 now = e.inputFeed().position(fingers_[i].first);
            // Measured from frame to frame, so a curved path counts in full. On a 1920 x 1080
            // screen a move of 108 pixels adds 0.1.
            travel_ += double(glm::length(now - fingers_[i].second) / side);
            fingers_[i++].second = now;
        }
        GameObject* controller = e.find("LevelController");
        auto* flag = controller ? controller->getComponent<game::LevelFinished>() : nullptr;
        if (!flag || !flag->finished) return;
        // Set before the time is read, so an unreadable time still leaves the level solved, with
        // time 0.
        solved_ = true;
        double t = 0;
        if (valueAsNumber(driver_.read("UIScripts.UIScripts.savedTime"), t)) time_ = float(t);
    }

    // Returning true lets the touch through, false drops it. Touches outside the level's scene,
    // after the solve or on nothing pass uncounted; a dropped one passes neither to the game nor
    // into the counts.
    bool land(int finger, Vec2 pixel) {
        Engine& e = *host_.engine;
        if (solved_ || e.activeSceneName() != level_.scene) return true;
        GameObject* hit = reached(e, pixel);
        if (!hit) return true;
        const std::string path = hit->path();
        // Only the exact object is dropped: a child with a collider of its own has another path
        // and keeps working.
        if (!dropped_.empty() && path == dropped_) return false;
        ++actions_;
        ++landings_[path];
        // The landing point is where travel starts, so watch() measures the finger's first move
        // from here.
        fingers_.emplace_back(finger, pixel);
        return true;
    }

    const CheckedLevel& level_;
    // The order of these members matters. The folder's path must exist before the host is built
    // with it, and the driver needs the host's engine. Destruction runs backwards, so the host
    // settles its saves and closes the engine before the folder is removed.
    FolderGuard folder_;
    Host host_;
    Driver driver_;
    std::string dropped_;
    bool solved_ = false;
    float time_ = 0.0f;
    int actions_ = 0;
    std::vector<std::pair<int, Vec2>> fingers_; // down on a control, and where last seen
    double travel_ = 0;
    std::map<std::string, int> landings_;
};

// Copied out of a Play so that the results outlive its engine. solved and failure are independent:
// a script can solve the level and still fail a later line, and checkLevel accepts a run only if
// it is solved with no failure.
struct SolveRun {
    bool solved = false;
    std::string failure; // the script's first failing line, or why the solver stopped
    float time = 0.0f;
    int actions = 0;
    double travel = 0;
    std::map<std::string, int> landings;
};

// Plays the level's solve; with a control dropped it goes on past failing lines, since only whether the
// level was solved counts.
SolveRun playSolve(const CheckedLevel& level, const LevelCheckOptions& options, float dt, bool reverse,
                   const std::string& dropped = {}) {
    SolveRun run;
    std::string text;
    Options o;
    if (!level.solve.empty()) {
        const std::filesystem::path file = options.solveDir / level.solve;
        const auto read = readScriptFile(file.string());
        // checkLevel catches this and turns it into an "unplayable" finding, so the other levels
        // are still checked.
        if (!read) throw std::runtime_error("cannot read the solve script " + file.string());
        text = *read;
        // The script's own options come first; the frame length and order set below then replace
        // its values, or the six runs would not differ.
        o = parseOptions(scenarioOptions(text), false);
    }
    o.dt = dt;
    o.reverseOrder = reverse;
    Play play(level, options, o);
    play.drop(dropped);
    if (!level.solve.empty()) {
        // As voltikon-sim --run starts a script.
        const auto start = scenarioStartScene(text);
        // A script that names no start scene begins at the menu and has to find its own way to the
        // level.
        play.boot(start ? *start : std::string("Menu"));
        const ScenarioResult r = runScenario(play.driver(), text, (options.solveDir / level.solve).string(),
                                             !dropped.empty(), bool(start));
        // A failed result without any listed line still needs a text, since an empty failure means
        // success to checkLevel.
        if (!r.ok) run.failure = r.failures.empty() ? "failed" : r.failures.front();
    } else {
        play.startLevel();
        std::string why;
        // Reached only without a script, so a record that names both is played by its script.
        if (!playLevelRoutine(play.engine(), level.solver, why)) run.failure = why;
    }
    run.solved = play.solved();
    run.time = play.time();
    run.actions = play.actions();
    run.travel = play.travel();
    run.landings = play.landings();
    return run;
}

// One finger's part of a random gesture: where it lands, how it moves and when it goes up, in frames from
// the gesture's start.
struct Stroke {
    enum class Kind { Still, Drag, Circle };
    int finger = 1;
    // end must stay above start, since at() divides by their difference; every kind made in
    // stroke() lasts at least one frame.
    std::int64_t start = 0, end = 1;
    Kind kind = Kind::Still;
    Vec2 land{0.0f};
    Vec2 delta{0.0f};  // a drag's whole way
    Vec2 centre{0.0f}; // what a circle turns around
    float degrees = 0; // clockwise

    Vec2 at(std::int64_t frame) const {
        // The share of the stroke done, held to 0..1. For a drag from frame 4 to 14, frame 9 gives
        // 0.5, half of delta.
        const float u = std::clamp(float(frame - start) / float(end - start), 0.0f, 1.0f);
        if (kind == Kind::Drag) return land + delta * u;
        if (kind == Kind::Circle) {
            const Vec2 r = land - centre;
            // Subtracting turns clockwise where y points up: landing at (10, 0) around (0, 0), 90
            // degrees end at (0, -10).
            const float a = std::atan2(r.y, r.x) - glm::radians(degrees) * u;
            return centre + glm::length(r) * Vec2(std::cos(a), std::sin(a));
        }
        return land;
    }
};

// Random touches on a level's controls: taps, holds, drags, circles and two fingers at once, with short
// pauses between them, from the engine's generator under a seed of their own.
class RandomPlayer {
  public:
    // Keeps references to the play and the list, so both must outlive the player. The list must
    // not be empty, as stroke() draws an index from it; checkLevel skips the random runs in that
    // case.
    RandomPlayer(Play& play, const std::vector<std::string>& controls, std::uint64_t seed)
        : play_(play), controls_(controls), rng_(seed) {}

    void run(double seconds) {
        const std::int64_t total = Driver::framesFor(seconds, kRandomFrame);
        while (played_ < total && !play_.solved()) {
            std::vector<Stroke> strokes;
            // Integer ranges leave out their upper end, which the index draw in stroke() relies on
            // too. So this gives 0 to 4: four single strokes and, for 4, two fingers at once.
            const int kind = rng_.range(0, 5);
            if (kind == 4) {
                strokes.push_back(stroke(1, rng_.range(0, 4), 0));
                strokes.push_back(stroke(2, rng_.range(0, 4), rng_.range(0, 10)));
            } else {
                strokes.push_back(stroke(1, kind, 0));
            }
            std::int64_t length = 0;
            for (const Stroke& s : strokes)
                length = std::max(length, s.end);
            // The last frame is included, because a finger goes up at f == end. If time runs out
            // or the level is solved in mid-gesture, a finger may stay down, but the outer loop
            // ends on the same condition, so no new touch follows.
            for (std::int64_t f = 0; f <= length && !over(total); ++f) {
                for (const Stroke& s : strokes) {
                    if (f == s.start) play_.driver().down(s.finger, s.at(f));
                    // On a stroke's last frame the finger first moves to its final point and then
                    // goes up, both before the engine's frame.
                    if (f > s.start && f <= s.end) play_.engine().inputFeed().fingerMove(s.finger, s.at(f));
                    if (f == s.end) play_.driver().up(s.finger);
                }
                step();
            }
            for (int pause = rng_.range(0, 30); pause > 0 && !over(total); --pause)
                step();
        }
    }

  private:
    bool over(std::int64_t total) const { return played_ >= total || play_.solved(); }
    void step() {
        play_.engine().frame();
        ++played_;
    }
    std::int64_t framesOf(float lo, float hi) {
        // At least one frame, which keeps a stroke's end above its start.
        return std::max<std::int64_t>(1, Driver::framesFor(double(rng_.range(lo, hi)), kRandomFrame));
    }
    // kind: 0 a tap, 1 a hold, 2 a drag, 3 a circle.
    Stroke stroke(int finger, int kind, std::int64_t start) {
        const float h = float(play_.engine().screen().height);
        const std::string& control = controls_[std::size_t(rng_.range(0, int(controls_.size())))];
        // A control can disappear during play; the touch then lands around pixel (0, 0) instead of
        // asking for the place of a missing object.
        const Vec2 centre = play_.engine().find(control) ? play_.driver().screenPointOf(control) : Vec2(0.0f);
        // Distances scale with the screen's height, so gestures keep their proportions at any
        // resolution: up to 10.8 pixels each way at a height of 1080.
        const Vec2 jitter(rng_.range(-0.01f, 0.01f) * h, rng_.range(-0.01f, 0.01f) * h);
        Stroke s;
        s.finger = finger;
        s.start = start;
        s.land = centre + jitter;
        switch (kind) {
        case 0:
            s.end = start + rng_.range(1, 5);
            break;
        case 1:
            s.end = start + framesOf(0.3f, 2.5f);
            break;
        case 2:
            s.kind = Stroke::Kind::Drag;
            s.delta = Vec2(rng_.range(-0.15f, 0.15f) * h, rng_.range(-0.15f, 0.15f) * h);
            s.end = start + framesOf(0.1f, 0.8f);
            break;
        default: {
            s.kind = Stroke::Kind::Circle;
            const float radius = rng_.range(0.015f, 0.045f) * h;
            const float a = rng_.range(0.0f, 6.2831853f);
            s.centre = centre;
            // Replaces the jittered landing point with one on the circle's rim; at() gets the
            // radius back from land and centre. At a height of 1080 the radius is about 16 to 49
            // pixels.
            s.land = centre + radius * Vec2(std::cos(a), std::sin(a));
            // Up to two full turns; a negative value turns anticlockwise.
            s.degrees = rng_.range(-720.0f, 720.0f);
            s.end = start + framesOf(0.3f, 1.5f);
        }
        }
        return s;
    }

    Play& play_;
    const std::vector<std::string>& controls_;
    Random rng_;
    std::int64_t played_ = 0;
};

// Whether one seeded run of random touches solves the level.
bool randomRun(const CheckedLevel& level, const LevelCheckOptions& options,
               const std::vector<std::string>& controls, int run) {
    Options o;
    o.dt = kRandomFrame;
    o.seed = std::uint64_t(run) + 1;
    Play play(level, options, o);
    play.startLevel();
    play.driver().frames(1);
    // The factor is odd, so different run numbers give different seeds even when the product wraps
    // around. Both seeds depend only on the run number.
    RandomPlayer player(play, controls, 0x9e3779b97f4a7c15ull * (std::uint64_t(run) + 1));
    player.run(options.randomSeconds);
    return play.solved();
}

// Works downwards only: a decoy "Panel" excuses "Panel/Knob1", but a decoy "Panel/Knob1" does not
// excuse "Panel".
bool isDecoy(const CheckedLevel& level, const std::string& control) {
    return std::any_of(level.decoys.begin(), level.decoys.end(),
                       [&](const std::string& d) { return isPartOf(control, d); });
}

} // namespace

// Example: 4 actions, 2.5 s of waits and 0.9 sides of travel give 2.5 + 2 + 1.8 + 1 = 7.3, so the
// limits are 29.2, 14.6 and 7.3. The small 1e-6 stops a rounding error just above 73 tenths from
// lifting the result to 7.4.
std::array<float, 3> ruledStarLimits(int actions, double waits, double travel) {
    // Three stars: the machine's waits, half a second an action, two seconds for each shorter side of the
    // screen the fingers travel on controls (a hand turns a wheel far slower than a script) and a second to
    // see the machine, up to the next tenth; two stars take twice that, one star four times.
    const double three = std::ceil((waits + 0.5 * actions + 2.0 * travel + 1.0) * 10.0 - 1e-6) / 10.0;
    // One star first, three stars last, the order of the records' limits; checkLevel reads index 2
    // as the three-star limit.
    return {float(4.0 * three), float(2.0 * three), float(three)};
}

LevelReport checkLevel(const CheckedLevel& level, const LevelCheckOptions& options) {
    LevelReport rep;
    rep.level = level;
    // Findings of these early slots are printed and counted apart, and do not make runLevelChecks
    // fail.
    rep.reportOnly = level.slot < options.firstCheckedSlot;
    auto finding = [&](std::string text) { rep.findings.push_back(std::move(text)); };
    try {
        {
            // A play just for looking, in a block of its own so that its engine is gone before the
            // solves start. The list shows the level two frames in; a control that only becomes
            // reachable later is not on it.
            Play look(level, options, Options{});
            look.startLevel();
            look.driver().frames(2);
            rep.controls = reachableControls(look.engine());
        }
        if (level.solve.empty() && level.solver.empty())
            finding("the record names neither a solve script nor a solver");
        // Stays all zero if there is no solve or the base run fails to fill it; the rule then
        // gives 4 / 2 / 1 from its fixed second alone.
        SolveRun base;
        if (!level.solve.empty() || !level.solver.empty()) {
            for (const bool reverse : {false, true})
                for (const float dt : kFrameLengths) {
                    SolveRun r = playSolve(level, options, dt, reverse);
                    if (r.solved && r.failure.empty())
                        ++rep.solvedRuns;
                    else
                        finding("unsolved: at " + frameName(dt) + " frames" +
                                (reverse ? " in reverse order" : "") + ", " +
                                (r.failure.empty() ? "the level was not solved" : r.failure));
                    // Takes in runs that solved the level but failed a script line, so the star
                    // check sees the longest time of any solving run.
                    if (r.solved) rep.slowest = std::max(rep.slowest, double(r.time));
                    // Must come last, as it moves the run's contents away.
                    if (dt == kRandomFrame && !reverse) base = std::move(r);
                }
        }
        rep.actions = base.actions;
        rep.waits = base.time;
        rep.travel = base.travel;
        rep.rule = ruledStarLimits(rep.actions, rep.waits, rep.travel);
        // Without a solving base run, a play with a dropped control would prove nothing about that
        // control.
        if (base.solved) {
            // Costs one more full play for each control the base run touched, decoys aside.
            for (const std::string& c : rep.controls) {
                if (isDecoy(level, c)) continue;
                // A control the solve never touched leaves the solve as it was: solved.
                const bool still =
                    !base.landings.count(c) || playSolve(level, options, kRandomFrame, false, c).solved;
                if (still)
                    finding("useless control: " + c +
                            " does not matter, the solve still solves the level with its touches dropped (a "
                            "deliberate one is listed in the record's \"decoys\")");
            }
            // The limit must lie strictly above the slowest of the solving runs, not just above
            // the base run's time.
            if (!(double(level.stars[2]) > rep.slowest))
                finding("unreachable stars: the three-star limit " + number(level.stars[2]) +
                        " s is not above the solve's time " + seconds(rep.slowest) + " s");
            bool ruled = true;
            // Limits come in tenths, so half a tenth forgives float rounding but not a limit that
            // is one step off.
            for (std::size_t i = 0; i < 3; ++i)
                ruled = ruled && std::fabs(level.stars[i] - rep.rule[i]) <= 0.05f;
            if (!ruled)
                finding("star limits off the rule: " + limits(level.stars) + " s, where " +
                        std::to_string(rep.actions) + " actions, " + seconds(rep.travel) +
                        " sides of travel and " + seconds(rep.waits) + " s of waits give " +
                        limits(rep.rule) + " s");
        }
        // Checked even when the solve fails, since it needs only the list of controls.
        for (const std::string& d : level.decoys)
            if (std::none_of(rep.controls.begin(), rep.controls.end(),
                             [&](const std::string& c) { return isPartOf(c, d); }))
                finding("decoy " + d + " is no control a touch reaches");
        if (rep.controls.empty()) {
            finding("no control: no touch reaches anything in the level");
        } else {
            rep.randomRuns = options.randomRuns;
            for (int run = 0; run < options.randomRuns; ++run)
                rep.randomSolved += randomRun(level, options, rep.controls, run) ? 1 : 0;
            // Strictly more than the share: with 0.25 and 40 runs, 10 solves pass and 11 are a
            // finding. Exempt levels still play the runs, so their figures appear in the table.
            if (!level.randomExempt && double(rep.randomSolved) > options.randomShare * rep.randomRuns)
                finding("trivial: random touches solved it in " + std::to_string(rep.randomSolved) + " of " +
                        std::to_string(rep.randomRuns) + " runs, more than " +
                        std::to_string(int(std::lround(options.randomShare * 100.0))) + " %");
        }
    } catch (const std::exception& e) {
        // Findings and figures gathered before the exception stay in the report.
        finding(std::string("unplayable: ") + e.what());
    }
    return rep;
}

// A given folder wins, then the content folder from the options, then the one built into the
// program.
std::vector<CheckedLevel> checkedLevels(const LevelCheckOptions& options,
                                        const std::filesystem::path& folder) {
    const std::filesystem::path dir = !folder.empty() ? folder
                                      : options.contentDir.empty()
                                          ? std::filesystem::path(VOLTIKON_CONTENT_DIR)
                                          : std::filesystem::path(options.contentDir);
    const auto records = game::levelRecordsIn(dir);
    return {records.begin(), records.end()};
}

void printFigures(const std::vector<LevelReport>& reports, std::ostream& out) {
    out << "| Slot | Level | Random solves | Controls | Actions | Solve (s) | Stars 1 / 2 / 3 (s) | Rule's "
           "(s) |\n"
           "|---:|---|---:|---:|---:|---:|---|---|\n";
    for (const LevelReport& r : reports) {
        char share[32];
        // No runs print as 0.0 % instead of dividing by zero. Starting with 100.0 makes the whole
        // sum floating point: 1 of 40 gives 2.5 %.
        std::snprintf(share, sizeof share, "%.1f %%",
                      r.randomRuns ? 100.0 * r.randomSolved / r.randomRuns : 0.0);
        out << "| " << r.level.slot << " | " << r.level.scene << " | " << r.randomSolved << "/"
            << r.randomRuns << " (" << share << ") | " << r.controls.size() << " | " << r.actions << " | "
            << seconds(r.waits) << " | " << limits(r.level.stars) << " | " << limits(r.rule) << " |\n";
    }
}

// Returns 0 if nothing counts against the levels, 1 if any finding does, and 2 if no level was
// checked, so a mistyped scene name cannot pass as success. An empty name checks all levels.
int runLevelChecks(const std::vector<CheckedLevel>& levels, const std::string& only,
                   const LevelCheckOptions& options, std::ostream& out) {
    std::vector<LevelReport> reports;
    int failing = 0, reported = 0;
    for (const CheckedLevel& level : levels) {
        if (!only.empty() && level.scene != only) continue;
        LevelReport r = checkLevel(level, options);
        char share[32];
        std::snprintf(share, sizeof share, "%.1f %%",
                      r.randomRuns ? 100.0 * r.randomSolved / r.randomRuns : 0.0);
        // The 6 is fixed text for two orders times the three entries of kFrameLengths, and has to
        // change with them.
        out << level.scene << " (slot " << level.slot << "): solved in " << r.solvedRuns
            << " of 6 runs; random touches solved it in " << r.randomSolved << " of " << r.randomRuns
            << " runs (" << share << "); " << r.controls.size() << " controls; solve " << seconds(r.waits)
            << " s, " << r.actions << " actions, travel " << seconds(r.travel) << "; stars "
            << limits(level.stars) << " s, the rule's " << limits(r.rule) << " s\n";
        for (const std::string& f : r.findings)
            out << level.scene << ": " << (r.reportOnly ? "reported" : "FINDING") << ": " << f << "\n";
        (r.reportOnly ? reported : failing) += int(r.findings.size());
        // Moved only after its findings are printed and counted; the table below reads it from the
        // list.
        reports.push_back(std::move(r));
    }
    if (reports.empty()) {
        out << "no level " << only << " in the records\n";
        return 2;
    }
    out << "\nfigures (docs/levels.md, \"Checker figures\"):\n";
    printFigures(reports, out);
    out << "\nlevel check: " << reports.size() << " levels, " << failing << " findings, " << reported
        << " reported only (chapter one)\n";
    return failing ? 1 : 0;
}

} // namespace voltikon::app
