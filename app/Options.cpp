/*
 * Turns the command line into an Options value and reads the scenario script it names.
 * parseOptions walks the arguments once and hands numbers and scene names to strict helpers, which
 * accept the whole text or throw std::invalid_argument. Both programs share the parser: the
 * desktop flag decides which options exist for the caller. loadScript builds on readScriptFile,
 * which reports failure by an empty result and a reason instead of throwing.
 */
#include "Options.h"
#include "voltikon/platform/Scenario.h"
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace voltikon::app {

namespace {

// Screens, and so safe areas, are at most this many pixels wide and high; it also keeps X + W in range.
constexpr long long kMaxPixels = 16384;

// Takes the argument after option i and moves i onto it, so the caller's loop goes on behind the
// value. The value is not looked at: in "--run --help" the script becomes "--help".
std::string need(const std::vector<std::string>& a, std::size_t& i) {
    if (i + 1 >= a.size()) throw std::invalid_argument(a[i] + " needs a value");
    return a[++i];
}

// The whole text as a decimal integer in [lo, hi]; "what" names the option in the message.
long long wholeInt(const std::string& text, long long lo, long long hi, const std::string& what) {
    long long v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // from_chars skips no spaces and takes no plus sign, so " 5" and "+5" fail; "12x" stops with p
    // before end, and a number too big for long long sets ec.
    if (text.empty() || ec != std::errc() || p != end || v < lo || v > hi)
        throw std::invalid_argument(what + " takes a whole number from " + std::to_string(lo) + " to " +
                                    std::to_string(hi) + ", not '" + text + "'");
    return v;
}

// The whole text as a finite decimal number (no "inf", "nan" or hex).
double wholeNumber(const std::string& text, const std::string& what) {
    // strtod alone would accept leading spaces, "inf", "nan" and "0x10", so the characters are
    // checked first.
    const bool plain = !text.empty() && text.find_first_not_of("0123456789.eE+-") == std::string::npos;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old ERANGE would make a good
    // number fail.
    errno = 0;
    const double v = plain ? std::strtod(text.c_str(), &end) : 0.0;
    // "1-2" passes the character test but strtod stops after the 1, which the end pointer shows;
    // "1e999" is caught as ERANGE.
    if (!plain || end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v))
        throw std::invalid_argument(what + " takes a number, not '" + text + "'");
    return v;
}

// Splits at the first x, so "1080x1920x2" leaves "1920x2" for the height, which wholeInt refuses;
// a missing side is an empty text and is refused too.
void parseScreen(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) throw std::invalid_argument("--screen takes WxH, e.g. 1080x1920");
    w = int(wholeInt(s.substr(0, x), 1, kMaxPixels, "--screen width"));
    h = int(wholeInt(s.substr(x + 1), 1, kMaxPixels, "--screen height"));
}

std::array<int, 4> parseSafeArea(const std::string& s) {
    std::array<int, 4> r{};
    std::size_t pos = 0;
    static const char* const names[] = {"X", "Y", "W", "H"};
    for (std::size_t i = 0; i < 4; ++i) {
        // The last field runs to the end of the text, so a fifth value stays in it: "0,0,10,10,5"
        // gives "10,5" for H, which is not a whole number. X and Y may be 0, W and H start at 1.
        const std::size_t comma = i < 3 ? s.find(',', pos) : s.size();
        if (comma == std::string::npos) throw std::invalid_argument("--safe-area takes X,Y,W,H");
        r[i] = int(wholeInt(s.substr(pos, comma - pos), i < 2 ? 0 : 1, kMaxPixels,
                            std::string("--safe-area ") + names[i]));
        pos = comma + 1;
    }
    return r;
}

void checkSceneName(const std::string& name, const char* option = "--scene") {
    // A scene is named, never located: no folders, no way out of the content folder.
    if (!isSceneName(name))
        throw std::invalid_argument(std::string(option) +
                                    " takes a scene name (letters, digits, _ and -), not '" + name + "'");
}

} // namespace

// A repeated option overwrites its earlier value. An option of the other program falls through the
// chain to the final throw, like a misspelt one: --frames is unknown to the desktop game, --record
// to the headless runner.
Options parseOptions(const std::vector<std::string>& a, bool desktop) {
    Options o;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // k stays bound to the option's own element when need moves i on to the value.
        const std::string& k = a[i];
        if (k == "--help" || k == "-h")
            o.help = true;
        else if (k == "--scene") {
            o.scene = need(a, i), o.sceneGiven = true;
            checkSceneName(o.scene);
        } else if (k == "--run") {
            o.script = need(a, i);
            if (o.script.empty()) throw std::invalid_argument("--run needs a script file");
        } else if (k == "--frames" && !desktop)
            o.frames = wholeInt(need(a, i), 0, Driver::kMaxFrames, "--frames");
        else if (k == "--seconds" && !desktop) {
            o.seconds = wholeNumber(need(a, i), "--seconds");
            if (*o.seconds < 0.0) throw std::invalid_argument("--seconds takes a time of 0 or more");
        } else if (k == "--screen")
            parseScreen(need(a, i), o.width, o.height), o.screenGiven = true;
        else if (k == "--safe-area")
            o.safeArea = parseSafeArea(need(a, i));
        else if (k == "--dt" && !desktop) {
            const double dt = wholeNumber(need(a, i), "--dt");
            // Tested as a double first; 1e-50 is above 0 here yet becomes 0 as a float, hence the
            // second test after the conversion.
            if (!(dt > 0.0 && dt <= 1.0)) throw std::invalid_argument("--dt must be in (0, 1]");
            o.dt = float(dt);
            if (!(o.dt > 0.0f)) throw std::invalid_argument("--dt is too small");
        } else if (k == "--seed") {
            const std::string v = need(a, i);
            // Seeds use the full unsigned 64-bit range, which wholeInt's long long cannot hold, so
            // the whole-text parse is repeated here. An unsigned from_chars also refuses a minus
            // sign.
            std::uint64_t seed = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
            if (v.empty() || ec != std::errc() || p != v.data() + v.size())
                throw std::invalid_argument("--seed takes a whole number from 0 to " +
                                            std::to_string(std::numeric_limits<std::uint64_t>::max()) +
                                            ", not '" + v + "'");
            o.seed = seed;
        } else if (k == "--data-dir")
            o.dataDir = need(a, i);
        else if (k == "--lang") {
            o.lang = need(a, i);
            if (o.lang.size() != 2)
                throw std::invalid_argument("--lang takes a two-letter code such as hu or ja");
        } else if (k == "--reverse-order" && !desktop)
            o.reverseOrder = true;
        else if (k == "--trace" && !desktop)
            o.trace = need(a, i);
        else if (k == "--content")
            o.contentDir = need(a, i);
        else if (k == "--fonts")
            o.fontDir = need(a, i);
        else if (k == "--autoplay" && !desktop)
            o.autoplay = true;
        else if (k == "--stats" && !desktop)
            o.stats = true;
        else if (k == "--audio-out" && !desktop)
            o.audioOut = need(a, i);
        else if (k == "--check-content" && !desktop)
            o.checkContent = true;
        else if (k == "--check-level" && !desktop) {
            o.checkLevel = need(a, i);
            checkSceneName(o.checkLevel, "--check-level");
        } else if (k == "--check-levels" && !desktop)
            o.checkLevels = true;
        else if (k == "--level-records" && !desktop)
            o.levelRecords = need(a, i);
        else if (k == "--dump-scene" && !desktop) {
            o.dumpScene = need(a, i);
            checkSceneName(o.dumpScene, "--dump-scene");
        } else if (k == "--pose" && !desktop)
            o.pose = need(a, i);
        else if (k == "--screenshot" && desktop)
            o.screenshot = need(a, i);
        else if (k == "--record" && desktop)
            o.record = need(a, i);
        else if (k == "--quit-after" && desktop)
            o.quitAfter = true;
        else if (k == "--watch" && desktop)
            o.watch = true;
        else
            throw std::invalid_argument("unknown option '" + k + "'");
    }
    // A time that needs more frames than can be counted cannot be run (--dt 1e-30 --seconds 1); nor can the
    // default five seconds of a run without a script.
    if (!desktop && !o.frames && (o.seconds || o.script.empty())) {
        // Only the exception matters; the count is thrown away. --frames skips this check, its
        // count being already bounded by Driver::kMaxFrames.
        try {
            (void)Driver::framesFor(o.seconds.value_or(kDefaultSeconds), o.dt);
        } catch (const std::exception& e) {
            // Without --seconds the time is the fixed default, so only --dt can be to blame and
            // the message names it.
            throw std::invalid_argument(std::string(o.seconds ? "--seconds: " : "--dt: ") + e.what());
        }
    }
    return o;
}

// Nothing derives this text from parseOptions, so an option added there shows up here only when it
// is written in as well.
std::string usage(bool desktop) {
    if (desktop)
        return "usage: voltikon [--scene NAME] [--run SCRIPT [--quit-after]] [--screen WxH] [--data-dir "
               "DIR]\n"
               "                [--lang CODE] [--seed N] [--record FILE] [--screenshot FILE.png] [--watch] "
               "[--help]\n";
    return "usage: voltikon-sim [--scene NAME] [--run SCRIPT] [--frames N | --seconds S] [--screen WxH] "
           "[--dt S]\n"
           "                    [--seed N] [--data-dir DIR] [--lang CODE] [--reverse-order] [--trace FILE]\n"
           "                    [--safe-area X,Y,W,H] [--autoplay [--stats]] [--check-content] [--audio-out "
           "F.wav]\n"
           "                    [--check-level NAME | --check-levels [--level-records DIR]]\n"
           "                    [--dump-scene NAME [--pose JSON]] [--help]\n"
           "Runs the game without a window. Defaults: scene Menu, screen 1080x1920, frame time 1/60,\n"
           "system language en, a fresh temporary data folder. Exit status 0 when the script ran and every\n"
           "expect held. --check-level(s) prints a line a finding and exits 1 on any outside chapter one.\n";
}

std::optional<std::string> readScriptFile(const std::string& path) {
    std::string why;
    return readScriptFile(path, why);
}

std::optional<std::string> readScriptFile(const std::string& path, std::string& why) {
    // Only a regular file of bounded size: a FIFO would block the open and /dev/zero never ends.
    std::error_code ec;
    const auto st = std::filesystem::status(path, ec);
    // Tested before ec, which may be set too for a missing path. status follows symlinks, so a
    // link to a regular file is accepted, while a link loop ends at the ec test below.
    if (st.type() == std::filesystem::file_type::not_found) {
        why = "cannot read script " + path;
        return std::nullopt;
    }
    if (ec) {
        why = "cannot read script " + path + ": " + ec.message();
        return std::nullopt;
    }
    if (st.type() == std::filesystem::file_type::directory) {
        why = "--run: " + path + " is a folder, not a script";
        return std::nullopt;
    }
    if (st.type() != std::filesystem::file_type::regular) {
        why = "script " + path + " is not a regular file";
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The limit itself is allowed: 16777216 bytes pass, one more does not. Testing before the open
    // keeps an oversized file from being read into memory.
    if (ec || size > kMaxScriptBytes) {
        why = "script " + path + " is larger than " + std::to_string(kMaxScriptBytes) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(path);
    if (!in) {
        why = "cannot read script " + path;
        return std::nullopt;
    }
    std::stringstream text;
    // An empty file sets failbit on text, not on in, so it comes back as an empty string rather
    // than as nothing; loadScript then refuses it for having no commands.
    text << in.rdbuf();
    if (in.bad()) {
        why = "cannot read script " + path;
        return std::nullopt;
    }
    return text.str();
}

std::string loadScript(const std::string& path) {
    std::string why;
    auto text = readScriptFile(path, why);
    if (!text) throw std::invalid_argument(why);
    if (!scenarioHasCommands(*text)) throw std::invalid_argument("script " + path + " has no commands");
    return *text;
}

} // namespace voltikon::app
