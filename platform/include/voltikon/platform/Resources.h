#pragma once
// Resources by path. The same path always gives the same object. A missing resource is a content error that
// names the path and the file that was looked for.
#include "voltikon/platform/Animation.h"
#include "voltikon/platform/Audio.h"
#include "voltikon/platform/Render.h"
#include "voltikon/platform/Widgets.h"
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unordered_map>

namespace voltikon {

// Deepest nesting of arrays and objects a content file may have.
inline constexpr int kMaxJsonDepth = 256;

class Resources {
  public:
    explicit Resources(std::filesystem::path contentDir);
    const std::filesystem::path& contentDir() const { return contentDir_; }

    // "Sounds/button_01" -> content/sounds/Sounds/button_01.json, rendered to PCM on first load.
    AudioClipRef audioClip(const std::string& path);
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
    bool sceneExists(const std::string& name) const;
    std::vector<std::string> sceneNames() const;

    const nlohmann::json& json(const std::filesystem::path& file, const std::string& what);

  private:
    std::filesystem::path contentDir_;
    std::unordered_map<std::string, AudioClipRef> clips_;
    std::unordered_map<std::string, std::shared_ptr<const Material>> materials_;
    std::unordered_map<std::string, PictureRef> pictures_;
    std::unordered_map<std::string, AnimationClipRef> animClips_;
    std::unordered_map<std::string, nlohmann::json> files_;
};

AnimationClipRef parseAnimationClip(const nlohmann::json& j, const std::string& where);

} // namespace voltikon
