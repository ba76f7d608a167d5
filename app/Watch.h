#pragma once
// `voltikon --watch`: the running scene is reloaded from its files soon after one of them changes, so a
// level's author sees a change at once. A change that does not load leaves the running scene as it is.
#include "voltikon/platform/Engine.h"
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace voltikon::app {

// The content folder's files as inotify reports them: the scenes, prefabs, pictures and materials (with
// their subfolders) and the files in the content folder itself (the level record).
class ContentWatch {
  public:
    explicit ContentWatch(std::filesystem::path contentDir);
    ~ContentWatch();
    ContentWatch(const ContentWatch&) = delete;
    ContentWatch& operator=(const ContentWatch&) = delete;
    // Files written, moved in or removed since the last call, relative to the content folder ("scenes/
    // Level0101.json"); never waits.
    std::vector<std::string> changes();

  private:
    void add(const std::filesystem::path& dir);
    std::filesystem::path contentDir_;
    int fd_ = -1;
    std::unordered_map<int, std::filesystem::path> dirs_;
};

// Whether a changed file (relative to the content folder) can change what the running scene shows.
bool bearsOnScene(const std::string& changed, const std::string& scene);

// Reloads the running scene from its files: boots them in an engine of their own first; when they load,
// forgets every file the running engine has read, loads the scene again and, after its first frame (its
// start-up sets a camera up), gives back the camera the author had turned to. Otherwise leaves the running
// scene alone and gives the error, which names the file.
class SceneReloader {
  public:
    explicit SceneReloader(Engine& engine);
    std::optional<std::string> reload();
    struct Camera;

  private:
    Engine& engine_;
    std::shared_ptr<std::optional<Camera>> pending_;
};

} // namespace voltikon::app
