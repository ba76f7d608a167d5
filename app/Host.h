#pragma once
// Sets an engine up the same way for every executable: options, the objects that live for the whole run,
// the first scene.
#include "Options.h"
#include "voltikon/platform/Engine.h"
#include <functional>
#include <memory>

namespace voltikon::app {

struct Host {
    explicit Host(const Options& o);
    ~Host();
    std::unique_ptr<Engine> engine;
    std::filesystem::path tempDataDir; // removed at exit when we made it
    // Creates the run-long objects and loads the first scene; beforeScene runs between the two (after the
    // run-long objects' first frame, for a scene other than the menu).
    void boot(const std::string& scene, const std::function<void()>& beforeScene = {});
};

} // namespace voltikon::app
