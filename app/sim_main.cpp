// voltikon-sim: the game without a window, for tests, scripted scenarios and benchmarks.
#include "Autoplay.h"
#include "Command.h"
#include "DumpScene.h"
#include "Host.h"
#include "LevelCheck.h"
#include "SoundMeter.h"
#include "game/ContentCheck.h"
#include "headless/NullBackend.h"
#include "voltikon/platform/Scenario.h"
#include <cstdio>
#include <nlohmann/json.hpp>
#include <fstream>
#include <iostream>
#include <sstream>

using namespace voltikon;

// Picks one job in a fixed order: content check, scene dump, level check, otherwise a run. The
// first that applies returns, so with --dump-scene and --check-levels both given only the dump
// happens. The return value is the process's exit status.
int main(int argc, char** argv) {
    app::Command cmd = app::parseCommand(
        std::vector<std::string>(argv + 1, argv + argc), false, "voltikon-sim", "", std::cout, std::cerr,
        [](const app::Options& o) {
            // The complete run starts where a player starts, and plays by itself.
            if (o.autoplay && o.scene != "Menu")
                throw std::invalid_argument("--autoplay plays from the scene Menu");
            if (o.autoplay && !o.script.empty()) throw std::invalid_argument("--autoplay takes no --run");
            if (o.stats && !o.autoplay) throw std::invalid_argument("--stats goes with --autoplay");
            if (!o.checkLevel.empty() && o.checkLevels)
                throw std::invalid_argument("--check-level checks one level, --check-levels all: not both");
            if (!o.levelRecords.empty() && o.checkLevel.empty() && !o.checkLevels)
                throw std::invalid_argument("--level-records goes with --check-level or --check-levels");
            if (!o.pose.empty() && o.dumpScene.empty())
                throw std::invalid_argument("--pose goes with --dump-scene");
        });
    // A set exit means the command line has already settled the outcome, so its status is passed
    // on and nothing below runs.
    if (cmd.exit) return *cmd.exit;
    app::Options& opt = cmd.opt;

    if (opt.checkContent) {
        const std::string dir = opt.contentDir.empty() ? std::string(VOLTIKON_CONTENT_DIR) : opt.contentDir;
        const game::ContentReport report = game::checkContent(dir, VOLTIKON_LEVEL_SCRIPTS_DIR);
        for (const auto& e : report.errors)
            std::cerr << e << "\n";
        std::cout << dir << ": " << report.checked << " checked, " << report.errors.size() << " errors\n";
        return report.errors.empty() ? 0 : 1;
    }

    if (!opt.dumpScene.empty()) {
        // The lambda's 0 is the exit status on success; a thrown error's text reaches the second
        // lambda, which prints it to stderr and leaves stdout to the dump.
        return app::guarded(
            [&] {
                app::Host host(opt);
                // Loaded as a player meets it, before its first frame moves anything.
                host.boot(opt.dumpScene);
                if (!opt.pose.empty()) {
                    // The false turns off the parser's exceptions: malformed text comes back as a
                    // discarded value, so the error can quote the option as it was typed.
                    const auto pose = nlohmann::json::parse(opt.pose, nullptr, false);
                    if (pose.is_discarded()) throw std::invalid_argument("--pose: not JSON: " + opt.pose);
                    app::putInPose(*host.engine, pose);
                }
                app::dumpScene(*host.engine, std::cout);
                return 0;
            },
            [](const std::string& what) { std::cerr << "voltikon-sim: " << what << "\n"; });
    }

    if (!opt.checkLevel.empty() || opt.checkLevels) {
        try {
            app::LevelCheckOptions co;
            co.contentDir = opt.contentDir;
            co.solveDir = VOLTIKON_LEVEL_SCRIPTS_DIR;
            // A fixture's records keep their solve scripts beside them.
            if (!opt.levelRecords.empty()) co.solveDir = opt.levelRecords;
            const auto levels = app::checkedLevels(co, opt.levelRecords);
            // With --check-levels the name passed here is empty, since main refuses both options
            // together.
            return app::runLevelChecks(levels, opt.checkLevel, co, std::cout);
        } catch (const std::exception& e) {
            std::cerr << "voltikon-sim: " << e.what() << "\n";
            // An exception gets a status of its own here, where the content check above returns 1
            // for errors it found.
            return 3;
        }
    }

    return app::guarded(
        [&] {
            // Declared before everything the hooks below use, so it is destroyed last, after the
            // recording has been written.
            app::Host host(opt);
            Engine& engine = *host.engine;
            headless::NullBackend backend;
            std::ofstream traceFile;
            std::unique_ptr<TraceWriter> trace;
            if (!opt.trace.empty()) {
                traceFile.open(opt.trace);
                if (!traceFile) throw std::runtime_error("cannot write trace " + opt.trace);
                // The writer keeps a pointer to traceFile, which is declared first and so outlives
                // it. Without --trace it stays null, and no hook is added.
                trace = std::make_unique<TraceWriter>(&traceFile);
                engine.addFrameHook([&](Engine& e) { trace->write(e); });
            }
            // The mix as a device would take it, every clip rendered before it first plays.
            std::vector<float> recording;
            // Writing in the destructor covers each way out of the lambda: the early return of
            // autoplay, the normal end, and an exception unwinding. It holds references, so it
            // sees samples added later, and it must be declared after recording to be destroyed
            // before it.
            struct WriteRecording {
                const std::string& file;
                std::vector<float>& samples;
                ~WriteRecording() {
                    if (file.empty()) return;
                    const auto at48 = app::resampleTo48k(samples, kAudioSampleRate);
                    // Loudness and peak are measured on the 48 kHz samples that go into the file,
                    // while clipping is counted on the mix before resampling.
                    const auto f = app::measure(at48);
                    app::writeWav(file, at48, 48000);
                    std::printf(
                        "audio: %s %.1f s, %.1f LUFS, true peak %.1f dBTP, %zu clipped, DC %.1f dBFS, "
                        "left-right %.1f dBFS\n",
                        file.c_str(), f.seconds, f.loudness, f.truePeak, app::clippedSamples(samples), f.dc,
                        f.side);
                }
            } writeRecording{opt.audioOut, recording};
            if (!opt.audioOut.empty()) {
                engine.resources().renderSoundsAtOnce();
                engine.mixer().setOutputEnabled(true);
                engine.addFrameHook([&](Engine& e) {
                    float chunk[2048];
                    std::size_t n;
                    // n counts stereo frames, not floats: 1024 frames fill the 2048 floats, and n
                    // = 300 appends 600. Looping until 0 empties the mixer each frame, however
                    // much it holds.
                    while ((n = e.mixer().drainOutput(chunk, 1024)) > 0)
                        recording.insert(recording.end(), chunk, chunk + n * 2);
                });
            }
            engine.addFrameHook([&](Engine& e) {
                backend.advance(e.deltaTime());
                backend.present(e);
            });
            const bool startLoaded = app::takeScriptStart(opt, cmd.scriptText);
            // The complete run leaves the menu at once and knows its way: the scenes are read ahead from the
            // start.
            if (opt.autoplay) engine.prefetchRoute(app::autoplayRoute());
            host.boot(opt.scene);
            if (opt.autoplay) {
                app::AutoplayOptions ao;
                ao.levelScripts = VOLTIKON_LEVEL_SCRIPTS_DIR;
                ao.stats = opt.stats;
                // Only Failed gives 1; any other result counts as success. This return also skips
                // the script, --frames, --seconds and the trace summary below.
                return app::runAutoplay(engine, ao, std::cout) == app::AutoplayResult::Failed ? 1 : 0;
            }
            Driver driver(engine);
            int status = 0;
            // The status is kept rather than returned, so extra frames and the trace summary still
            // follow a script that reports failure.
            if (!opt.script.empty())
                status = app::runScript(driver, opt, cmd.scriptText, startLoaded, std::cout, std::cerr);
            // --frames wins over --seconds, and either one adds to a script: a script with
            // --frames 30 runs 30 more frames after it. A script alone adds none, and the default
            // time applies only when all three are missing.
            if (opt.frames)
                driver.frames(*opt.frames);
            else if (opt.seconds)
                driver.wait(*opt.seconds);
            else if (opt.script.empty())
                driver.wait(app::kDefaultSeconds);
            // The hash is printed in hex, and std::dec puts the shared stream back to decimal.
            if (trace)
                std::cout << "trace: " << trace->lines() << " frames, hash " << std::hex << trace->hash()
                          << std::dec << "\n";
            return status;
        },
        [](const std::string& what) { std::cerr << "voltikon-sim: " << what << "\n"; });
}
