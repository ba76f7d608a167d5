#pragma once
// The whole content checked at once (`voltikon-sim --check-content`): every scene booted as the game boots
// it, every prefab built, every clip, material, picture and sound recipe loaded (pictures drawn, sounds
// rendered), and every resource path the code names (game/ResourcePaths.h), and the level records. Collects
// every error instead of stopping at the first.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace voltikon::game {

struct ContentReport {
    int checked = 0;                 // files and named paths looked at
    std::vector<std::string> errors; // one message each, naming the file
};

// `levelScripts` (optional) is where the levels' solve scripts are; `progress` (optional) hears each item as
// it is checked ("scene Menu").
ContentReport checkContent(const std::filesystem::path& contentDir,
                           const std::filesystem::path& levelScripts = {},
                           const std::function<void(const std::string&)>& progress = {});

// One scene booted as the game boots it, in an engine of its own: its errors (none when it loads), each
// naming its file.
std::vector<std::string> checkScene(const std::filesystem::path& contentDir, const std::string& scene);

} // namespace voltikon::game
