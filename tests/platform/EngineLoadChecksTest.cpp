// What a scene names is checked when it loads, not when a player reaches it: widget bindings, animation
// track paths, prefabs that include themselves or nest without end, and fields the behaviour computes.
// Each case is a small content folder written by the test.
#include "EngineKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

using namespace voltikon;
using namespace voltikon::enginetest;

namespace {

// Writes small content folders, loads scenes from them and looks for fragments of the error
// message that comes back. ContentFolder owns a temporary folder: a test first writes its files,
// then calls loadError(), which builds a new engine on the folder and returns either the
// ContentError's text or a fixed text for success. Most tests run a table of cases with a folder
// for each, so no case sees another's files. A few go past loadError() and use Resources or an
// Engine directly on root(), to reach picture sizes, direct instantiation and the deferred load.
class ContentFolder {
  public:
    ContentFolder() {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // the folders of one process apart.
        static int n = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("voltikon-loadchecks-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "prefabs");
    }
    // Removes symbolic links themselves and does not follow them, so a link to /dev/zero is no
    // problem here. The object owns the folder: a copy of it would delete the folder while the
    // other still uses it.
    ~ContentFolder() { std::filesystem::remove_all(root_); }
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before a load reads it. It creates the file but no folders; the parent, such as "pictures",
    // must exist.
    void write(const std::string& rel, const std::string& text) const { std::ofstream(root_ / rel) << text; }
    std::string loadError(const std::string& scene) const {
        EngineConfig cfg;
        cfg.contentDir = root_;
        Engine engine(cfg);
        // Catches ContentError alone. Another exception type leaves this function and fails the
        // test, which is how the tests tell a reported content problem from an internal one.
        try {
            engine.loadSceneImmediate(scene);
        } catch (const ContentError& e) {
            return e.what();
        }
        // Tests that expect a load to succeed compare with this exact text. The others fail on it
        // too, as it contains none of the fragments they look for.
        return "(loaded without an error)";
    }
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
};

struct LoadCase {
    const char* name;
    const char* scene;  // content of scenes/S.json
    const char* detail; // part of the message
    const char* file;   // the file named
    const char* object; // the object named ("" when none)
};

TEST(EngineLoadChecks, NamesTheFileTheObjectAndWhatIsWrong) {
    // Each scene has one mistake in otherwise usable content. The track case asks for "Lefa" while
    // the child is called "Leaf", so the message has to repeat the path as written, not the
    // nearest match.
    const LoadCase cases[] = {
        {"binding to a missing object",
         R"({"objects": [{"name": "Panel", "children": [{"name": "Go", "components": [{"type": "Button",
             "onClick": {"target": "Nowhere", "component": "TWidgetTarget", "op": "Clicked"}}]}]}]})",
         "Nowhere", "scenes/S.json", "Panel/Go"},
        {"binding to an object without the component",
         R"({"objects": [{"name": "Target"}, {"name": "Panel", "children": [{"name": "Go", "components": [
             {"type": "Slider", "onValueChanged": {"target": "Target", "component": "TWidgetTarget",
              "op": "Changed"}}]}]}]})",
         "has no TWidgetTarget", "scenes/S.json", "Panel/Go"},
        {"animation track to a missing child",
         R"({"objects": [{"name": "Door", "children": [{"name": "Leaf"}], "components": [{"type": "Animation",
             "clips": [{"name": "open", "tracks": [{"path": "Lefa", "property": "position",
                        "keys": [[0, 0, 0, 0], [1, 1, 0, 0]]}]}]}]}]})",
         "Lefa", "scenes/S.json", "Door"},
        {"a field the behaviour computes",
         R"({"objects": [{"name": "LevelController", "components": [{"type": "InputController",
             "hitObjectsPhase": [1, 0, 0, 0, 0, 0, 0, 0]}]}]})",
         "hitObjectsPhase", "scenes/S.json", "LevelController"},
        {"a read-only built-in field",
         R"({"objects": [{"name": "Canvas", "children": [{"name": "Logo", "components": [{"type": "Image",
             "picture": "GUI/logo"}]}]}]})",
         "picture", "scenes/S.json", "Canvas/Logo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContentFolder content;
        content.write("scenes/S.json", c.scene);
        const std::string m = content.loadError("S");
        EXPECT_NE(m.find(c.detail), std::string::npos) << m;
        EXPECT_NE(m.find(c.file), std::string::npos) << m;
        // An empty name skips the check. The quotes are part of the search, so 'Door' is not
        // satisfied by a longer path such as 'Door/Leaf'.
        if (*c.object) {
            EXPECT_NE(m.find(std::string("'") + c.object + "'"), std::string::npos) << m;
        }
    }
}

// A picture's size is read at load, up to the size only: a missing file, a file that breaks before its size
// or a size that is not positive is an error naming the file; the drawing after the size is the renderer's
// (and --check-content's) to read.
TEST(EngineLoadChecks, PictureSizesAreReadAtLoad) {
    struct PictureCase {
        const char* recipe;
        const char* error; // nullptr: loads
    };
    // Where the text breaks decides the result. With both sizes read, the unfinished "ops" goes
    // unnoticed and the scene loads; with the height still to come, the same kind of break is a
    // JSON error. Sizes inside "ops" do not count as the picture's own, and a top-level array has
    // none.
    const PictureCase cases[] = {
        {nullptr, "missing picture 'P' (looked for"},
        {R"({"width": 4, "height": 2, "ops": []})", nullptr},
        {R"({"comment": "size after a note", "height": 2, "width": 4})", nullptr},
        {R"({"width": 4, "height": 2, "ops": [ this is drawing, read when drawn)", nullptr},
        {R"({"width": 4, "ops": [)", "not valid JSON"},
        {R"({"width": 4, "height": 0})", "positive width and height"},
        {R"({"ops": [{"width": 4, "height": 2}]})", "positive width and height"},
        {R"([4, 2])", "positive width and height"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipe ? c.recipe : "(no file)");
        ContentFolder content;
        std::filesystem::create_directories(content.root() / "pictures");
        // Without a recipe the folder stays empty, which is the missing-picture case.
        if (c.recipe) content.write("pictures/P.json", c.recipe);
        content.write("scenes/S.json",
                      R"({"objects": [{"name": "Canvas", "children": [{"name": "Logo", "components": [{"type":
                          "Image", "sprite": "P"}]}]}]})");
        const std::string m = content.loadError("S");
        if (!c.error) {
            EXPECT_EQ(m, "(loaded without an error)");
            // A case that loads has no message to search, and c.error is null here, so it must not
            // reach find().
            continue;
        }
        EXPECT_NE(m.find(c.error), std::string::npos) << m;
        EXPECT_NE(m.find("pictures/P.json"), std::string::npos) << m;
    }
}

// The size is looked for in the file's head first: a size far into a big file, or a number that the head's
// end would cut, is still read whole.
TEST(EngineLoadChecks, APictureSizeIsReadWholeWhereverItIsInTheFile) {
    const std::string longNote(6000, 'x');
    // Moves the height byte by byte across offset 4096. At 4080 its six digits fill bytes 4090 to
    // 4095, just before the boundary; at 4083 a cut there would leave 123, a valid but wrong
    // number; from 4096 on the whole key lies behind it.
    for (std::size_t at = 4080; at < 4100; ++at) {
        SCOPED_TRACE(at);
        ContentFolder content;
        std::filesystem::create_directories(content.root() / "pictures");
        std::string recipe = "{\n\"width\": 4,\n";
        // The 14 bytes already written are taken off the padding, so the "height" key starts
        // exactly at byte `at`.
        recipe += std::string(at - recipe.size(), ' ') + "\"height\": 123456,\n\"ops\": []}";
        content.write("pictures/Cut.json", recipe);
        // The note alone is 6000 characters, so both sizes lie beyond the offsets tried above.
        content.write("pictures/Far.json",
                      "{\n\"comment\": \"" + longNote + "\",\n\"width\": 7, \"height\": 9}");
        // Reads the pictures without an engine or a scene. It is built anew for each offset,
        // because the file has the same name every time.
        Resources r(content.root());
        EXPECT_EQ(r.picture("Cut")->height, 123456);
        EXPECT_EQ(r.picture("Far")->width, 7);
        EXPECT_EQ(r.picture("Far")->height, 9);
    }
}

TEST(EngineLoadChecks, BindingsAndTracksThatResolveStillWork) {
    ContentFolder content;
    // The counterpart of the failing cases: the same kinds of binding and track, this time with
    // targets that exist. It guards against checks that refuse everything.
    content.write("scenes/S.json",
                  R"({"objects": [{"name": "Target", "components": [{"type": "TWidgetTarget"}]},
        {"name": "Go", "components": [{"type": "Button",
             "onClick": {"target": "Target", "component": "TWidgetTarget", "op": "Clicked"}}]},
        {"name": "Door", "children": [{"name": "Leaf"}], "components": [{"type": "Animation",
             "clips": [{"name": "open", "tracks": [{"path": "Leaf", "property": "position",
                        "keys": [[0, 0, 0, 0], [1, 1, 0, 0]]}]}]}]}]})");
    EXPECT_EQ(content.loadError("S"), "(loaded without an error)");
}

TEST(EngineLoadChecks, PrefabCyclesAndAbsurdDepthAreContentErrorsNotCrashes) {
    ContentFolder content;
    // A prefab that includes itself, directly and through another.
    content.write("prefabs/Self.json", R"({"root": {"name": "Self", "children": [{"prefab": "Self"}]}})");
    // A includes B and B includes A, so neither file names itself. Finding this takes the chain of
    // prefabs being expanded, not just the current one.
    content.write("prefabs/CycleA.json", R"({"root": {"name": "A", "children": [{"prefab": "CycleB"}]}})");
    content.write("prefabs/CycleB.json", R"({"root": {"name": "B", "children": [{"prefab": "CycleA"}]}})");
    content.write("scenes/Self.json", R"({"objects": [{"prefab": "Self"}]})");
    content.write("scenes/Cycle.json", R"({"objects": [{"prefab": "CycleA"}]})");
    // Children nested tens of thousands deep in one file.
    std::string deep = R"({"objects": [)";
    const int kDeep = 40000;
    // Opens 40000 objects, each inside the children of the one before; the second loop closes them
    // in turn and leaves the innermost children empty. Code that calls itself once per level could
    // run out of stack on this, so the depth has to be limited while reading.
    for (int i = 0; i < kDeep; ++i)
        deep += R"({"name": "n", "children": [)";
    for (int i = 0; i < kDeep; ++i)
        deep += "]}";
    deep += "]}";
    content.write("scenes/Deep.json", deep);
    // A long chain of distinct prefabs, each shallow.
    const int kChain = kMaxObjectDepth + 5;
    // Link0 includes Link1 and so on, past kMaxObjectDepth. No file is deep and none comes twice,
    // so neither a depth check per file nor the cycle check can catch it: depth has to be counted
    // across prefabs.
    for (int i = 0; i < kChain; ++i)
        content.write("prefabs/Link" + std::to_string(i) + ".json",
                      R"({"root": {"name": "L", "children": [{"prefab": "Link)" + std::to_string(i + 1) +
                          R"("}]}})");
    // The last link exists and includes nothing, so the load cannot fail for a missing prefab
    // instead.
    content.write("prefabs/Link" + std::to_string(kChain) + ".json", R"({"root": {"name": "End"}})");
    content.write("scenes/Chain.json", R"({"objects": [{"prefab": "Link0"}]})");

    const std::string self = content.loadError("Self");
    EXPECT_NE(self.find("includes itself"), std::string::npos) << self;
    EXPECT_NE(self.find("prefabs/Self.json"), std::string::npos) << self;

    const std::string cycle = content.loadError("Cycle");
    EXPECT_NE(cycle.find("includes itself"), std::string::npos) << cycle;
    // The arrow shows that the message gives the path of inclusion, which is what tells an author
    // where to break the cycle.
    EXPECT_NE(cycle.find("prefabs/CycleA.json -> "), std::string::npos) << cycle;
    EXPECT_NE(cycle.find("prefabs/CycleB.json"), std::string::npos) << cycle;

    const std::string tooDeep = content.loadError("Deep");
    EXPECT_NE(tooDeep.find("scenes/Deep.json"), std::string::npos) << tooDeep;
    EXPECT_NE(tooDeep.find("nested deeper"), std::string::npos) << tooDeep;

    const std::string chain = content.loadError("Chain");
    EXPECT_NE(chain.find("nested deeper"), std::string::npos) << chain;
    // The file expected is the first of the chain, the one the scene names, not the link at which
    // the limit was reached.
    EXPECT_NE(chain.find("prefabs/Link0.json"), std::string::npos) << chain;
}

TEST(EngineLoadChecks, PrefabsThatFanOutAreRefusedNamingThePrefab) {
    ContentFolder content;
    // Ten prefabs, each holding ten of the next: ten billion objects.
    const int kLevels = 10;
    // Fan0 to Fan9 each include the next one ten times, and Fan10 is a plain leaf. The nesting is
    // just 11 levels and has no cycle, so what must stop it is a limit on the total number of
    // objects.
    for (int i = 0; i < kLevels; ++i) {
        std::string children;
        for (int k = 0; k < 10; ++k)
            children += std::string(k ? "," : "") + R"({"prefab": "Fan)" + std::to_string(i + 1) + R"("})";
        content.write("prefabs/Fan" + std::to_string(i) + ".json",
                      R"({"root": {"name": "F", "children": [)" + children + "]}}");
    }
    content.write("prefabs/Fan" + std::to_string(kLevels) + ".json", R"({"root": {"name": "Leaf"}})");
    content.write("scenes/Fan.json", R"({"objects": [{"prefab": "Fan0"}]})");
    const auto t0 = std::chrono::steady_clock::now();
    const std::string fan = content.loadError("Fan");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_NE(fan.find("expands to more than"), std::string::npos) << fan;
    EXPECT_NE(fan.find("prefabs/Fan0.json"), std::string::npos) << fan;
    // The refusal has to come early: building all the objects first and counting them afterwards
    // would not finish within this time.
    EXPECT_LT(seconds, 30.0);
    // Instantiating it directly is refused the same way.
    EngineConfig cfg;
    cfg.contentDir = content.root();
    Engine engine(cfg);
    // This path has no scene around it, so the limit must belong to expanding a prefab and not to
    // loading a scene.
    EXPECT_THROW(engine.instantiate("Fan0"), ContentError);
}

TEST(EngineLoadChecks, ValuesThatMakeNoPictureAreRefused) {
    // The object text is spliced in after the name, so it may hold keys of the object as well as
    // components. 1e35 still fits in a float, so the rotation cases need a range check and not
    // just a test for infinity. The last two cases reach a length of 0 by different ways: one
    // states it, the other gets it from a single key at time 0.
    const struct {
        const char* name;
        const char* object; // the object's keys and components
        const char* detail;
    } cases[] = {
        {"a view of 180 degrees", R"("components": [{"type": "Camera", "fieldOfView": 180}])", "fieldOfView"},
        {"a view of 0 degrees", R"("components": [{"type": "Camera", "fieldOfView": 0}])", "fieldOfView"},
        {"a negative far clip", R"("components": [{"type": "Camera", "farClip": -5}])", "farClip"},
        {"a far clip before the near one",
         R"("components": [{"type": "Camera", "nearClip": 2, "farClip": 1}])", "farClip"},
        {"a near clip of 0", R"("components": [{"type": "Camera", "nearClip": 0}])", "nearClip"},
        {"a rotation of 1e35", R"("rotation": [0, 1e35, 0])", "rotation"},
        {"a rotation key of 1e35",
         R"("components": [{"type": "Animation", "clips": [{"name": "c", "tracks": [{"property": "rotation",
             "keys": [[0, 0, 0, 0], [1, 0, 1e35, 0]]}]}]}])",
         "angles"},
        {"a clip of length 0",
         R"("components": [{"type": "Animation", "clips": [{"name": "c", "length": 0, "tracks": [
             {"property": "position", "keys": [[0, 0, 0, 0]]}]}]}])",
         "length"},
        {"a clip whose keys all lie at 0",
         R"("components": [{"type": "Animation", "clips": [{"name": "c", "tracks": [
             {"property": "position", "keys": [[0, 0, 0, 0]]}]}]}])",
         "length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContentFolder content;
        content.write("scenes/S.json", std::string(R"({"objects": [{"name": "Thing", )") + c.object + "}]}");
        const std::string e = content.loadError("S");
        EXPECT_NE(e.find("scenes/S.json"), std::string::npos) << e;
        EXPECT_NE(e.find(c.detail), std::string::npos) << e;
    }
    // The ordinary values load.
    ContentFolder content;
    // These values lie near the refused ones: 179 degrees is just under the limit of 180, and 540
    // and -90 show that angles outside 0 to 360 are accepted.
    content.write("scenes/S.json", R"({"objects": [{"name": "Eye", "rotation": [0, 540, -90], "components": [
        {"type": "Camera", "fieldOfView": 179, "nearClip": 0.01, "farClip": 1e6}]}]})");
    EXPECT_EQ(content.loadError("S"), "(loaded without an error)");
}

TEST(EngineLoadChecks, ContentThatIsNoRegularFileIsAClearErrorNotAHangOrACrash) {
    ContentFolder content;
    const auto scenes = content.root() / "scenes";
    // The link points to itself, so it can never be resolved. Even asking for its status is a
    // system error and not a plain "not found", which must still come out as a ContentError.
    std::filesystem::create_symlink("Loop.json", scenes / "Loop.json");
    // Opening a pipe for reading waits until someone opens it for writing, which nobody does here.
    // The kind of file has to be checked before it is opened.
    ASSERT_EQ(::mkfifo((scenes / "Fifo.json").c_str(), 0600), 0);
    // Can be opened and read, but never ends; reading it whole would use up memory.
    std::filesystem::create_symlink("/dev/zero", scenes / "Zero.json");
    std::filesystem::create_directory(scenes / "Folder.json");
    // A relative target is looked up from the link's own folder, so this one also points to
    // itself, now reached through a prefab.
    std::filesystem::create_symlink("Loop.json", content.root() / "prefabs" / "Loop.json");
    content.write("scenes/UsesLoop.json", R"({"objects": [{"prefab": "Loop"}]})");
    const struct {
        const char* scene;
        const char* detail;
    } cases[] = {
        {"Loop", "cannot be read"},       {"Fifo", "not a regular file"},    {"Zero", "not a regular file"},
        {"Folder", "not a regular file"}, {"UsesLoop", "prefabs/Loop.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const std::string e = content.loadError(c.scene);
        EXPECT_NE(e.find(c.detail), std::string::npos) << e;
        // For UsesLoop the scene file is fine and the prefab is at fault, so the file name of the
        // prefab is looked for instead of the scene's.
        EXPECT_NE(e.find(std::string(c.scene) == "UsesLoop" ? "Loop.json" : c.scene), std::string::npos) << e;
        // The deferred load checks that the scene is there without throwing anything but a content error.
        EngineConfig cfg;
        cfg.contentDir = content.root();
        Engine engine(cfg);
        // loadScene() leaves the loading to the next frame, so the bad file is reported by frame()
        // and not here.
        EXPECT_NO_THROW(engine.loadScene(c.scene));
        EXPECT_THROW(engine.frame(), ContentError);
    }
}

} // namespace
