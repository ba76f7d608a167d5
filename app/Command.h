#pragma once
// What every program does the same way around a run: the command line with the options of its --run script,
// the scene a script starts in, the script run and its summary line, the option line of a recording, and the
// exit status of an error.
#include "Options.h"
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace voltikon {
class Driver;
}

namespace voltikon::app {

struct Command {
    Options opt;
    std::vector<std::string> args; // the options as parsed: the script's first, then the command line's
    std::string scriptText;        // the --run script, when there is one
    std::optional<int> exit;       // the program is done: --help (0) or a bad command line (2)
};

// Parses the command line, then again with the options written in the --run script ("#! --screen
// 1080x2160") in front of it: the command line wins. A window leaves out the script's runner-only options.
// check refuses what the program cannot run, by throwing std::invalid_argument. --help prints the usage and
// helpText; a bad command line prints its message and the usage, on err.
Command parseCommand(const std::vector<std::string>& args, bool desktop, const std::string& program,
                     const std::string& helpText, std::ostream& out, std::ostream& err,
                     const std::function<void(const Options&)>& check = {});

// A script that starts with "scene X" starts as --scene X would, unless the command line names another scene
// to start from. Then opt.scene is that scene and the result is true: the script's first line is done.
bool takeScriptStart(Options& opt, const std::string& scriptText);

// Runs the --run script: its failures on err, the summary line on out. The exit status: 0 ok, 1 failed.
int runScript(Driver& driver, const Options& opt, const std::string& scriptText, bool startLoaded,
              std::ostream& out, std::ostream& err);

// The option line a recording of the player's touches starts with, to replay the same game.
std::string recordingOptions(const Options& opt, int width, int height);

// Runs body; a content error or any other exception is given to report as its message ("content error: ..."
// for content) and the status is 3.
int guarded(const std::function<int()>& body, const std::function<void(const std::string&)>& report);

} // namespace voltikon::app
