// voltikon --watch: a file of the running scene written on disk is seen through inotify and the scene is
// reloaded with the camera the author had turned to; a file that does not load leaves the running scene as it
// is and the error names the file.
#include "Host.h"
#include "Watch.h"
#include "voltikon/platform/GameObject.h"
#include "voltikon/platform/Registry.h"

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

using namespace voltikon;
namespace fs = std::filesystem;

namespace {

// A copy of the content folder that the test may write to.
struct ContentCopy {
    // Sits one level below the unique temporary folder, which is why the destructor removes the
    // parent.
    fs::path dir;
    ContentCopy() {
        std::string pattern = (fs::temp_directory_path() / "voltikon-watch-XXXXXX").string();
        // mkdtemp replaces the six X's in the buffer itself, so pattern holds the real folder name
        // afterwards and must be a writable string.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        dir = fs::path(pattern) / "content";
        fs::copy(VOLTIKON_CONTENT_DIR, dir, fs::copy_options::recursive);
    }
    ~ContentCopy() {
        // With an error code, a failed removal is ignored; a throw out of a destructor would end
        // the whole test program.
        std::error_code ec;
        fs::remove_all(dir.parent_path(), ec);
    }
    nlohmann::json read(const std::string& rel) const {
        return nlohmann::json::parse(std::ifstream(dir / rel));
    }
    // Written as an editor saves: the whole file, closed.
    void write(const std::string& rel, const std::string& text) const {
        // The stream is a temporary, so it is flushed and closed before write returns, and a wait
        // that starts afterwards does not race with the writing.
        std::ofstream(dir / rel, std::ios::trunc) << text;
    }
};

// Processor time of the calling thread alone: sleeping, waiting and the work of other threads do
// not count.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Polls as the window's frames do until a change that bears on the scene comes, for at most a second.
std::vector<std::string> waitForChange(app::ContentWatch& watch, const std::string& scene, double& seconds) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> seen;
    for (;;) {
        // The whole batch is gone through before the exit test, so several changes reported
        // together are all returned, duplicates included.
        for (const auto& c : watch.changes())
            if (app::bearsOnScene(c, scene)) seen.push_back(c);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // On a time-out the list is empty and seconds is a little above 1, which also fails a
        // caller's limit of 0.5.
        if (!seen.empty() || seconds > 1.0) return seen;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Boots Level0101 from a private copy of the content. The copy is declared before the host, so it
// is destroyed after it and the files outlast the engine.
struct Watching : ::testing::Test {
    ContentCopy content;
    std::unique_ptr<app::Host> host;
    // Borrowed from host, and valid only as long as host lives.
    Engine* engine = nullptr;
    void SetUp() override {
        app::Options o;
        o.contentDir = content.dir.string();
        host = std::make_unique<app::Host>(o);
        engine = host->engine.get();
        host->boot("Level0101");
        // A few frames let the scene get past its start-up before a test touches it.
        for (int i = 0; i < 3; ++i)
            engine->frame();
    }
    // Looks the component up afresh on each call, so after a reload it gives the new scene's
    // controller and not a reference into the old one.
    Component& input() const {
        return *engine->require("LevelController")
                    .getComponent(*Registry::instance().find("InputController"));
    }
    Value cameraTurn() const { return input().info().field("actualCameraRotation")->get(input()); }
};

TEST_F(Watching, AChangedSceneReloadsWithinHalfASecondAndKeepsTheCamera) {
    // Created before the file is written, since inotify reports only what happens after a watch is
    // set.
    app::ContentWatch watch(content.dir);
    app::SceneReloader reloader(*engine);
    // The author has turned the machine.
    const Quat turned = eulerToQuat(Vec3(20, 10, 0));
    // The turn is held twice, as the pivot's rotation and as the controller's angles in degrees.
    // Both are set to the same turn, and both are checked after the reload.
    engine->require("CameraPivot").setLocalRotation(turned);
    input().info().field("actualCameraRotation")->set(input(), Value(Vec3(20, 10, 0)));
    const Value turn = cameraTurn();

    nlohmann::json scene = content.read("scenes/Level0101.json");
    for (auto& o : scene["objects"])
        if (o["name"] == "Background") o["position"] = {0, -2.5, 0};
    const auto written = std::chrono::steady_clock::now();
    content.write("scenes/Level0101.json", scene.dump(2));
    double seen = 0;
    // The exact comparison also fails if one save is reported twice or another file is reported
    // with it.
    EXPECT_EQ(waitForChange(watch, "Level0101", seen), std::vector<std::string>{"scenes/Level0101.json"});
    // The reload's own work in processor time, which a busy machine does not stretch: checked in an engine of
    // its own, loaded, its first frame run.
    const double cpu0 = threadSeconds();
    const std::optional<std::string> error = reloader.reload();
    ASSERT_FALSE(error) << *error;
    engine->frame();
    const double work = threadSeconds() - cpu0;
    const double reloaded = std::chrono::duration<double>(std::chrono::steady_clock::now() - written).count();
    EXPECT_LT(seen, 0.5);
#ifndef __SANITIZE_ADDRESS__
    // Adds the wall time until the change was noticed to the processor time of the reload: 0.02 s
    // and 0.3 s would give 0.32 s and pass.
    EXPECT_LT(seen + work, 0.5) << "a sanitized build is slower";
#endif
    std::cerr << "[ watch    ] seen " << seen << " s after the write, reloaded in " << work
              << " s of processor time, " << reloaded << " s in all\n";

    EXPECT_EQ(engine->activeSceneName(), "Level0101");
    EXPECT_FLOAT_EQ(engine->require("Background").localPosition().y, -2.5f);
    EXPECT_EQ(cameraTurn(), turn);
    const Quat now = engine->require("CameraPivot").localRotation();
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped; 1 means equal.
    EXPECT_NEAR(std::abs(glm::dot(now, turned)), 1.0f, 1e-5f);
}

TEST_F(Watching, AMaterialChangedOnDiskIsReadAgain) {
    app::ContentWatch watch(content.dir);
    app::SceneReloader reloader(*engine);
    const std::string rel = "materials/Materials/PanelBackdrop.json";
    nlohmann::json m = content.read(rel);
    m["comment"] = "changed";
    content.write(rel, m.dump(2));
    double seen = 0;
    EXPECT_EQ(waitForChange(watch, "Level0101", seen), std::vector<std::string>{rel});
    // Fetched after the write but before the reload, so it is the material from before the change
    // was taken in.
    const auto first = engine->resources().material("Materials/PanelBackdrop");
    ASSERT_FALSE(reloader.reload());
    EXPECT_NE(engine->resources().material("Materials/PanelBackdrop"), first)
        << "read again, not the old one";
}

TEST_F(Watching, ABrokenFileLeavesTheSceneRunningAndNamesTheFile) {
    app::ContentWatch watch(content.dir);
    app::SceneReloader reloader(*engine);
    GameObject* background = &engine->require("Background");
    // Cut off inside an object, so the JSON cannot be parsed.
    content.write("scenes/Level0101.json", "{\"objects\": [ {\"name\": \"Background\", ");
    double seen = 0;
    // The change is still reported: whether the file loads is found out by the reload, not by the
    // watch.
    EXPECT_FALSE(waitForChange(watch, "Level0101", seen).empty());
    const std::optional<std::string> error = reloader.reload();
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("Level0101.json"), std::string::npos) << *error;
    engine->frame();
    EXPECT_EQ(engine->activeSceneName(), "Level0101");
    // Comparing addresses shows that it is the same object, not an equal one built again.
    EXPECT_EQ(engine->find("Background"), background) << "the running scene stays as it was";
}

struct Bearing {
    const char* changed;
    bool bears;
};
// Scene files bear only on the scene of their name, while prefabs, materials and levels.json count
// for any scene. Sounds and editors' swap files must not cause a reload.
const Bearing kBearings[] = {
    {"scenes/Level0101.json", true},
    {"scenes/Level0102.json", false},
    {"prefabs/Button01.json", true},
    {"pictures/GUI/hint0101.json", true},
    {"materials/Materials/Led01OnMaterial.json", true},
    {"levels.json", true},
    {"sounds/Sounds/button_01.json", false},
    {"scenes/Level0101.json.swp", false},
    {"prefabs/.Button01.json.kate-swp", false},
};
class WatchBearing : public ::testing::TestWithParam<Bearing> {};
TEST_P(WatchBearing, OnTheRunningScene) {
    EXPECT_EQ(app::bearsOnScene(GetParam().changed, "Level0101"), GetParam().bears) << GetParam().changed;
}
INSTANTIATE_TEST_SUITE_P(Watch, WatchBearing, ::testing::ValuesIn(kBearings));

} // namespace
