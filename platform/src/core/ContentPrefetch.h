#pragma once
#include <nlohmann/json.hpp>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace voltikon {

// Reads, checks and parses one content file (errors name the file, as `what`).
nlohmann::json readContentJson(const std::filesystem::path& file, const std::string& what);

// Parses the files of the scene a game will load next, on a thread of its own, while the game plays the
// scene before it: the next load then finds them parsed. A scene's files are found by their names: every
// string in the scene, and in each prefab it names, that is the name of a prefab, an animation clip, a
// material or a sound is read too. The result of a parse ahead is exactly that of a parse at the load; a
// file that fails is left for the load, which reports it. Builds without threads parse nothing ahead.
class ContentPrefetch {
  public:
    explicit ContentPrefetch(std::filesystem::path contentDir);
    ~ContentPrefetch();
    ContentPrefetch(const ContentPrefetch&) = delete;
    ContentPrefetch& operator=(const ContentPrefetch&) = delete;

    // Starts the thread, so that a later ask allocates nothing.
    void prepare();
    // Asks for the files of up to kMaxScenes scenes, in the order given. A newer ask goes before what is
    // left of older ones, which are still read after it (of asks not yet begun, the newest kMaxScenes
    // scenes are kept). Allocates nothing while the names fit the room kept for them, so a frame may ask.
    // False when the worker held its lock just then: nothing was asked, and the caller asks again later.
    static constexpr int kMaxScenes = 3;
    bool scenes(const std::string* names, int count);
    // Scenes to read, in this order, whenever no ask is left: the way a player who knows it will go (the
    // complete run). Allocates; not for frames.
    void route(std::vector<std::string> scenes);
    // The parsed document of `file` (the path's string, as the resource cache keys it) if it was parsed
    // ahead; nullopt when it was not, or is being parsed now, or the worker held its lock just then. Never
    // waits for the worker. The caller parses and keeps a file it got no document for.
    std::optional<nlohmann::json> take(const std::string& file);
    // Waits until no ask is pending or being worked on (tests).
    void waitIdle();

  private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace voltikon
