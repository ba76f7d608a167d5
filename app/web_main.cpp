// voltikon in the browser (WebAssembly, WebGL2): the page (platform/src/web/site) loads the content and the
// save folder, then calls voltikon_start; the browser's animation frames drive the game from there.
#include "Command.h"
#include "Host.h"
#include "device/MainLoop.h"
#include "voltikon/platform/Scenario.h"
#include "device/TouchRecorder.h"
#include "web/WebBackend.h"
#include <emscripten.h>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

using namespace voltikon;

namespace {

web::WebBackend backend;
std::unique_ptr<app::Host> host;
std::unique_ptr<device::MainLoop> loop;
std::unique_ptr<Driver> inspector; // for window.voltikon.expect and screenPoint; runs no frames
std::string reply;
// A test page asks for the player's touches as a scenario script, to draw the same state on the desktop.
std::ostringstream recording;
std::unique_ptr<device::TouchRecorder> recorder;

// clang-format off
// The page's query (?scene=Level0101&lang=hu) as command-line options, one a line.
EM_JS(char*, js_queryOptions, (), {
    var out = [];
    new URLSearchParams(location.search).forEach(function(v, k) { out.push("--" + k, v); });
    return stringToNewUTF8(out.join("\n"));
});
EM_JS(void, js_ready, (), { Module.voltikonReady(); });
EM_JS(void, js_failed, (const char* what), { Module.voltikonFailed(UTF8ToString(what)); });
EM_JS(int, js_recordWanted, (), { return window.voltikonRecord ? 1 : 0; });
// Start-up milestones on the page's timeline (tests/web/loadtime.js reads them).
EM_JS(void, js_mark, (const char* what), { performance.mark("voltikon-" + UTF8ToString(what)); });
// clang-format on

void tick() {
    if (!loop->tick()) emscripten_cancel_main_loop();
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void voltikon_start() {
    js_mark("saves-read");
    app::guarded(
        [] {
            std::vector<std::string> args;
            char* q = js_queryOptions();
            std::istringstream in(q);
            free(q);
            for (std::string line; std::getline(in, line);)
                args.push_back(line);
            app::Options opt = app::parseOptions(args, false);
            const bool langGiven = std::find(args.begin(), args.end(), "--lang") != args.end();
            opt.contentDir = "/content";
            opt.fontDir = "/fonts";
            opt.dataDir = backend.dataFolder().string();
            if (!langGiven) opt.lang = backend.systemLanguage();
            std::string error;
            if (!backend.open(error)) throw std::runtime_error(error);
            js_mark("gl-opened");
            host = std::make_unique<app::Host>(opt);
            backend.connect(*host->engine);
            host->boot(opt.scene);
            js_mark("booted");
            inspector = std::make_unique<Driver>(*host->engine);
            loop = std::make_unique<device::MainLoop>(*host->engine, backend);
            if (js_recordWanted()) {
                recorder = std::make_unique<device::TouchRecorder>(recording);
                recorder->begin(
                    app::recordingOptions(opt, host->engine->screen().width, host->engine->screen().height));
                backend.setSink(recorder.get());
                loop->beforeStep = [](Engine& e) { recorder->beforeFrame(e.inputFeed()); };
            }
            backend.present(*host->engine);
            js_mark("first-frame");
            js_ready();
            emscripten_set_main_loop(tick, 0, false);
            return 0;
        },
        [](const std::string& what) { js_failed(what.c_str()); });
}

// One line of the scenario language's expect ("expect scene == Menu" or without the word), evaluated now.
EMSCRIPTEN_KEEPALIVE const char* voltikon_expect(const char* line) {
    std::string cond = line;
    if (cond.rfind("expect ", 0) == 0) cond.erase(0, 7);
    nlohmann::json r;
    try {
        std::string actual;
        r["holds"] = inspector && inspector->holds(cond, &actual);
        r["actual"] = actual;
    } catch (const std::exception& e) {
        r["holds"] = false;
        r["error"] = e.what();
    }
    reply = r.dump();
    return reply.c_str();
}

// The touches so far as a scenario script that ends at the frame on screen (empty when not recording).
EMSCRIPTEN_KEEPALIVE const char* voltikon_recording() {
    reply.clear();
    if (recorder) {
        // Always a last "frames", so a picture before the first frame is a script too.
        reply = recording.str() + "frames " + std::to_string(recorder->idleFrames()) + "\n";
    }
    return reply.c_str();
}

// Holds the game still (no frames, the picture stays) or lets it go on.
EMSCRIPTEN_KEEPALIVE void voltikon_hold(int hold) {
    if (hold)
        emscripten_pause_main_loop();
    else
        emscripten_resume_main_loop();
}

// Where tap would touch the object, in CSS pixels from the canvas's top-left.
EMSCRIPTEN_KEEPALIVE const char* voltikon_screen_point(const char* object) {
    nlohmann::json r;
    try {
        if (!inspector) throw std::runtime_error("the game has not started");
        const Vec2 p = inspector->screenPointOf(object);
        const double s = backend.scale();
        r["x"] = double(p.x) / s;
        r["y"] = (double(host->engine->screen().height) - double(p.y)) / s;
    } catch (const std::exception& e) {
        r["error"] = e.what();
    }
    reply = r.dump();
    return reply.c_str();
}
}

int main() {
    js_mark("main");
    // The save folder lives in IndexedDB: read in before the game state starts.
    EM_ASM({
        FS.mkdir("/data");
        FS.mount(IDBFS, {}, "/data");
        FS.syncfs(
            true, function(err) {
                if (err) console.warn("voltikon: saved games cannot be read: " + err);
                Module.ccall("voltikon_start", null, [], []);
            });
    });
    return 0;
}
