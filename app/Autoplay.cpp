#include "Autoplay.h"
#include "Options.h"

#include "game/level/Chapters.h"
#include "game/level/TimeFormat.h"
#include "game/level/solvers/LevelSolvers.h"
#include "game/state/GameSaveLoadController.h"
#include "voltikon/platform/Scenario.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace voltikon::app {

namespace {

// A step of the run that could not be done: the level is not solved, or the game went elsewhere.
struct Stop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The level stands in the level table but this build has no scene for it yet.
struct NotBuilt : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr int kSlots = 60;
constexpr int kRateFollowSlot = 9; // the prompt comes before this slot
using game::chapterEnd;
using game::kChapterSlots;

std::string slotName(int slot) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "button%02d", slot);
    return buf;
}

// The solving script of a level with what only a test may do taken out: its `scene` line (the run has
// already brought the level up) and its choice of slot, which becomes a check that the run arrived in it.
std::string asPlayed(const std::string& text, int slot, const std::string& file) {
    std::istringstream in(text);
    std::string line, out;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        std::size_t b = line.find_first_not_of(" \t");
        std::string t = b == std::string::npos ? std::string() : line.substr(b);
        if (t.rfind("scene ", 0) == 0 || t.rfind("#!", 0) == 0) {
            line = "# (autoplay) " + t;
        } else if (t.rfind("set ", 0) == 0) {
            if (t.find("GameSaveLoadController.lastPlayed") == std::string::npos)
                throw Stop(file + ":" + std::to_string(n) + ": sets '" + t.substr(4) +
                           "'; the complete run plays by touches only");
            line = "expect UIScripts.UIScripts.actualLevel == " + std::to_string(slot);
        } else if (t.rfind("seed ", 0) == 0) {
            throw Stop(file + ":" + std::to_string(n) +
                       ": reseeds the game; the complete run plays by touches only");
        }
        out += line;
        out += '\n';
    }
    return out;
}

// Wall time from the end of one frame to the end of the next: the frame call and the run's own steps
// between frames, which are small beside it. Scene loads run after a frame's work (at its end, or before the
// next one when asked for between frames); they are timed on their own and taken out of the frame they fall
// in, so a slow load shows as a load, never hidden in a frame nor left out.
class FrameTimes {
  public:
    // The hooks keep the record alive: the engine may outlive the run.
    static std::shared_ptr<FrameTimes> start(Engine& engine) {
        auto t = std::make_shared<FrameTimes>();
        t->times_.reserve(1 << 16);
        t->scenes_.reserve(1 << 16);
        engine.addFrameHook([t](Engine& e) { t->record(e); });
        engine.addLoadHook([t](Engine& e, bool finished) { t->load(e, finished); });
        t->settledBefore_ = engine.os().settleSeconds;
        t->last_ = std::chrono::steady_clock::now();
        return t;
    }
    void stop() { stopped_ = true; }
    void print(std::ostream& out) const;

  private:
    using Clock = std::chrono::steady_clock;
    void record(Engine& e) {
        if (stopped_) return;
        const auto now = Clock::now();
        // The script's own waits for a save to reach the disk are the script's, not the frame's.
        const double settled = e.os().settleSeconds - settledBefore_;
        settledBefore_ = e.os().settleSeconds;
        settling_ += settled;
        times_.push_back(std::chrono::duration<double>(now - last_).count() - loading_ - settled);
        loading_ = 0.0;
        scenes_.push_back(sceneIndex(e.activeSceneName()));
        last_ = now;
    }
    void load(Engine& e, bool finished) {
        if (stopped_) return;
        const auto now = Clock::now();
        if (!finished) {
            loadStart_ = now;
            return;
        }
        const double t = std::chrono::duration<double>(now - loadStart_).count();
        loading_ += t;
        loads_.push_back(t);
        loadScenes_.push_back(sceneIndex(e.activeSceneName()));
    }
    int sceneIndex(const std::string& name) {
        if (names_.empty() || names_.back() != name) names_.push_back(name);
        return static_cast<int>(names_.size() - 1);
    }

    std::vector<double> times_;
    std::vector<int> scenes_; // index into names_, per frame
    std::vector<double> loads_;
    std::vector<int> loadScenes_; // index into names_, per load
    std::vector<std::string> names_;
    Clock::time_point last_, loadStart_;
    double loading_ = 0.0;                        // load time since the last frame's end
    double settledBefore_ = 0.0, settling_ = 0.0; // waits for saves to land: the engine's total, this run's
    bool stopped_ = false;
};

std::string duration(double s) {
    char buf[32];
    if (s < 1e-3)
        std::snprintf(buf, sizeof buf, "%.2f us", s * 1e6);
    else
        std::snprintf(buf, sizeof buf, "%.3f ms", s * 1e3);
    return buf;
}

// The time at quantile q (0 to 1) of a list.
double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}

void FrameTimes::print(std::ostream& out) const {
    if (times_.empty()) return;
    std::size_t over1ms = 0;
    for (double t : times_)
        over1ms += t > 1e-3;
    out << "frames: " << times_.size() << ", median " << duration(quantile(times_, 0.5))
        << ", 99th percentile " << duration(quantile(times_, 0.99)) << ", maximum "
        << duration(quantile(times_, 1.0)) << ", " << over1ms
        << " over 1 ms (scene loads, and the script's waits for saved files, " << duration(settling_)
        << " in all, not counted)\n";
    auto slowest = [&](const std::vector<double>& times, const std::vector<int>& scenes, const char* what,
                       const char* unit) {
        std::vector<std::size_t> order(times.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        const std::size_t n = std::min<std::size_t>(5, order.size());
        std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(n), order.end(),
                          [&](std::size_t a, std::size_t b) { return times[a] > times[b]; });
        out << what << ":";
        for (std::size_t k = 0; k < n; ++k)
            out << (k ? ", " : " ") << duration(times[order[k]]) << " in "
                << names_[std::size_t(scenes[order[k]])] << " (" << unit << order[k] + 1 << ")";
        out << "\n";
    };
    slowest(times_, scenes_, "slowest frames", "frame ");
    if (loads_.empty()) return;
    double total = 0.0;
    for (double t : loads_)
        total += t;
    out << "scene loads: " << loads_.size() << ", median " << duration(quantile(loads_, 0.5)) << ", maximum "
        << duration(quantile(loads_, 1.0)) << ", total " << duration(total) << "\n";
    slowest(loads_, loadScenes_, "slowest loads", "load ");
}

// The solver a level's record names, if any.
game::LevelSolver solverOf(const std::string& scene) {
    for (const game::LevelRecord& r : game::levelRecords())
        if (r.scene == scene && !r.solver.empty()) return game::findLevelSolver(r.solver);
    return nullptr;
}

class Autoplay {
  public:
    Autoplay(Engine& engine, const AutoplayOptions& options, std::ostream& out)
        : e_(engine), d_(engine), options_(options), out_(out) {}

    AutoplayResult run();
    // Plays the level now running with the routine of that name; false, and why, when it is not solved.
    bool playRoutine(const std::string& name, std::string& why);

  private:
    game::GameSaveLoadController& state() const {
        return e_.requireComponent<game::GameSaveLoadController>("GameSaveLoadController");
    }
    bool is(const std::string& condition) const { return d_.holds(condition); }
    void waitFor(const std::string& condition, float seconds) {
        if (!d_.waitUntil(condition, seconds))
            throw Stop("waited " + trimmed(seconds) + " s in vain for '" + condition + "' (in scene " +
                       e_.activeSceneName() + ")");
    }
    float number(const std::string& expr) const {
        double v = 0;
        if (!valueAsNumber(d_.read(expr), v)) throw Stop("'" + expr + "' is not a number");
        return static_cast<float>(v);
    }
    static std::string trimmed(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }

    // The slot the win screen goes on to after this one, and the scene that shows next.
    int nextSlot(int slot) const;
    std::string sceneAfter(int slot) const;
    int stars(int slot, float t) const;

    void turnMenuKnob();
    void playLevel(int slot, const std::string& scene);
    void runScript(const std::filesystem::path& file, int slot);
    void leaveWinScreen();
    void passRateFollow();
    void passTheEnd();
    // A later chapter's closing: the chapter's levels and its star total shown, then the selector on its
    // page.
    void passChapterClosing(const std::string& closing, int page, const std::vector<int>& slots);
    void checkSelector(const std::vector<int>& slots);
    void checkButtons(const std::vector<int>& slots, const std::string& where);
    // Plays a chapter from its first level, shown, to its closing; the levels played are added to played.
    void playChapter(int first, std::vector<int>& played, std::string& current);
    // From the selector: swipes to the page and taps its first level.
    void openPage(int page, int first);
    void swipe(int pages);

    void tapUntil(const std::string& object, const std::string& condition, int tries);

    Engine& e_;
    mutable Driver d_;
    AutoplayOptions options_;
    std::ostream& out_;
};

int Autoplay::nextSlot(int slot) const {
    const int end = chapterEnd(slot);
    int s = slot;
    do {
        ++s;
    } while (s < end && state().getLevelName(s) == "notused");
    return s;
}

std::string Autoplay::sceneAfter(int slot) const {
    const int next = nextSlot(slot);
    if (next == kRateFollowSlot) return "RateFollow";
    if (next == chapterEnd(slot)) return game::closingScene(slot / kChapterSlots);
    return state().getLevelName(next);
}

int Autoplay::stars(int slot, float t) const {
    const game::GameSaveLoadController& s = state();
    return (t < s.getLevelStar1level(slot) ? 1 : 0) + (t < s.getLevelStar2level(slot) ? 1 : 0) +
           (t < s.getLevelStar3level(slot) ? 1 : 0);
}

void Autoplay::tapUntil(const std::string& object, const std::string& condition, int tries) {
    for (int i = 0; i < tries && !is(condition); ++i) {
        d_.tap(object);
        d_.frames(1);
    }
    if (!is(condition)) throw Stop("tapping " + object + " never gave '" + condition + "'");
}

void Autoplay::turnMenuKnob() {
    if (e_.activeSceneName() != "Menu") throw Stop("the run must start in the scene Menu");
    tapUntil("Knob01.001", "Knob01.001.Knob01Controller.phase == 2", 4);
}

void Autoplay::leaveWinScreen() {
    const std::string next = sceneAfter(state().lastPlayed == -1 ? 0 : state().lastPlayed);
    waitFor("inGameGUI/Canvas3/NextButton shown == true", 4.0f);
    // "Next" is taken from 1.3 s after the win; a tap before that is let go, so tap until it is taken.
    for (int i = 0; i < 12 && !is("UIScripts.UIScripts.next == true") && e_.activeSceneName() != next; ++i) {
        d_.tap("inGameGUI/Canvas3/NextButton");
        if (!is("UIScripts.UIScripts.next == true")) d_.wait(0.2f);
    }
    waitFor("scene == " + next, 3.0f);
}

void Autoplay::runScript(const std::filesystem::path& file, int slot) {
    const auto text = readScriptFile(file.string());
    if (!text) throw Stop("cannot read " + file.string());
    const ScenarioResult r = runScenario(d_, asPlayed(*text, slot, file.string()), file.string());
    if (!r.ok) throw Stop(r.failures.empty() ? file.string() + " failed" : r.failures.front());
}

void Autoplay::playLevel(int slot, const std::string& scene) {
    if (!e_.resources().sceneExists(scene)) throw NotBuilt(scene + " is not in this build");
    // Leaving a level loads the next one, so a level is played only when the one after it is there too.
    const int after = nextSlot(slot);
    if (after < chapterEnd(slot) && !e_.resources().sceneExists(state().getLevelName(after)))
        throw NotBuilt("the level after it, " + state().getLevelName(after) + ", is not in this build");
    if (e_.activeSceneName() != scene)
        throw Stop("the game went to " + e_.activeSceneName() + " instead of " + scene);
    const std::filesystem::path script = options_.levelScripts / (scene + "_solve.vsc");
    if (std::filesystem::exists(script)) {
        // The script solves the level; one that stops on the win screen is left by "next" here.
        runScript(script, slot);
        if (e_.activeSceneName() == scene) leaveWinScreen();
    } else if (const game::LevelSolver solver = solverOf(scene)) {
        d_.frames(1);
        try {
            solver(d_);
        } catch (const game::SolveFailed& f) {
            throw Stop(f.what());
        }
        leaveWinScreen();
    } else {
        throw Stop("no way to solve " + scene + ": neither " + script.filename().string() +
                   " nor a solver named by its record");
    }
    const std::string next = sceneAfter(slot);
    if (e_.activeSceneName() != next)
        throw Stop(scene + " was left for " + e_.activeSceneName() + " instead of " + next);
    if (state().getLevelRecord(slot) == -1.0f) throw Stop(scene + " was left without a record");
}

bool Autoplay::playRoutine(const std::string& name, std::string& why) {
    const game::LevelSolver solver = game::findLevelSolver(name);
    if (!solver) {
        why = "no solver is registered as " + name;
        return false;
    }
    try {
        d_.frames(1);
        solver(d_);
        return true;
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
}

void Autoplay::passRateFollow() {
    d_.frames(1);
    tapUntil("Switch01_1", "Switch01_1.Switch01Controller.phase == true", 3);
    waitFor("scene == " + state().getLevelName(kRateFollowSlot), 1.5f);
}

void Autoplay::passTheEnd() {
    // The closing text takes 72.5 s to rise; it takes no input.
    waitFor("scene == Menu", 80.0f);
}

void Autoplay::checkSelector(const std::vector<int>& slots) {
    d_.frames(1);
    turnMenuKnob();
    waitFor("scene == LevelSelector", 2.0f);
    d_.frames(2);
    checkButtons(slots, "");
}

void Autoplay::passChapterClosing(const std::string& closing, int page, const std::vector<int>& slots) {
    int stars = 0;
    for (int slot : slots)
        stars += this->stars(slot, state().getLevelRecord(slot));
    const std::string levels = std::to_string(slots.size());
    const std::string total = std::to_string(stars) + "/" + std::to_string(3 * slots.size());
    waitFor(closing + ".ChapterEndController.levels == " + levels, 1.0f);
    waitFor("total/count text == \"" + total + "\"", 1.0f);
    // It rises and rests, then shows the selector on the chapter's page, at rest there.
    waitFor("scene == LevelSelector", 40.0f);
    if (state().lastPage != page)
        throw Stop(closing + " left the selector on page " + std::to_string(state().lastPage + 1) +
                   ", not on page " + std::to_string(page + 1));
    const float rest =
        number("LevelSelector.LevelSelectorController.cameraCorrection") * -400.0f * float(page);
    waitFor("pages position.x within " + trimmed(rest - 0.01f) + " " + trimmed(rest + 0.01f), 4.0f);
    out_ << "closing: " << closing << ", levels " << levels << ", stars " << total
         << ", then the selector on page " << page + 1 << "\n";
}

void Autoplay::checkButtons(const std::vector<int>& slots, const std::string& where) {
    int good = 0;
    for (int slot : slots) {
        const std::string b = slotName(slot);
        const float r = state().getLevelRecord(slot);
        const int n = stars(slot, r);
        std::string problem;
        if (!is(b + "/time shown == true"))
            problem = "shows no time";
        else if (std::get<std::string>(d_.read(b + "/time text")) != game::formatTime(r))
            problem = "shows the time " + std::get<std::string>(d_.read(b + "/time text")) + " for " +
                      game::formatTime(r);
        else if (!is(b + "/ButtonContent/lock shown == false"))
            problem = "is locked";
        for (int k = 0; k <= 3 && problem.empty(); ++k) {
            const bool shown = is(b + "/ButtonContent/stars" + std::to_string(k) + " shown == true");
            if (shown != (k == n)) problem = "does not show exactly " + std::to_string(n) + " stars";
        }
        if (!problem.empty())
            throw Stop("level selector: the button of slot " + std::to_string(slot) + " " + problem);
        ++good;
    }
    out_ << "selector: " << where << "all " << good << " buttons show a time and their stars\n";
}

void Autoplay::swipe(int pages) {
    // Begins beside the buttons, so that it is never a tap on one.
    const Screen& s = e_.screen();
    const float w = float(s.width);
    const float y = float(s.height) * 0.5f;
    d_.down(0, Vec2(pages > 0 ? w - 1.0f : 1.0f, y));
    d_.move(0, Vec2(pages > 0 ? -0.3f * w : 0.3f * w, 0.0f), 0.2f);
    d_.up(0);
    d_.frames(1);
}

void Autoplay::openPage(int page, int first) {
    waitFor("scene == LevelSelector", 2.0f);
    for (int tries = 0; tries < game::kChapters && state().lastPage != page; ++tries)
        swipe(page > state().lastPage ? 1 : -1);
    if (state().lastPage != page)
        throw Stop("swipes never brought the selector to page " + std::to_string(page + 1));
    // The page has come to rest when it stands a whole number of pages from the first.
    const float rest =
        number("LevelSelector.LevelSelectorController.cameraCorrection") * -400.0f * float(page);
    waitFor("pages position.x within " + trimmed(rest - 0.01f) + " " + trimmed(rest + 0.01f), 4.0f);
    d_.tap(slotName(first));
    waitFor("scene == " + state().getLevelName(first), 2.0f);
}

void Autoplay::playChapter(int first, std::vector<int>& played, std::string& current) {
    for (int slot = first; slot < chapterEnd(first); slot = nextSlot(slot)) {
        const std::string scene = state().getLevelName(slot);
        if (scene == "notused") continue;
        current = scene + " (slot " + std::to_string(slot) + ")";
        playLevel(slot, scene);
        played.push_back(slot);
        const float t = state().getLevelRecord(slot);
        char line[96];
        std::snprintf(line, sizeof line, "slot %2d  %-9s  time %7s  stars %d\n", slot, scene.c_str(),
                      game::formatTime(t).c_str(), stars(slot, t));
        out_ << line << std::flush;
        const std::string now = e_.activeSceneName();
        if (now == "RateFollow") {
            current = "the rate-and-follow prompt";
            passRateFollow();
        } else if (now == "TheEnd") {
            current = "the closing screen";
            passTheEnd();
        } else if (now == game::closingScene(1) || now == game::closingScene(2)) {
            current = "the closing of the chapter";
            passChapterClosing(now, first / kChapterSlots, played);
        }
    }
}

AutoplayResult Autoplay::run() {
    std::shared_ptr<FrameTimes> times;
    if (options_.stats) times = FrameTimes::start(e_);
    struct Done {
        FrameTimes* t;
        std::ostream& out;
        ~Done() {
            if (!t) return;
            t->stop();
            t->print(out);
        }
    } done{times.get(), out_};
    const auto wallStart = std::chrono::steady_clock::now();
    auto summary = [&](const char* what) {
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        char buf[160];
        std::snprintf(buf, sizeof buf, "autoplay: %s, %.1f s of game time, %.4f s wall time\n", what,
                      static_cast<double>(e_.time()), wall);
        out_ << buf;
    };

    std::vector<int> played;
    std::string current = "the menu";
    try {
        d_.frames(1);
        for (int slot = 0; slot < kSlots; ++slot)
            if (state().getLevelRecord(slot) != -1.0f)
                throw Stop("the complete run needs a fresh data folder");
        turnMenuKnob();
        waitFor("scene == " + state().getLevelName(0), 2.0f);

        playChapter(0, played, current);
        current = "the level selector";
        checkSelector(played);
        // The later chapters that this build has, page by page: the selector shows the page of the chapter
        // just closed, and a swipe brings the next.
        for (int page = 1; page < game::kChapters; ++page) {
            int first = page * kChapterSlots;
            while (first < chapterEnd(page * kChapterSlots) && state().getLevelName(first) == "notused")
                ++first;
            if (first == chapterEnd(page * kChapterSlots)) continue;
            if (!e_.resources().sceneExists(state().getLevelName(first)))
                throw NotBuilt(state().getLevelName(first) + " is not in this build");
            current = "the level selector, page " + std::to_string(page + 1);
            openPage(page, first);
            std::vector<int> chapter;
            playChapter(first, chapter, current);
            played.insert(played.end(), chapter.begin(), chapter.end());
            current = "the level selector, page " + std::to_string(page + 1);
            waitFor("scene == LevelSelector", 2.0f);
            d_.frames(2);
            checkButtons(chapter, "page " + std::to_string(page + 1) + ": ");
        }
        summary("whole game played");
        return AutoplayResult::Complete;
    } catch (const NotBuilt& nb) {
        out_ << "autoplay: stopped at " << current << ": " << nb.what() << "; " << played.size()
             << " levels played\n";
        summary("incomplete build");
        return AutoplayResult::Incomplete;
    } catch (const std::exception& ex) {
        out_ << "autoplay: could not get past " << current << ": " << ex.what() << "\n";
        summary("FAILED");
        return AutoplayResult::Failed;
    }
}

} // namespace

std::vector<std::string> autoplayRoute() {
    std::vector<std::string> scenes;
    const auto levels = game::levelTable();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int slot = levels[i].slot;
        if (slot == kRateFollowSlot) scenes.push_back("RateFollow");
        scenes.push_back(levels[i].scene);
        // A chapter's last level: its closing, then the selector.
        if (i + 1 == levels.size() || levels[i + 1].slot >= chapterEnd(slot)) {
            scenes.push_back(game::closingScene(slot / kChapterSlots));
            scenes.push_back("LevelSelector");
        }
    }
    return scenes;
}

bool playLevelRoutine(Engine& engine, const std::string& name, std::string& why) {
    std::ostringstream quiet;
    Autoplay a(engine, AutoplayOptions{}, quiet);
    return a.playRoutine(name, why);
}

AutoplayResult runAutoplay(Engine& engine, const AutoplayOptions& options, std::ostream& out) {
    Autoplay a(engine, options, out);
    return a.run();
}

} // namespace voltikon::app
