/*
 * Takes a program from its arguments to an exit status. The arguments are parsed alone first, then
 * merged with the options a script carries; an empty exit in the result means the run goes on. The
 * scene a script opens with can then replace the one in the options, and the script's failures
 * become a nonzero status. No state is kept here between calls.
 */
#include "Command.h"
#include "voltikon/platform/Errors.h"
#include "voltikon/platform/Scenario.h"
#include <algorithm>
#include <iostream>
#include <sstream>

namespace voltikon::app {

Command parseCommand(const std::vector<std::string>& args, bool desktop, const std::string& program,
                     const std::string& helpText, std::ostream& out, std::ostream& err,
                     const std::function<void(const Options&)>& check) {
    Command c;
    c.args = args;
    try {
        c.opt = parseOptions(c.args, desktop);
        if (c.opt.help) {
            out << usage(desktop) << helpText;
            c.exit = 0;
            return c;
        }
        if (!c.opt.script.empty()) {
            c.scriptText = loadScript(c.opt.script);
            const std::vector<std::string> inScript = scenarioOptions(c.scriptText);
            if (!inScript.empty()) {
                std::vector<std::string> merged;
                for (std::size_t i = 0; i < inScript.size(); ++i) {
                    const std::string& k = inScript[i];
                    // Runner-only options of the script do not apply to a window.
                    if (desktop && (k == "--frames" || k == "--seconds" || k == "--dt" || k == "--trace")) {
                        // These options take a value, so the word after them is skipped too:
                        // "--frames 100 --lang en" leaves "--lang en".
                        ++i;
                        continue;
                    }
                    if (desktop && (k == "--reverse-order" || k == "--autoplay")) continue;
                    merged.push_back(k);
                }
                merged.insert(merged.end(), args.begin(), args.end());
                c.args = merged;
                // The first parse was needed to learn the script's name; this one replaces its
                // result as a whole.
                c.opt = parseOptions(c.args, desktop);
            }
        }
        // Sees the merged options, so one from the script is refused like a typed one, with status
        // 2.
        if (check) check(c.opt);
    } catch (const std::exception& e) {
        err << program << ": " << e.what() << "\n" << usage(desktop);
        c.exit = 2;
    }
    return c;
}

bool takeScriptStart(Options& opt, const std::string& scriptText) {
    const auto start = scenarioStartScene(scriptText);
    // With --scene A and a script opening with "scene B" this gives false and leaves opt
    // untouched; naming the same scene in both gives true.
    if (!start || (opt.sceneGiven && opt.scene != *start)) return false;
    opt.scene = *start;
    return true;
}

int runScript(Driver& driver, const Options& opt, const std::string& scriptText, bool startLoaded,
              std::ostream& out, std::ostream& err) {
    ScenarioResult r = runScenario(driver, scriptText, opt.script, false, startLoaded);
    for (const auto& f : r.failures)
        err << f << "\n";
    out << opt.script << ": " << r.commands << " commands, " << r.expects
        << " expects: " << (r.ok ? "ok" : "FAILED") << "\n";
    return r.ok ? 0 : 1;
}

std::string recordingOptions(const Options& opt, int width, int height) {
    std::ostringstream s;
    s << "--scene " << opt.scene << " --screen " << width << "x" << height << " --seed " << opt.seed
      << " --lang " << opt.lang;
    return s.str();
}

int guarded(const std::function<int()>& body, const std::function<void(const std::string&)>& report) {
    try {
        // The body's own status passes through unchanged; 3 is returned only after a report.
        return body();
    } catch (const ContentError& e) {
        report(std::string("content error: ") + e.what());
    } catch (const std::exception& e) {
        report(e.what());
    }
    return 3;
}

} // namespace voltikon::app
