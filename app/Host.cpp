#include "Host.h"
#include "voltikon/platform/Font.h"
#include <random>

namespace voltikon::app {

static std::filesystem::path makeTempDir() {
    // Only names a scratch folder for this process; never seen by game code.
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int i = 0; i < 100; ++i) {
        auto p = base / ("voltikon-" + std::to_string(rd()));
        if (std::filesystem::create_directory(p)) return p;
    }
    throw std::runtime_error("cannot create a temporary data folder");
}

Host::Host(const Options& o) {
    EngineConfig cfg;
    if (!o.contentDir.empty()) cfg.contentDir = o.contentDir;
    if (!o.fontDir.empty()) setFontFolder(o.fontDir);
    cfg.fixedDeltaTime = o.dt;
    cfg.seed = o.seed;
    cfg.screenWidth = o.width;
    cfg.screenHeight = o.height;
    engine = std::make_unique<Engine>(cfg);
    engine->setReverseOrder(o.reverseOrder);
    if (o.safeArea) {
        const auto& a = *o.safeArea;
        if (a[0] + a[2] > o.width || a[1] + a[3] > o.height)
            throw std::invalid_argument("--safe-area must lie inside the screen");
        engine->screen().safeArea =
            Rect{{float(a[0]), float(a[1])}, {float(a[0] + a[2]), float(a[1] + a[3])}};
    }
    engine->os().systemLanguage = o.lang;
    if (o.dataDir.empty()) {
        tempDataDir = makeTempDir();
        engine->os().persistentDataPath = tempDataDir;
    } else {
        std::filesystem::create_directories(o.dataDir);
        engine->os().persistentDataPath = o.dataDir;
    }
}

Host::~Host() {
    // Saves still on their way land before the folder they go to may be removed.
    if (engine) engine->os().filesSettled();
    engine.reset();
    if (!tempDataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDataDir, ec);
    }
}

void Host::boot(const std::string& scene, const std::function<void()>& beforeScene) {
    // The objects that survive every scene exist before the first one, so any scene can be started directly.
    if (std::filesystem::exists(engine->resources().contentDir() / "prefabs" / "Persistent.json")) {
        engine->instantiate("Persistent");
        // A scene started directly gets one frame first, so the game state loads the save file and the
        // players take their volumes before the scene's objects are created, as when coming from the menu;
        // gadgets that read the effect volume at initialisation then hear the saved one. The menu is where
        // the game really starts, so it starts exactly as it would on a phone.
        if (scene != "Menu") engine->frame();
    }
    if (beforeScene) beforeScene();
    engine->loadSceneImmediate(scene);
}

} // namespace voltikon::app
