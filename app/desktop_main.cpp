// voltikon: the game in a window (SDL2, OpenGL ES 3.0), with sound, mouse, touch and keys.
#include "Command.h"
#include "Host.h"
#include "Watch.h"
#include "device/MainLoop.h"
#include "sdl/SdlBackend.h"
#include "device/TouchRecorder.h"
#include "device/Tunables.h"
#include "voltikon/platform/Scenario.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/resource.h>

using namespace voltikon;

namespace {

// Initialised before main, so the start-up times count from about the process's start rather than
// from the first line of main.
const auto kStart = std::chrono::steady_clock::now();

double msSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStart).count();
}

long peakMiB() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // Linux gives ru_maxrss in KiB. It is the highest use so far and does not fall, so figures
    // taken at successive stages can only grow.
    return ru.ru_maxrss / 1024;
}

constexpr int kScreenshotFramesWithoutScript = 60;

// The script without its "#!" option lines, which the recording's own option line replaces.
std::string scriptBody(const std::string& text) {
    // getline drops the line ends and each kept line gets one back, so a non-empty result ends in
    // a newline even if the text did not. Only a "#!" at the very start of a line counts.
    std::istringstream in(text);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("#!", 0) != 0) out << line << "\n";
    return out.str();
}

// Mean, median and 95th percentile of the frames after the first few (which build meshes, textures, glyphs).
std::string summary(const std::array<float, 4096>& ring, int frames) {
    // The ring holds 4096 times at most while frames goes on counting, so a longer run is summed
    // up from the ring alone.
    int n = std::min<int>(frames, int(ring.size()));
    std::vector<float> ms(ring.begin(), ring.begin() + n);
    // Only with more than 10 frames: 11 leave 6, while a shorter run keeps its slow first ones
    // rather than next to nothing.
    if (ms.size() > 10) ms.erase(ms.begin(), ms.begin() + 5);
    if (ms.empty()) return "no frames";
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (float v : ms)
        sum += v;
    std::ostringstream s;
    s.precision(3);
    // For an even count the median is the upper of the two middle values; of 100 values the 95th
    // percentile is the one at index 95.
    s << "mean " << sum / double(ms.size()) << " ms, median " << ms[ms.size() / 2] << " ms, 95th "
      << ms[std::min(ms.size() - 1, ms.size() * 95 / 100)] << " ms";
    return s.str();
}

void printStats(desktop::SdlBackend& backend, double firstFrameMs) {
    const auto& t = backend.frameTimes();
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const auto& rs = backend.renderer().stats();
    std::cerr << "voltikon stats: renderer " << backend.rendererName()
              << (backend.renderer().windowKeepsFrame() ? ", window keeps its pixels between frames" : "")
              << "\n"
              << "  screen " << backend.drawableWidth() << "x" << backend.drawableHeight() << ", " << t.frames
              << " frames, " << t.reducedFrames << " of them at a lower resolution while the camera turned";
    if (t.reducedFrames > 0) std::cerr << " (" << t.lowestShare << " to " << t.highestShare << " of it)";
    std::cerr << "\n"
              << "  first frame on screen " << firstFrameMs << " ms after start\n"
              << "  frame, draw + swap with the GPU finished: wall " << summary(t.renderMs, t.frames) << "\n"
              << "  frame, CPU time of all threads:             " << summary(t.cpuMs, t.frames) << "\n"
              << "  last frame: " << rs.drawCalls << " draws, " << rs.triangles
              << " triangles; cached: " << rs.meshes << " meshes, " << rs.textures << " textures, "
              << rs.glyphs << " glyphs; drawn again: 3D " << int(rs.redrawnShare * 100.0f + 0.5f)
              << "% of the screen, widgets " << int(rs.redrawnUiShare * 100.0f + 0.5f) << "%\n"
              << "  peak memory " << ru.ru_maxrss / 1024 << " MiB\n";
}

} // namespace

int main(int argc, char** argv) {
    app::Command cmd = app::parseCommand(
        std::vector<std::string>(argv + 1, argv + argc), true, "voltikon",
        "Runs the game in a window (540x960 unless --screen says otherwise). Mouse: finger 0;\n"
        "Ctrl+click leaves that finger down (click its marker or right-click to lift it).\n"
        "Escape/Backspace: back. Alt+Enter or F11: fullscreen. --run drives the window with a\n"
        "scenario script, then goes on (or quits with --quit-after); --screenshot writes the\n"
        "last frame as PNG and quits; --record writes your touches as a scenario script.\n",
        std::cout, std::cerr);
    // parseCommand may already have settled the run; its status is then returned before a window
    // is opened.
    if (cmd.exit) return *cmd.exit;
    app::Options& opt = cmd.opt;
    const std::vector<std::string>& args = cmd.args;
    const std::string& scriptText = cmd.scriptText;
    double bootedMs = 0;
    // opt.lang starts as "en", so its value cannot tell a chosen language from none; the arguments
    // can.
    const bool langGiven = std::find(args.begin(), args.end(), "--lang") != args.end();
    // The window's own default, in place of the 1080x1920 that Options starts with.
    if (!opt.screenGiven) opt.width = 540, opt.height = 960;
    const device::Tunables& tune = device::tunables();
    const bool stats = tune.stats;

    desktop::SdlBackend backend;
    std::string error;
    desktop::WindowConfig wc;
    wc.width = opt.width;
    wc.height = opt.height;
    if (!backend.open(wc, error)) {
        std::cerr << "voltikon: " << error << "\n";
        return 4;
    }
    const double openedMs = msSinceStart();
    const long openedMiB = peakMiB();
    // Language and data folder must be settled before Host is built from opt below; both come from
    // the backend, hence after open.
    if (!langGiven) opt.lang = backend.systemLanguage();
    if (opt.dataDir.empty()) opt.dataDir = backend.dataFolder().string();

    // The first function ends the process itself through quick_exit, so main returns from here
    // only when something in it throws; the second is there to print the reason.
    return app::guarded(
        [&]() -> int {
            app::Host host(opt);
            Engine& engine = *host.engine;
            backend.connect(engine);
            backend.setMeasure(stats);
            backend.setFrameLog(tune.frameLog);
            backend.renderer().setAlwaysRedraw(tune.alwaysRedraw);
            if (tune.motionScale) {
                // A fixed share, to compare: whatever the turns cost.
                backend.renderer().setMotionScale(*tune.motionScale);
                backend.renderer().setMotionBudget(0.0f);
            }
            // A screenshot run draws as fast as it can; a watched run keeps to the display's pace.
            backend.setPaced(opt.screenshot.empty());
            // Runs before boot, which reads opt.scene; the result is handed on to runScript.
            const bool startLoaded =
                app::takeScriptStart(opt, scriptText); // a recording names where it started
            host.boot(opt.scene);
            bootedMs = msSinceStart();
            const long bootedMiB = peakMiB();

            std::ofstream recordFile;
            // Declared after recordFile, which it writes to, so that it is destroyed first if an
            // exception unwinds.
            std::unique_ptr<device::TouchRecorder> recorder;
            if (!opt.record.empty()) {
                recordFile.open(opt.record);
                if (!recordFile) throw std::runtime_error("cannot write " + opt.record);
                recorder = std::make_unique<device::TouchRecorder>(recordFile);
                backend.lockSize(true);
                // The script's commands go in as well, since they run before the recorder becomes
                // the backend's sink.
                recorder->begin(app::recordingOptions(opt, engine.screen().width, engine.screen().height),
                                scriptText.empty() ? std::string() : scriptBody(scriptText));
            }

            int status = 0;
            // Shown by itself before the full frame, so the window has a picture while that one is
            // made; each gets its own time for the statistics.
            backend.presentBackground(engine);
            const double firstFrameMs = msSinceStart();
            backend.present(engine);
            const double firstFullFrameMs = msSinceStart();
            backend.startRenderingSounds(engine);
            const long firstFrameMiB = peakMiB();

            // Frames run by a script (or by a screenshot without one) are drawn as they run.
            device::DrawEachFrame drawEachFrame(backend);
            device::NullSink handsOff;
            // The hook stays in the engine for the rest of the run; the enabled flag is what
            // confines it to the scripted part below.
            engine.addFrameHook([&drawEachFrame](Engine& e) { drawEachFrame(e); });
            Driver driver(engine);
            drawEachFrame.enabled = true;
            // While the script runs, the backend has handsOff as its sink instead of the recorder;
            // afterwards it gets the recorder, or null when nothing is recorded.
            backend.setSink(&handsOff);
            if (!scriptText.empty()) {
                status = app::runScript(driver, opt, scriptText, startLoaded, std::cout, std::cerr);
            } else if (!opt.screenshot.empty())
                driver.frames(kScreenshotFramesWithoutScript);
            drawEachFrame.enabled = false;
            // A window closed during the script skips both the screenshot and the main loop and
            // goes straight to the ending.
            const bool closed = drawEachFrame.closed();
            backend.setSink(recorder.get());

            if (!closed && !opt.screenshot.empty()) {
                // For testing picture comparisons: the same state with one object or widget missing.
                if (const std::string& hide = tune.shotHide; !hide.empty()) {
                    GameObject* o = engine.find(hide);
                    if (!o) throw std::runtime_error("VOLTIKON_SHOT_HIDE: no object " + hide);
                    o->setActive(false);
                }
                // The capture is requested first and made by the present after it; only then can
                // screenshotWritten tell whether the file is there. A failure replaces the
                // script's status with 3.
                backend.captureNextFrame(opt.screenshot);
                backend.present(engine);
                if (!backend.screenshotWritten()) {
                    std::cerr << "voltikon: cannot write " << opt.screenshot << "\n";
                    status = 3;
                }
            }
            // --quit-after counts only with a script: without one the window stays open as usual.
            // A screenshot run ends without the main loop in either case.
            const bool interactive =
                !closed && opt.screenshot.empty() && !(opt.quitAfter && !scriptText.empty());

            if (interactive) {
                device::MainLoop loop(engine, backend);
                // --watch: the running scene comes back from its files once one of them changes.
                std::unique_ptr<app::ContentWatch> watch;
                std::unique_ptr<app::SceneReloader> reloader;
                if (opt.watch) {
                    watch = std::make_unique<app::ContentWatch>(engine.resources().contentDir());
                    reloader = std::make_unique<app::SceneReloader>(engine);
                }
                loop.beforeStep = [&recorder, &watch, &reloader](Engine& e) {
                    if (recorder) recorder->beforeFrame(e.inputFeed());
                    if (!watch) return;
                    std::string changed;
                    // changes empties the queue, so one reload serves the whole batch, and the
                    // first file that bears on the scene is the one named in the message. After a
                    // failed reload the next try waits for another change.
                    for (const std::string& c : watch->changes())
                        if (changed.empty() && app::bearsOnScene(c, e.activeSceneName())) changed = c;
                    if (changed.empty()) return;
                    if (auto error = reloader->reload())
                        std::cerr << "voltikon --watch: " << changed
                                  << " changed; the scene stays as it was:\n"
                                  << *error << "\n";
                    else
                        std::cerr << "voltikon --watch: " << changed << " changed; " << e.activeSceneName()
                                  << " reloaded\n";
                };
                while (loop.tick()) {
                }
            }
            // The player sees the window go at once; the rest of the ending happens after it.
            backend.leave();
            // finish comes before the close because recordFile is the stream the recorder was
            // given.
            if (recorder) recorder->finish();
            recordFile.close();
            if (stats) {
                printStats(backend, firstFrameMs);
                std::cerr << "  start-up: window and GL context " << openedMs << " ms, game booted "
                          << bootedMs << " ms, first frame (background) " << firstFrameMs
                          << " ms, first full frame " << firstFullFrameMs << " ms\n"
                          << "  peak memory: window and GL context " << openedMiB << " MiB, game booted "
                          << bootedMiB << " MiB, first full frame " << firstFrameMiB << " MiB\n";
            }
            // The last save, if one is still being written, lands first.
            engine.os().filesSettled();
            // Every save is now written and flushed to the disk, and the recording is closed: nothing left
            // needs tearing down piece by piece, which is slow (SDL's audio thread finishing its buffer, the
            // GL objects, the window, the scene); the process's end reclaims all of it at once.
            if (!host.tempDataDir.empty()) {
                // Done only after filesSettled, or a save still being written could land in a
                // folder being removed. The error code keeps a failed removal from throwing and so
                // from changing the exit status.
                std::error_code ec;
                std::filesystem::remove_all(host.tempDataDir, ec);
            }
            // quick_exit runs no destructors and need not write out buffered output, so the C++
            // streams and all C streams are flushed by hand.
            std::cout.flush();
            std::cerr.flush();
            std::fflush(nullptr);
            std::quick_exit(status);
        },
        [](const std::string& what) { std::cerr << "voltikon: " << what << "\n"; });
}
