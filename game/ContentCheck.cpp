#include "game/ContentCheck.h"

#include "game/ResourcePaths.h"
#include "game/audio/MusicController.h"
#include "game/audio/SoundController.h"
#include "game/state/GameSaveLoadController.h"
#include "voltikon/platform/Engine.h"
#include "voltikon/platform/Picture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <utility>

namespace voltikon::game {

namespace {

namespace fs = std::filesystem;

// Resource paths of the .json files under a folder ("Sounds/button_01"), sorted; index files are lists.
std::vector<std::string> recipesUnder(const fs::path& dir) {
    std::vector<std::string> v;
    if (!fs::is_directory(dir)) return v;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // Anything named .json but a folder is listed, so that loading it reports a FIFO, a device or a
        // symlink loop instead of skipping it (and the non-throwing check, as a loop's status is an error).
        std::error_code ec;
        if (e.path().extension() != ".json" || e.is_directory(ec)) continue;
        fs::path rel = fs::relative(e.path(), dir);
        if (rel == "index.json") continue;
        rel.replace_extension();
        v.push_back(rel.generic_string());
    }
    std::sort(v.begin(), v.end());
    return v;
}

// A data folder of its own for the game state a scene's boot loads and saves.
class ScratchDir {
  public:
    ScratchDir() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("voltikon-check-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The run-long objects first, as the game has them, then the scene with its start-up and a few frames.
void bootScene(Engine& e, const fs::path& contentDir, const std::string& scene) {
    if (fs::exists(contentDir / "prefabs" / (std::string(res::kPrefabPersistent) + ".json"))) {
        e.instantiate(res::kPrefabPersistent);
        e.frame();
    }
    e.loadSceneImmediate(scene);
    for (int i = 0; i < 3; ++i)
        e.frame();
}

} // namespace

std::vector<std::string> checkScene(const fs::path& contentDir, const std::string& scene) {
    EngineConfig cfg;
    cfg.contentDir = contentDir;
    // A running game's run-long objects would make the check's own copies give way: they stand aside while
    // the check's engine lives, and are back when it is gone.
    struct StandAside {
        GameSaveLoadController* state = std::exchange(GameSaveLoadController::instance, nullptr);
        MusicController* music = std::exchange(MusicController::instance, nullptr);
        SoundController* sound = std::exchange(SoundController::instance, nullptr);
        ~StandAside() {
            GameSaveLoadController::instance = state;
            MusicController::instance = music;
            SoundController::instance = sound;
        }
    } aside;
    try {
        ScratchDir data;
        Engine e(cfg);
        e.os().persistentDataPath = data.path();
        bootScene(e, contentDir, scene);
    } catch (const std::exception& e) {
        return {"scene " + scene + ": " + e.what()};
    }
    return {};
}

ContentReport checkContent(const fs::path& contentDir, const fs::path& levelScripts,
                           const std::function<void(const std::string&)>& progress) {
    ContentReport report;
    EngineConfig cfg;
    cfg.contentDir = contentDir;
    auto attempt = [&](const std::string& what, const std::function<void()>& f) {
        ++report.checked;
        if (progress) progress(what);
        try {
            f();
        } catch (const std::exception& e) {
            report.errors.push_back(what + ": " + e.what());
        }
    };

    // Recipes, each loaded once through one engine's resources.
    Engine engine(cfg);
    Resources& r = engine.resources();
    for (const auto& p : recipesUnder(contentDir / "sounds"))
        attempt("sound " + p, [&] { r.audioClip(p); });
    for (const auto& p : recipesUnder(contentDir / "pictures"))
        attempt("picture " + p, [&] {
            r.picture(p);
            renderPictureRecipe(r.pictureRecipe(p));
        });
    for (const auto& p : recipesUnder(contentDir / "materials"))
        attempt("material " + p, [&] {
            auto m = r.material(p);
            if (!m->texture.empty()) r.picture(m->texture);
        });
    for (const auto& p : recipesUnder(contentDir / "clips"))
        attempt("clip " + p, [&] { r.animationClip(p); });

    // The index files list what exists.
    for (const char* kind : {"sounds", "pictures"}) {
        const fs::path index = contentDir / kind / "index.json";
        if (!fs::exists(index)) continue;
        attempt(std::string(kind) + " index", [&] {
            const nlohmann::json& j = r.json(index, std::string(kind) + " index");
            for (const auto& p : j.at(kind)) {
                const std::string path = p.get<std::string>();
                if (!fs::exists(contentDir / kind / (path + ".json")))
                    throw ContentError(index.string() + " lists '" + path + "', which does not exist");
            }
        });
    }

    // A link without a scheme names a page of the content (content/pages/), and its section.
    const fs::path linksFile = contentDir / "texts" / "links.json";
    std::vector<std::pair<std::string, std::string>> links;
    attempt("links", [&] {
        for (const auto& [key, v] : r.json(linksFile, "link settings").at("links").items())
            links.emplace_back(key, v.get<std::string>());
    });
    for (const auto& link : links)
        attempt("link " + link.first, [&] {
            const std::string& key = link.first;
            const std::string& url = link.second;
            if (url.find("://") != std::string::npos) return;
            const std::size_t hash = url.find('#');
            const fs::path page = contentDir / "pages" / url.substr(0, hash);
            std::ifstream in(page);
            if (!in)
                throw ContentError(linksFile.string() + ": link \"" + key + "\" names " + page.string() +
                                   ", which is not there");
            const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string section = hash == std::string::npos ? "" : url.substr(hash + 1);
            if (!section.empty() && html.find("id=\"" + section + "\"") == std::string::npos)
                throw ContentError(linksFile.string() + ": link \"" + key + "\": " + page.string() +
                                   " has no section \"" + section + "\"");
        });

    // The level records, and the level table they make.
    std::span<const LevelSlot> levels;
    attempt("level records", [&] {
        for (const std::string& fault : checkLevelRecords(contentDir, levelScripts))
            report.errors.push_back("level records: " + fault);
        levels = levelTableOf(levelRecordsIn(contentDir));
    });

    // Every path the code names.
    for (const res::Entry& e : res::namedResources(levels))
        attempt(std::string("code names ") + res::kindName(e.kind) + " " + e.path, [&] {
            switch (e.kind) {
            case res::Kind::Sound:
                r.audioClip(e.path);
                break;
            case res::Kind::Picture:
                r.picture(e.path);
                break;
            case res::Kind::Material:
                r.material(e.path);
                break;
            case res::Kind::Clip:
                r.animationClip(e.path);
                break;
            case res::Kind::Scene:
                r.scene(e.path);
                break;
            case res::Kind::Prefab:
                r.prefab(e.path);
                break;
            }
        });

    // Scenes booted as the game boots them, with their start-up and a few frames run.
    auto boot = [&](Engine& e, const std::string& scene) { bootScene(e, contentDir, scene); };
    for (const auto& s : recipesUnder(contentDir / "scenes"))
        attempt("scene " + s, [&] {
            ScratchDir data;
            Engine e(cfg);
            e.os().persistentDataPath = data.path();
            boot(e, s);
        });

    // Prefabs built where the game builds them: gadgets and the level frame find the level's objects when
    // they start, so each is placed in the first level of the table (on its own where there is none).
    std::string host;
    if (!levels.empty() && fs::exists(contentDir / "scenes" / (std::string(levels[0].scene) + ".json")))
        host = levels[0].scene;
    for (const auto& p : recipesUnder(contentDir / "prefabs"))
        attempt("prefab " + p, [&] {
            ScratchDir data;
            Engine e(cfg);
            e.os().persistentDataPath = data.path();
            if (!host.empty()) boot(e, host);
            e.instantiate(p);
            e.frame();
        });
    return report;
}

} // namespace voltikon::game
