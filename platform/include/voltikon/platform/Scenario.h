#pragma once
// Driving the engine as a player would, from C++ tests or from scenario scripts.
#include "voltikon/platform/Engine.h"
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace voltikon {

class ScenarioError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Condition;

class Driver {
  public:
    explicit Driver(Engine& engine);
    Engine& engine() { return engine_; }
    const Engine& engine() const { return engine_; }

    // Frames. A wait is at most kMaxSeconds of game time (2^31 s, 68 years: any soak run fits, while a typo
    // such as 1e12 s, decades of wall time, is refused instead of hanging) and at most kMaxFrames frames
    // (2^53, still counted exactly; it bounds a tiny frame time). A time that is not finite, is negative or
    // is longer is refused with a ScenarioError.
    static constexpr double kMaxSeconds = 2147483648.0;
    static constexpr std::int64_t kMaxFrames = std::int64_t(1) << 53;
    void frames(std::int64_t n);
    void wait(double seconds);
    std::int64_t framesFor(double seconds) const;
    static std::int64_t framesFor(double seconds, float frameTime);

    // Fingers. down/up/back take effect in the next frame that runs and run no frame themselves.
    void down(int finger, Vec2 pixel);
    // Lands on the on-screen centre of an object's collider, or of a widget; offset in pixels.
    void down(int finger, std::string_view path, Vec2 offset = Vec2(0.0f));
    void up(int finger);
    // The system takes the touch away (an incoming call, a gesture of the OS): no release, a cancel.
    void cancel(int finger);
    void back();
    // Moves a finger by (dx, dy) pixels over a time (at least one frame), running those frames.
    void move(int finger, Vec2 delta, float seconds = 0.0f);
    // Turns a finger clockwise around the on-screen centre of what it touched, running frames.
    void circle(int finger, float degrees, float seconds = 0.0f);
    // Finger down on an object or widget, two frames, up, one frame. Uses the lowest free finger.
    void tap(std::string_view path);
    Vec2 fingerPosition(int finger) const;

    // Where a touch must land to hit an object (collider centre) or a widget (rectangle centre).
    Vec2 screenPointOf(std::string_view path) const;

    // Reads "scene", "<path> text", "<path> shown", "<path> position.x", "<path> sound" (the clip its
    // AudioSource plays, "" when silent), "<path> sounding" (any voice of it, one-shots too), "<path>
    // animation" (the clip its Animation plays, ""), "<obj>.<Class>.<field>[i]", "played <clip>", "link",
    // "file <name>".
    Value read(std::string_view expr) const;
    void set(std::string_view lhs, std::string_view literal);
    // A condition: "<lhs> <op> <rhs>", "<lhs> within LO HI", "file NAME exists" / "file NAME absent". The
    // right side is a literal (true, false, a number, a "string" or a bare word) or, when it has a dot or
    // several words, another read ("A.B.c == B.C.d", "A position.x == B position.x"); an unknown object
    // there is an error, not a string.
    bool holds(std::string_view condition, std::string* actual = nullptr) const;
    // Runs frames until the condition holds; false after the timeout.
    bool waitUntil(std::string_view condition, float timeoutSeconds = 30.0f);

  private:
    struct FingerInfo {
        int id = 0;
        Vec2 center{0.0f};
        bool hasCenter = false;
    };
    FingerInfo& info(int finger);
    Engine& engine_;
    std::vector<FingerInfo> fingers_;
    // Conditions parsed once, and fields found once while their component lives: a run that asks the same
    // question every frame pays for the words only the first time.
    struct Cache;
    std::shared_ptr<Cache> cache_;
    const Condition& parsed(std::string_view condition) const;
};

// A read that a layer above the engine adds to the language: "WORD REST" reads read(engine, REST), in
// expect and waituntil alike. The game adds "saved" (what its save file holds) so, since the engine knows
// nothing of the game's files. Adding a word twice replaces the first; adding happens before any script runs.
using ScenarioRead = std::function<Value(Engine&, std::string_view rest)>;
void addScenarioRead(std::string word, ScenarioRead read);

struct ScenarioResult {
    bool ok = true;
    int commands = 0;
    int expects = 0;
    std::vector<std::string> failures; // "script:line: text -> actual"
};

// Runs a scenario script (one command a line, '#' comments). Stops at the first failing command unless
// keepGoing is set. A script without a command fails. startLoaded: the runner has already started the
// script's first scene (scenarioStartScene) as --scene would, so its "scene" line loads nothing.
ScenarioResult runScenario(Driver& driver, const std::string& text, const std::string& name,
                           bool keepGoing = false, bool startLoaded = false);

// X when the script's first command is "scene X": the runner starts there, as with --scene X, so the
// objects that live for the whole run have started before the scene loads.
std::optional<std::string> scenarioStartScene(const std::string& text);
// Whether the script holds at least one command (not only comments and option lines).
bool scenarioHasCommands(const std::string& text);
// A scene name: letters, digits, '_' and '-', never a path.
bool isSceneName(std::string_view name);

// Leading "#! --option value ..." lines of a script: options for the runner.
std::vector<std::string> scenarioOptions(const std::string& text);

// One JSON line per frame: time, scene and every traced field of the live behaviours.
class TraceWriter {
  public:
    explicit TraceWriter(std::ostream* out) : out_(out) {}
    void write(Engine& engine);
    std::uint64_t hash() const { return hash_; }
    std::size_t lines() const { return lines_; }

  private:
    std::ostream* out_;
    std::uint64_t hash_ = 1469598103934665603ull;
    std::size_t lines_ = 0;
    std::string line_;
};

} // namespace voltikon
