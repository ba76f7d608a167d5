#pragma once
// Command-line options shared by the headless runner and the desktop game.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace voltikon::app {

struct Options {
    std::string scene = "Menu";
    bool sceneGiven = false;
    std::string script;                 // --run
    std::optional<std::int64_t> frames; // --frames
    std::optional<double> seconds;
    int width = 1080, height = 1920;
    bool screenGiven = false;
    // --safe-area X,Y,W,H in pixels (origin bottom-left), as on a screen with a display cut-out; unset: the
    // whole screen.
    std::optional<std::array<int, 4>> safeArea;
    float dt = 1.0f / 60.0f;
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string lang = "en";
    bool reverseOrder = false;
    std::string trace;
    std::string contentDir; // --content: the content folder (default: the source tree's)
    std::string fontDir;    // --fonts: the folder of the DejaVu fonts (default: Debian's)
    bool autoplay = false;
    bool stats = false;        // --stats, with --autoplay
    bool checkContent = false; // --check-content: load and check all content, print every error
    std::string audioOut;      // --audio-out FILE.wav: the mix as a player hears it, with its figures
    // --check-level NAME / --check-levels: prove one level of the records, or all of them
    std::string checkLevel;
    bool checkLevels = false;
    std::string levelRecords; // --level-records DIR: DIR/levels.json and its solves, not the content's
    std::string dumpScene;    // --dump-scene NAME: the scene's drawn parts in world space, as JSON
    std::string pose;         // --pose JSON: gadgets put in a pose before the dump
    // desktop only
    std::string screenshot;
    std::string record;
    bool quitAfter = false;
    bool watch = false; // --watch: reload the running scene when its files change
    bool help = false;
};

// How long voltikon-sim runs without a script and without --frames or --seconds.
inline constexpr double kDefaultSeconds = 5.0;

// Parses argv; throws std::invalid_argument with a message that names the option on a bad one.
Options parseOptions(const std::vector<std::string>& args, bool desktop);
std::string usage(bool desktop);

// Largest scenario script read; the longest real one is a few kilobytes.
inline constexpr std::uintmax_t kMaxScriptBytes = std::uintmax_t(16) << 20;

// The whole text of a scenario script; nothing when the file cannot be read, or is not a regular file of at
// most kMaxScriptBytes (a folder, a FIFO, a device, a symlink loop). `why` says which.
std::optional<std::string> readScriptFile(const std::string& path);
std::optional<std::string> readScriptFile(const std::string& path, std::string& why);
// The script that --run names; throws std::invalid_argument for a folder, an unreadable file or a script
// without a single command.
std::string loadScript(const std::string& path);

} // namespace voltikon::app
