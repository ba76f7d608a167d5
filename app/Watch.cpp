/*
 * Watches the content folder with inotify and reloads the running scene without losing the camera.
 * ContentWatch::changes gives the changed paths, bearsOnScene picks those that matter to the
 * scene, and SceneReloader::reload checks the files before it touches the running engine. The
 * camera crosses the reload in pending_, which a frame hook shares: reload fills it, and the hook
 * gives the camera back and empties it.
 */
#include "Watch.h"
#include "game/ContentCheck.h"
#include "voltikon/platform/Registry.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>

namespace voltikon::app {

namespace fs = std::filesystem;

namespace {
constexpr std::array kWatchedFolders = {"scenes", "prefabs", "pictures", "materials"};
constexpr std::uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE;
} // namespace

ContentWatch::ContentWatch(fs::path contentDir) : contentDir_(std::move(contentDir)) {
    // Non-blocking, so that changes can read until nothing is left and then return.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error(std::string("--watch: inotify: ") + std::strerror(errno));
    add(contentDir_);
    for (const char* folder : kWatchedFolders) {
        const fs::path dir = contentDir_ / folder;
        if (!fs::is_directory(dir)) continue;
        add(dir);
        // inotify watches one folder, not the tree below it, so each subfolder needs a watch of
        // its own.
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_directory()) add(e.path());
    }
}

ContentWatch::~ContentWatch() {
    if (fd_ >= 0) ::close(fd_);
}

void ContentWatch::add(const fs::path& dir) {
    const int wd = inotify_add_watch(fd_, dir.c_str(), kEvents);
    if (wd < 0)
        throw std::runtime_error("--watch: cannot watch " + dir.string() + ": " + std::strerror(errno));
    // Events carry only the watch number, so the folder is kept under it; the content folder
    // itself becomes ".".
    dirs_[wd] = dir.lexically_relative(contentDir_);
}

std::vector<std::string> ContentWatch::changes() {
    std::vector<std::string> out;
    // Room for at least 16 events with the longest name; read fails when the buffer cannot hold
    // the next event. Aligned, since the events are read in place.
    alignas(inotify_event) char buf[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
            // Stepped before any continue, or a skipped event would be read again for ever. len
            // includes the padding after the name.
            at += ssize_t(sizeof(inotify_event) + ev->len);
            auto dir = dirs_.find(ev->wd);
            if (dir == dirs_.end() || ev->len == 0) continue;
            // Normalising turns "./levels.json" into "levels.json", the form bearsOnScene compares
            // with.
            const fs::path rel = (dir->second / ev->name).lexically_normal();
            // A new folder of pictures or materials is watched from now on.
            if ((ev->mask & IN_ISDIR) && (ev->mask & (IN_CREATE | IN_MOVED_TO)) && dir->second != ".") {
                add(contentDir_ / rel);
                continue;
            }
            if (!(ev->mask & IN_ISDIR)) out.push_back(rel.generic_string());
        }
    }
    return out;
}

bool bearsOnScene(const std::string& changed, const std::string& scene) {
    if (changed == "scenes/" + scene + ".json") return true;
    // The level record counts for every scene. In the shared folders below only .json files count,
    // whether or not this scene uses them.
    if (changed == "levels.json" || changed.rfind("levels/", 0) == 0) return true;
    for (const char* folder : {"prefabs/", "pictures/", "materials/"})
        if (changed.rfind(folder, 0) == 0) return changed.size() > 5 && changed.ends_with(".json");
    return false;
}

// What the camera is: the pivot the player turns and the input controller's own record of the turn.
struct SceneReloader::Camera {
    bool pivot = false;
    Quat pivotRotation{};
    std::vector<std::pair<const FieldInfo*, Value>> fields;
};
namespace {

constexpr std::array kCameraFields = {"actualCameraRotation", "backgroundRotation", "backgroundRotationX",
                                      "backgroundRotationY"};

Component* inputController(const Engine& engine) {
    const ComponentInfo* info = Registry::instance().find("InputController");
    GameObject* o = engine.find("LevelController");
    return info && o ? o->getComponent(*info) : nullptr;
}

SceneReloader::Camera keepCamera(const Engine& engine) {
    SceneReloader::Camera s;
    if (GameObject* p = engine.find("CameraPivot")) {
        s.pivot = true;
        s.pivotRotation = p->localRotation();
    }
    if (Component* c = inputController(engine))
        for (const char* name : kCameraFields)
            if (const FieldInfo* f = c->info().field(name)) s.fields.emplace_back(f, f->get(*c));
    return s;
}

// The fields are looked up again by name on the newly loaded scene's component, and one it lacks
// is skipped. The pivot is turned only if the old scene had one.
void giveCamera(Engine& engine, const SceneReloader::Camera& s) {
    if (GameObject* p = engine.find("CameraPivot"); p && s.pivot) p->setLocalRotation(s.pivotRotation);
    if (Component* c = inputController(engine))
        for (const auto& [f, v] : s.fields)
            if (const FieldInfo* now = c->info().field(f->name)) now->set(*c, v);
}

} // namespace

SceneReloader::SceneReloader(Engine& engine)
    : engine_(engine), pending_(std::make_shared<std::optional<Camera>>()) {
    // The hook holds the shared pointer and not this, so it stays valid in the engine after the
    // reloader is gone.
    engine_.addFrameHook([pending = pending_](Engine& e) {
        if (!*pending) return;
        giveCamera(e, **pending);
        pending->reset();
    });
}

std::optional<std::string> SceneReloader::reload() {
    const std::string scene = engine_.activeSceneName();
    const std::vector<std::string> errors = game::checkScene(engine_.resources().contentDir(), scene);
    if (!errors.empty()) {
        std::string all;
        for (const auto& e : errors)
            all += (all.empty() ? "" : "\n") + e;
        return all;
    }
    *pending_ = keepCamera(engine_);
    // The camera is taken before the load replaces the objects it is read from, and the files are
    // forgotten before it so that the load reads them afresh.
    engine_.resources().forgetFiles();
    engine_.loadSceneImmediate(scene);
    return std::nullopt;
}

} // namespace voltikon::app
