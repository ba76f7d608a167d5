// The command lines of voltikon-sim and voltikon: every value parses whole and in range, and what cannot run
// is refused with a message that names the option.
#include "Options.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace voltikon::app {
namespace {

// One command line and what it must lead to. Rows leave out trailing members, so a row with args
// alone is a voltikon-sim line that has to be accepted.
struct Case {
    std::vector<std::string> args;
    bool desktop = false;
    const char* error = nullptr; // a part of the message; nullptr: accepted
};

// Joins the words with single spaces for the failure trace. An empty argument leaves only its
// space, so {"--run", ""} shows as "--run " with nothing after it.
std::string joined(const std::vector<std::string>& a) {
    std::string s;
    for (const auto& w : a)
        s += (s.empty() ? "" : " ") + w;
    return s;
}

// Rows run independently through parseOptions, and a refusal is matched by a part of its message,
// so wording around that part may change freely. The same option can appear twice with opposite
// outcomes, because the desktop flag decides which options exist.
TEST(Options, TableOfCommandLines) {
    // Limits come in pairs: 18446744073709551615 is 2^64 - 1, the largest 64-bit seed, and one
    // more must be refused instead of wrapping to 0. 1e400 is beyond a double and fails as a
    // number, while 1e300 is a finite double and must fail later, with another message. A dt of
    // 1e-30 over 1 second would be 1e30 frames, far above the 9.2e18 a 64-bit count holds.
    const Case cases[] = {
        {{}},
        {{"--screen", "100x200"}},
        {{"--screen", "abcx100"}, false, "--screen width"},
        {{"--screen", "100x200junk"}, false, "--screen height"},
        {{"--screen", "100"}, false, "--screen takes WxH"},
        {{"--screen", "0x100"}, false, "--screen width"},
        {{"--screen", "16385x100"}, false, "--screen width"},
        {{"--screen", "99999999999x100"}, false, "--screen width"},
        {{"--screen", "-100x100"}, false, "--screen width"},
        {{"--dt", "0.5"}},
        {{"--dt", "0.5abc"}, false, "--dt takes a number"},
        {{"--dt", "0"}, false, "--dt must be in (0, 1]"},
        {{"--dt", "2"}, false, "--dt must be in (0, 1]"},
        {{"--dt", "nan"}, false, "--dt takes a number"},
        {{"--dt", "1e-30", "--seconds", "1"}, false, "--seconds"},
        {{"--dt", "1e-30"}, false, "--dt"},    // the default five seconds cannot be counted either
        {{"--dt", "1e-30", "--frames", "10"}}, // a frame count needs no frame time
        {{"--seed", "0"}},
        {{"--seed", "18446744073709551615"}},
        {{"--seed", "18446744073709551616"}, false, "--seed takes a whole number"},
        {{"--seed", "-1"}, false, "--seed takes a whole number"},
        {{"--seed", "7x"}, false, "--seed takes a whole number"},
        {{"--safe-area", "0,100,1080,1700"}},
        {{"--safe-area", "2147483647,0,10,10"}, false, "--safe-area X"},
        {{"--safe-area", "0,0,10"}, false, "--safe-area takes X,Y,W,H"},
        {{"--safe-area", "0,0,10,10,"}, false, "--safe-area H"},
        {{"--safe-area", "0,0,0,10"}, false, "--safe-area W"},
        {{"--seconds", "1e9"}}, // a long run is a run (see docs/commands.md)
        {{"--seconds", "0"}},
        {{"--seconds", "inf"}, false, "--seconds takes a number"},
        {{"--seconds", "nan"}, false, "--seconds takes a number"},
        {{"--seconds", "-1"}, false, "--seconds takes a time of 0 or more"},
        {{"--seconds", "1e400"}, false, "--seconds takes a number"},
        {{"--seconds", "1e300"}, false, "--seconds: "},
        {{"--frames", "600"}},
        {{"--frames", "-5"}, false, "--frames takes a whole number"},
        {{"--frames", "5.5"}, false, "--frames takes a whole number"},
        {{"--scene", "Level0101"}},
        {{"--scene", "Test_0101_LevelFrame"}},
        {{"--scene", "../scenes/Menu"}, false, "--scene takes a scene name"},
        {{"--scene", "/etc/passwd"}, false, "--scene takes a scene name"},
        {{"--scene", ""}, false, "--scene takes a scene name"},
        {{"--run", ""}, false, "--run needs a script file"},
        {{"--lang", "hun"}, false, "--lang"},
        {{"--frames"}, false, "--frames needs a value"},
        {{"--frames", "1"}, true, "unknown option '--frames'"},
        {{"--quit-after"}, true},
        {{"--quit-after"}, false, "unknown option"},
        {{"--watch"}, true},
        {{"--watch"}, false, "unknown option"},
        {{"--screen", "540x960x2"}, true, "--screen height"},
        {{"--dump-scene", "Level0101", "--pose", "{}"}},
        {{"--dump-scene", "../Menu"}, false, "--dump-scene takes a scene name"},
        {{"--dump-scene", "Level0101"}, true, "unknown option '--dump-scene'"},
    };
    for (const Case& c : cases) {
        // All rows fail at the same source lines, so the trace is what tells which command line
        // went wrong.
        SCOPED_TRACE((c.desktop ? "voltikon " : "voltikon-sim ") + joined(c.args));
        // Accepted rows prove only that nothing is thrown; the parsed values are compared in
        // ValuesAreKeptExactly.
        if (!c.error) {
            EXPECT_NO_THROW(parseOptions(c.args, c.desktop));
            continue;
        }
        try {
            parseOptions(c.args, c.desktop);
            // Reached only when no exception came. The failure is recorded without leaving the
            // test, so the remaining rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            // Only std::invalid_argument counts as a refusal; another exception type leaves the
            // loop and fails the test.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

// The numbers are picked to show a narrowing on the way: 2^64 - 1 would round to 2^64 in a double,
// and 2^53 frames do not fit in 32 bits.
TEST(Options, ValuesAreKeptExactly) {
    const Options o = parseOptions({"--screen", "720x1280", "--seed", "18446744073709551615", "--seconds",
                                    "1e9", "--safe-area", "0,16,720,1200", "--frames", "9007199254740992"},
                                   false);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(*o.seconds, 1e9);
    EXPECT_EQ(*o.frames, std::int64_t(1) << 53);
    // The rectangle is kept in the order it is typed, X,Y,W,H, so index 3 is the height.
    EXPECT_EQ((*o.safeArea)[3], 1200);
}

TEST(Options, ScriptsThatCannotRunAreRefused) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("voltikon-options-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would make create_symlink throw, since
    // the link would already exist.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, which leaves a file of 0 bytes.
    std::ofstream(dir / "empty.vsc");
    // An options line, a comment, an empty line and a line of spaces: none of them counts as a
    // command.
    std::ofstream(dir / "comments.vsc") << "#! --screen 100x100\n# only a comment\n\n   \n";
    std::ofstream(dir / "one.vsc") << "# a comment\nwait 1\n";
    ::mkfifo((dir / "fifo.vsc").c_str(), 0600);
    // A relative target is resolved from the link's own folder, so this link points to itself and
    // can never be opened.
    std::filesystem::create_symlink("loop.vsc", dir / "loop.vsc");
    const struct {
        std::string path;
        const char* error;
    } cases[] = {
        {dir.string(), "is a folder"},
        {(dir / "missing.vsc").string(), "cannot read script"},
        {(dir / "empty.vsc").string(), "has no commands"},
        {(dir / "comments.vsc").string(), "has no commands"},
        {(dir / "one.vsc").string(), nullptr},
        // Neither may hang the reader: a FIFO nobody writes, a device that never ends, a symlink loop.
        {(dir / "fifo.vsc").string(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {(dir / "loop.vsc").string(), "cannot read script"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (!c.error) {
            // The text comes back unchanged, with its comment line still in it.
            EXPECT_EQ(loadScript(c.path), "# a comment\nwait 1\n");
            continue;
        }
        try {
            loadScript(c.path);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace voltikon::app
