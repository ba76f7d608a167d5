#include "Options.h"
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace voltikon::app {

static std::string need(const std::vector<std::string>& a, std::size_t& i) {
    if (i + 1 >= a.size()) throw std::invalid_argument(a[i] + " needs a value");
    return a[++i];
}

static void parseScreen(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) throw std::invalid_argument("--screen takes WxH, e.g. 1080x1920");
    w = std::stoi(s.substr(0, x));
    h = std::stoi(s.substr(x + 1));
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
        throw std::invalid_argument("--screen: size out of range");
}

static std::array<int, 4> parseSafeArea(const std::string& s) {
    std::array<int, 4> r{};
    std::size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        std::size_t used = 0;
        r[std::size_t(i)] = std::stoi(s.substr(pos), &used);
        pos += used;
        if (i < 3) {
            if (pos >= s.size() || s[pos] != ',') throw std::invalid_argument("--safe-area takes X,Y,W,H");
            ++pos;
        }
    }
    if (pos != s.size() || r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0)
        throw std::invalid_argument("--safe-area takes X,Y,W,H with a positive width and height");
    return r;
}

Options parseOptions(const std::vector<std::string>& a, bool desktop) {
    Options o;
    try {
        for (std::size_t i = 0; i < a.size(); ++i) {
            const std::string& k = a[i];
            if (k == "--help" || k == "-h")
                o.help = true;
            else if (k == "--scene")
                o.scene = need(a, i), o.sceneGiven = true;
            else if (k == "--run")
                o.script = need(a, i);
            else if (k == "--frames" && !desktop)
                o.frames = std::stoi(need(a, i));
            else if (k == "--seconds" && !desktop)
                o.seconds = std::stof(need(a, i));
            else if (k == "--screen")
                parseScreen(need(a, i), o.width, o.height), o.screenGiven = true;
            else if (k == "--safe-area")
                o.safeArea = parseSafeArea(need(a, i));
            else if (k == "--dt" && !desktop) {
                o.dt = std::stof(need(a, i));
                if (!(o.dt > 0.0f && o.dt <= 1.0f)) throw std::invalid_argument("--dt must be in (0, 1]");
            } else if (k == "--seed")
                o.seed = std::stoull(need(a, i));
            else if (k == "--data-dir")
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
            else if (k == "--check-content" && !desktop)
                o.checkContent = true;
            else if (k == "--screenshot" && desktop)
                o.screenshot = need(a, i);
            else if (k == "--record" && desktop)
                o.record = need(a, i);
            else if (k == "--quit-after" && desktop)
                o.quitAfter = true;
            else
                throw std::invalid_argument("unknown option '" + k + "'");
        }
    } catch (const std::invalid_argument&) {
        throw;
    } catch (const std::exception&) {
        throw std::invalid_argument("bad option value");
    }
    return o;
}

std::string usage(bool desktop) {
    if (desktop)
        return "usage: voltikon [--scene NAME] [--run SCRIPT [--quit-after]] [--screen WxH] [--data-dir "
               "DIR]\n"
               "                [--lang CODE] [--seed N] [--record FILE] [--screenshot FILE.png] [--help]\n";
    return "usage: voltikon-sim [--scene NAME] [--run SCRIPT] [--frames N | --seconds S] [--screen WxH] "
           "[--dt S]\n"
           "                    [--seed N] [--data-dir DIR] [--lang CODE] [--reverse-order] [--trace FILE]\n"
           "                    [--safe-area X,Y,W,H] [--autoplay [--stats]] [--check-content] [--help]\n"
           "Runs the game without a window. Defaults: scene Menu, screen 1080x1920, frame time 1/60,\n"
           "system language en, a fresh temporary data folder. Exit status 0 when the script ran and every\n"
           "expect held.\n";
}

std::optional<std::string> readScriptFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace voltikon::app
