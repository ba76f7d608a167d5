#pragma once
// Resources by path. The same path always gives the same object. A missing resource is a content error that
// names the path and the file that was looked for.
#include "voltikon/platform/Animation.h"
#include "voltikon/platform/Audio.h"
#include "voltikon/platform/Render.h"
#include "voltikon/platform/StringMap.h"
#include "voltikon/platform/Synth.h"
#include "voltikon/platform/Widgets.h"
#include <filesystem>
#include <nlohmann/json.hpp>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <cstdint>
#include <utility>
#include <vector>

namespace voltikon {

class SoundWorker;
class ContentPrefetch;

// Deepest nesting of arrays and objects a content file may have.
inline constexpr int kMaxJsonDepth = 256;
// Largest content file read: the biggest real one is a few hundred kilobytes, and a device or a runaway
// generator must not be read into memory.
inline constexpr std::uintmax_t kMaxContentFileBytes = std::uintmax_t(64) << 20;

// The size of a content file, after checking that it is one: a regular file (through symlinks) of at most
// kMaxContentFileBytes. Throws ContentError naming the file when it is missing, when it is a folder, a FIFO,
// a device or a symlink loop, or when it is too large; a FIFO or /dev/zero would otherwise hang the reader.
std::uintmax_t requireContentFile(const std::filesystem::path& file, const std::string& what);

class Resources {
  public:
    explicit Resources(std::filesystem::path contentDir);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;
    const std::filesystem::path& contentDir() const { return contentDir_; }

    // "Sounds/button_01" -> content/sounds/Sounds/button_01.json. The first ask reads and checks the recipe,
    // which gives the clip its length; the samples are rendered on a worker thread once sounds are heard
    // (renderSounds), so no frame waits for them. Looking up a clip already asked for allocates nothing.
    AudioClipRef audioClip(std::string_view path);
    // Whether clips get their samples: a backend with an audio device turns it on; without one nobody
    // listens and clips carry their length only.
    void renderSounds(bool on);
    // Every clip gets its samples when it is first asked for, on the asking thread: for an offline recording
    // of the mix, where a clip must never play as silence for a while.
    void renderSoundsAtOnce();
    // Waits until every clip asked for so far has its samples (when rendering is on).
    void waitForSounds();
    // "Materials/Led01OnMaterial" -> content/materials/Materials/Led01OnMaterial.json (a shared prototype;
    // renderers take copies).
    std::shared_ptr<const Material> material(const std::string& path);
    // "GUI/hint0107" -> content/pictures/GUI/hint0107.json
    PictureRef picture(const std::string& path);
    // The recipe behind a picture (for backends that rasterise it).
    const nlohmann::json& pictureRecipe(const std::string& path);
    // Named clip from content/clips/<name>.json
    AnimationClipRef animationClip(const std::string& name);
    // Scenes and prefabs: content/scenes/<name>.json, content/prefabs/<name>.json
    const nlohmann::json& scene(const std::string& name);
    const nlohmann::json& prefab(const std::string& name);
    // The file a prefab is read from, as error messages name it.
    const std::string& prefabFile(const std::string& name);
    bool sceneExists(const std::string& name) const;
    std::vector<std::string> sceneNames() const;

    const nlohmann::json& json(const std::filesystem::path& file, const std::string& what);
    // Drops every scene, prefab, material, picture and clip read so far, so the next ask reads the file again
    // (an author's tool that watches the files; what live objects hold stays theirs). Sounds are kept.
    void forgetFiles();

    // Parsing ahead the files of the scene the game will load next (see ContentPrefetch).
    ContentPrefetch& prefetch() { return *prefetch_; }

  private:
    std::filesystem::path contentDir_;
    StringMap<AudioClipRef> clips_;
    bool renderSounds_ = false;
    bool renderAtOnce_ = false;
    std::unique_ptr<SoundWorker> soundWorker_;
    // Clips read while nobody listens, with their recipes, for when someone starts to.
    std::vector<std::pair<std::shared_ptr<AudioClip>, std::shared_ptr<const SoundRecipe>>> unrendered_;
    std::unordered_map<std::string, std::shared_ptr<const Material>> materials_;
    std::unordered_map<std::string, PictureRef> pictures_;
    std::unordered_map<std::string, AnimationClipRef> animClips_;
    std::unordered_map<std::string, nlohmann::json> files_;
    // Prefabs by name, so that the many instances of one look it up without making its path again.
    struct PrefabEntry {
        std::string file;
        const nlohmann::json* doc = nullptr;
    };
    StringMap<PrefabEntry> prefabs_;
    PrefabEntry& prefabEntry(const std::string& name);
    std::unique_ptr<ContentPrefetch> prefetch_;
};

AnimationClipRef parseAnimationClip(const nlohmann::json& j, const std::string& where);

} // namespace voltikon
