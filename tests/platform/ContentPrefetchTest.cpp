// Parsing ahead: the files a scene names, found by their names, parsed once on the worker and handed over
// exactly as a parse at the load would give them. Each case writes a small content folder.
#include "core/ContentPrefetch.h"
#include "voltikon/platform/Errors.h"
#include "voltikon/platform/Resources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace voltikon;

namespace {

class PrefetchFolder : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("voltikon-prefetch-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        // Scene A names a prefab, a material and a word that is no file; the prefab names a clip and a
        // sound. Scene B and prefab Q are named by nothing A reaches; scene C names Q.
        write("scenes/A.json", R"({"objects": [{"prefab": "P", "name": "Nothing"}], "m": "Materials/M"})");
        write("scenes/B.json", R"({"objects": []})");
        write("scenes/C.json", R"({"objects": [{"prefab": "Q"}]})");
        write("prefabs/P.json", R"({"root": {"clips": ["c1"], "clip": "Sounds/s"}})");
        write("prefabs/Q.json", R"({"root": {}})");
        write("clips/c1.json", R"({"length": 1})");
        write("sounds/Sounds/s.json", R"({"duration": 0.5})");
        write("materials/Materials/M.json", R"({"colors": {}})");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel) << text;
    }
    std::string key(const std::string& rel) const { return (dir_ / rel).string(); }
    // An ask is refused while the worker holds its lock; the game asks again a frame later, a test at once.
    static void askNow(ContentPrefetch& p, const std::string& scene) {
        // A sleep, not a spin: the worker runs at idle priority and may share this core.
        while (!p.scenes(&scene, 1))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void ask(ContentPrefetch& p, const std::string& scene) {
        askNow(p, scene);
        p.waitIdle();
    }
    std::filesystem::path dir_;
};

TEST_F(PrefetchFolder, ParsesTheSceneAndWhatItNamesOnceAndNothingElse) {
    ContentPrefetch p(dir_);
    ask(p, "A");
    for (const char* rel : {"scenes/A.json", "prefabs/P.json", "materials/Materials/M.json", "clips/c1.json",
                            "sounds/Sounds/s.json"}) {
        SCOPED_TRACE(rel);
        auto doc = p.take(key(rel));
        ASSERT_TRUE(doc.has_value()) << "not parsed ahead";
        EXPECT_EQ(*doc, readContentJson(dir_ / rel, rel));
        EXPECT_FALSE(p.take(key(rel)).has_value()) << "handed over twice";
    }
    for (const char* rel : {"scenes/B.json", "prefabs/Q.json"}) {
        SCOPED_TRACE(rel);
        EXPECT_FALSE(p.take(key(rel)).has_value()) << "parsed though nothing named it";
    }
}

TEST_F(PrefetchFolder, AFileTheGameReadItselfIsNotParsedAgain) {
    ContentPrefetch p(dir_);
    EXPECT_FALSE(p.take(key("prefabs/P.json")).has_value());
    ask(p, "A");
    EXPECT_FALSE(p.take(key("prefabs/P.json")).has_value());
    EXPECT_TRUE(p.take(key("scenes/A.json")).has_value());
}

// A newer ask must not cost an older one its files: a game that names the next scene twice in a row (a
// level, then its win screen) still finds both read.
TEST_F(PrefetchFolder, AnOlderAskIsStillReadAfterANewerOneAndARouteAfterBoth) {
    ContentPrefetch p(dir_);
    p.route({"B"});
    const std::string a = "A", c = "C";
    askNow(p, a);
    askNow(p, c);
    p.waitIdle();
    for (const char* rel : {"scenes/A.json", "prefabs/P.json", "materials/Materials/M.json", "clips/c1.json",
                            "sounds/Sounds/s.json", "scenes/C.json", "prefabs/Q.json", "scenes/B.json"}) {
        SCOPED_TRACE(rel);
        EXPECT_TRUE(p.take(key(rel)).has_value()) << "not parsed ahead";
    }
}

TEST_F(PrefetchFolder, ABrokenFileIsLeftToTheLoadWhichReportsIt) {
    write("prefabs/P.json", R"({"root": )");
    Resources r(dir_);
    ask(r.prefetch(), "A");
    try {
        r.prefab("P");
        FAIL() << "a broken prefab loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find(key("prefabs/P.json") + ": not valid JSON"), std::string::npos)
            << e.what();
    }
    // What was parsed ahead is what the resources give.
    EXPECT_EQ(r.scene("A"), readContentJson(dir_ / "scenes/A.json", "A"));
}

} // namespace
