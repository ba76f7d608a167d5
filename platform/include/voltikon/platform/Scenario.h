#pragma once
// Driving the engine as a player would, from C++ tests or from scenario scripts.
#include "voltikon/platform/Engine.h"
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace voltikon {

class ScenarioError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Driver {
  public:
    explicit Driver(Engine& engine) : engine_(engine) {}
    Engine& engine() { return engine_; }

    // Frames
    void frames(int n);
    void wait(float seconds);
    int framesFor(float seconds) const;

    // Fingers. down/up/back take effect in the next frame that runs and run no frame themselves.
    void down(int finger, Vec2 pixel);
    // Lands on the on-screen centre of an object's collider, or of a widget; offset in pixels.
    void down(int finger, std::string_view path, Vec2 offset = Vec2(0.0f));
    void up(int finger);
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

    // Reads "scene", "<path> text", "<path> shown", "<path> position.x", "<obj>.<Class>.<field>[i]",
    // "played <clip>", "link", "file <name>".
    Value read(std::string_view expr) const;
    void set(std::string_view lhs, std::string_view literal);
    // A condition: "<lhs> <op> <literal>", "<lhs> within LO HI", "file NAME exists" / "file NAME absent".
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
};

struct ScenarioResult {
    bool ok = true;
    int commands = 0;
    int expects = 0;
    std::vector<std::string> failures; // "script:line: text -> actual"
};

// Runs a scenario script (one command a line, '#' comments). Stops at the first failing command unless
// keepGoing is set.
ScenarioResult runScenario(Driver& driver, const std::string& text, const std::string& name,
                           bool keepGoing = false);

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
