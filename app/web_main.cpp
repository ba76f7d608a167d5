// voltikon in the browser (WebAssembly, WebGL2): the page (platform/src/web/site) loads the content and the
// save folder, then calls voltikon_start; the browser's animation frames drive the game from there.
#include "Command.h"
#include "Host.h"
#include "device/MainLoop.h"
#include "voltikon/platform/Scenario.h"
#include "device/TouchRecorder.h"
#include "web/WebBackend.h"
#include "game/state/GameSaveLoadController.h"
#include "game/state/LevelRecords.h"
#include "game/state/SaveFile.h"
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
// The page's query (?scene=Level0101&lang=hu) as command-line options, one a line. Only the options the page
// offers are read: a shared link brings its own parameters (fbclid, utm_source, ...), which are noted and
// left alone.
EM_JS(char*, js_queryOptions, (), {
    var known = {scene: 1, lang: 1};
    var out = [];
    new URLSearchParams(location.search).forEach(function(v, k) {
        if (known.hasOwnProperty(k) && v !== "") out.push("--" + k, v);
        else console.info("voltikon: ignoring the page parameter '" + k + "'");
    });
    return stringToNewUTF8(out.join("\n"));
});
EM_JS(void, js_ready, (), { Module.voltikonReady(); });
EM_JS(void, js_linkContent, (const char* where), {
    var at = UTF8ToString(where);
    if (at === "/content" || FS.analyzePath(at).exists) return;
    var parent = at.slice(0, at.lastIndexOf("/"));
    if (parent) FS.mkdirTree(parent);
    FS.symlink("/content", at);
});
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
            // A level of the table started directly plays as its own slot, so its record goes there.
            host->boot(opt.scene, [&] {
                auto* state = game::GameSaveLoadController::instance;
                const auto levels =
                    game::levelTableOf(game::levelRecordsIn(host->engine->resources().contentDir()));
                for (std::size_t i = 0; state && i < levels.size(); ++i)
                    if (opt.scene == levels[i].scene) state->lastPlayed = int(i);
            });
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

// The save file another tab wrote (or an older copy from IndexedDB): its best times join the game's, slot by
// slot, and with `save` the merged file is written at once. A file the save reader refuses changes nothing.
// Returns 1 when a record changed.
EMSCRIPTEN_KEEPALIVE int voltikon_take_records(const std::uint8_t* bytes, int size, int save) {
    auto* state = game::GameSaveLoadController::instance;
    if (!state || size <= 0) return 0;
    const game::LoadResult r = game::decodeSaveData({bytes, std::size_t(size)});
    const game::LoadPlan plan = game::planLoad(r, 0);
    if (r.status != game::LoadStatus::Ok || plan.saveDefaults || plan.corruptData) return 0;
    int changed = 0;
    for (int i = 0; i < game::kNumberOfLevels; ++i) {
        const float theirs = r.data.levelRecord[std::size_t(i)], mine = state->getLevelRecord(i);
        if (theirs >= 0 && (mine < 0 || theirs < mine)) {
            state->setLevelRecord(i, theirs);
            changed = 1;
        }
    }
    if (changed && save) state->saveSettings();
    return changed;
}

// A save file the player brings (the settings' import): read through the save reader's checks. Only a file
// it takes as it stands replaces the game's settings and records; 0 and nothing changed otherwise.
EMSCRIPTEN_KEEPALIVE int voltikon_import(const std::uint8_t* bytes, int size) {
    auto* state = game::GameSaveLoadController::instance;
    if (!state || size <= 0 || std::size_t(size) > game::kMaxSaveFileBytes) return 0;
    const game::LoadResult r = game::decodeSaveData({bytes, std::size_t(size)});
    const game::LoadPlan plan = game::planLoad(r, 0);
    if (r.status != game::LoadStatus::Ok || plan.saveDefaults || plan.corruptData) return 0;
    const auto file = game::saveFilePath(backend.dataFolder().string());
    if (!game::writeSaveFile(file, r.data)) return 0;
    state->loadSettings();
    state->saveSettings();
    return 1;
}

// For the browser tests: a level finished in `time` seconds, saved as the win screen saves it.
EMSCRIPTEN_KEEPALIVE void voltikon_test_record(int slot, float time) {
    auto* state = game::GameSaveLoadController::instance;
    if (!state || slot < 0 || slot >= game::kNumberOfLevels) return;
    const float best = state->getLevelRecord(slot);
    if (best < 0 || time < best) state->setLevelRecord(slot, time);
    state->saveSettings();
}

// The browser took the WebGL context away (lost 1) or gave it back (lost 0). The game stands still while it
// is gone, so nothing happens unseen, and goes on once the picture can be drawn again.
EMSCRIPTEN_KEEPALIVE void voltikon_context_lost(int lost) {
    if (!loop) return;
    if (lost) {
        emscripten_pause_main_loop();
        return;
    }
    std::string error;
    if (!backend.contextRestored(error)) {
        js_failed(("the picture cannot be drawn again: " + error).c_str());
        return;
    }
    emscripten_resume_main_loop();
}

// Whether any level has a record (the page asks for lasting storage from the first one on).
EMSCRIPTEN_KEEPALIVE int voltikon_has_record() {
    auto* state = game::GameSaveLoadController::instance;
    for (int i = 0; state && i < game::kNumberOfLevels; ++i)
        if (state->getLevelRecord(i) >= 0) return 1;
    return 0;
}

// The page could not keep the save (no storage, no room): the game tells the player once.
EMSCRIPTEN_KEEPALIVE void voltikon_progress_not_kept() {
    if (auto* state = game::GameSaveLoadController::instance) state->progressNotKept();
}

// The offline cache holds a new version, ready to be taken up: the game says so once.
EMSCRIPTEN_KEEPALIVE void voltikon_new_version_ready() {
    if (auto* state = game::GameSaveLoadController::instance) state->newVersionReady();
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
    // The save file lives in IndexedDB; the page reads it into /data before the game state starts.
    // Game code that names the build's content folder (the level records) finds the packed content there.
    js_linkContent(VOLTIKON_CONTENT_DIR);
    EM_ASM({
        FS.mkdir("/data");
        Module.voltikonLoadSaves(function() { Module.ccall("voltikon_start", null, [], []); });
    });
    return 0;
}
