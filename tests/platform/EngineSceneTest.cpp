// Scene loads at the end of the frame, the objects that survive them, the run-long singleton pattern, and
// lookups by name and path through the index.
#include "EngineKit.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace voltikon;
using namespace voltikon::enginetest;
using Strings = std::vector<std::string>;

namespace {

// The first fixture starts each test in Home with one frame done, then follows scene loads through
// a shared event log and through pointers taken beforehand. A load asked for during a frame is
// carried out at the end of it; one asked for between frames waits for the next frame call and
// comes before that frame's hook. Tests therefore call frame between asking for a load and looking
// at its result. The second fixture loads a scene of nested and equally named objects and checks
// lookups by name and path, including after objects are created or destroyed.
struct EngineSceneTest : ::testing::Test {
    // Declared before the engine, so it is constructed first and destroyed after it.
    Log log;
    std::unique_ptr<Engine> engine = makeEngine();
    void SetUp() override {
        // The pointer is static, so a value left by an earlier test would otherwise still be there
        // when Home loads.
        TSingleton::instance = nullptr;
        engine->loadSceneImmediate("Home");
        engine->frame();
    }
    // Runs before the engine member is destroyed, so the pointer is not left aimed at a dead
    // behaviour.
    void TearDown() override { TSingleton::instance = nullptr; }
    // A missing event gets the log's size, which lies after every real position. An event that
    // should have come earlier but never happened therefore fails a less-than check.
    std::size_t index(const std::string& e) const {
        auto it = std::find(events().begin(), events().end(), e);
        return static_cast<std::size_t>(it - events().begin());
    }
    int liveSingletons() const {
        int n = 0;
        // Null entries and behaviours already marked destroyed are passed over, so a copy that has
        // given way is not counted even if it is still listed.
        for (Behaviour* b : engine->behaviours())
            if (b && !b->destroyed() && dynamic_cast<TSingleton*>(b)) ++n;
        return n;
    }
};

TEST_F(EngineSceneTest, LoadAskedForInAFrameCallHappensAtTheEndOfThatFrame) {
    auto& door = engine->requireComponent<TLog>("Door");
    // One past the count so far is the frame run below, so the request comes from inside that
    // frame.
    door.loadAtFrame = static_cast<int>(engine->frameCount()) + 1;
    events().clear();
    engine->setReverseOrder(true); // Door's frame call comes first, the others still run after it
    engine->frame();
    EXPECT_EQ(engine->activeSceneName(), "Away");
    // The position depends on the reversed order: Door runs first, so what it logs after asking
    // for the load is the second entry.
    EXPECT_EQ(events().at(1), "scene-after-load-call:Home") << "the call itself changes nothing yet";
    for (const char* o : {"update:Local", "update:Early"})
        EXPECT_LT(index(o), index("awake:Visitor")) << o;
    EXPECT_TRUE(eventsWith("start:Visitor").empty()) << "the new scene's first frame is the next one";
    events().clear();
    engine->frame();
    EXPECT_EQ(eventsWith("start:"), (Strings{"start:Visitor"}));
}

// Runners time loads apart from frames: a load is announced after the frame's own hooks, and ends with the
// new scene in place, whether it was asked for in a frame or between frames.
TEST_F(EngineSceneTest, LoadHooksBracketEachLoadAfterTheFrameHooks) {
    Strings seen;
    // The hooks refer to the local list, so no frame may run once the test body has ended.
    engine->addFrameHook([&](Engine& e) { seen.push_back("frame:" + e.activeSceneName()); });
    // Called twice for each load, before and after the swap, which is why the two entries carry
    // different scene names.
    engine->addLoadHook([&](Engine& e, bool finished) {
        seen.push_back(std::string(finished ? "loaded:" : "loading:") + e.activeSceneName());
    });
    engine->requireComponent<TLog>("Door").loadAtFrame = static_cast<int>(engine->frameCount()) + 1;
    engine->frame();
    EXPECT_EQ(seen, (Strings{"frame:Home", "loading:Home", "loaded:Away"}));
    seen.clear();
    engine->loadScene("Home");
    engine->frame();
    // The frame entry now comes last: the load asked for between frames is done first, and the
    // frame hook already sees Home.
    EXPECT_EQ(seen, (Strings{"loading:Away", "loaded:Home", "frame:Home"}));
}

// The driver keeps a field it found; once its object goes with a load, the next read finds the new one.
TEST_F(EngineSceneTest, DriverReadsTheFieldOfTheObjectThatIsThereNow) {
    Driver d(*engine);
    // The field serves as a marker here. Frame 41 is never reached, so Door does not ask for a
    // load of its own.
    engine->requireComponent<TLog>("Door").loadAtFrame = 41;
    EXPECT_EQ(std::get<int>(d.read("Door.TLog.loadAtFrame")), 41);
    engine->loadScene("Away");
    engine->frame();
    // Away has no Door, so the read must report an error and not return the 41 from the object
    // that is gone.
    EXPECT_THROW(d.read("Door.TLog.loadAtFrame"), ScenarioError);
    engine->loadScene("Home");
    engine->frame();
    engine->requireComponent<TLog>("Door").loadAtFrame = 77;
    EXPECT_EQ(std::get<int>(d.read("Door.TLog.loadAtFrame")), 77);
    EXPECT_TRUE(d.holds("Door.TLog.loadAtFrame == 77"));
}

TEST_F(EngineSceneTest, LoadReplacesTheSceneButKeepsSurvivorsWithTheirChildren) {
    GameObject* keeper = engine->find("Keeper");
    GameObject* part = engine->find("Keeper/Part");
    ASSERT_TRUE(keeper && part);
    // Taken before the load, so exactly one more update shows that the survivor was neither
    // skipped nor run twice in the frame that loads.
    const int before = TSingleton::instance->updates;
    engine->loadScene("Away");
    EXPECT_EQ(engine->activeSceneName(), "Home") << "between frames the load waits for the next frame";
    engine->frame();
    EXPECT_EQ(engine->activeSceneName(), "Away");
    for (const char* gone : {"Early", "Local", "Door"})
        EXPECT_EQ(engine->find(gone), nullptr) << gone;
    // Compares addresses: it has to be the same object, not a like one made from a file.
    EXPECT_EQ(engine->find("Keeper"), keeper);
    EXPECT_EQ(engine->find("Keeper/Part"), part);
    EXPECT_TRUE(keeper->survivesSceneLoad() && part->survivesSceneLoad());
    EXPECT_EQ(TSingleton::instance->updates, before + 1) << "a survivor keeps its frame calls";
    // The serial in the event tells which object Visitor's lookup found, here the Keeper that
    // survived.
    EXPECT_EQ(eventsWith("probe:Visitor"), (Strings{"probe:Visitor:" + std::to_string(keeper->serial())}));
}

TEST_F(EngineSceneTest, ReturningBringsAFreshCopyThatGivesWayAndEveryLookupFindsTheRunningOne) {
    GameObject* keeper = engine->find("Keeper");
    GameObject* part = engine->find("Keeper/Part");
    TSingleton* running = TSingleton::instance;
    engine->loadScene("Away");
    engine->frame();
    // Drops the events of the earlier loads. The single awake:Keeper expected below then belongs
    // to the new copy and also shows that the survivor was not awakened again.
    events().clear();
    engine->loadScene("Home");
    engine->frame();
    ASSERT_EQ(engine->activeSceneName(), "Home");
    EXPECT_EQ(eventsWith("awake:Keeper"), (Strings{"awake:Keeper"})) << "the copy was made and ran its awake";
    EXPECT_EQ(TSingleton::instance, running);
    EXPECT_EQ(liveSingletons(), 1);
    // Objects before and after the copy in the file both found the running one during the load.
    EXPECT_EQ(eventsWith("probe:Early"), (Strings{"probe:Early:" + std::to_string(part->serial())}));
    EXPECT_EQ(eventsWith("probe:Local"), (Strings{"probe:Local:" + std::to_string(keeper->serial())}));
    EXPECT_EQ(engine->find("Keeper"), keeper);
    EXPECT_EQ(engine->find("Keeper/Part"), part);
    EXPECT_EQ(engine->find("Part"), part);
    // The lookups are repeated after another frame, so they must hold beyond the frame that did
    // the load.
    engine->frame();
    EXPECT_EQ(engine->find("Keeper"), keeper);
    EXPECT_EQ(liveSingletons(), 1);
}

TEST_F(EngineSceneTest, SurvivalMarksTheWholeTree) {
    GameObject& local = engine->require("Local");
    GameObject& child = engine->createObject("Deep", &local);
    // Called on the child, yet the root Local has to survive too; otherwise the path Local/Deep
    // would no longer exist.
    child.dontDestroyOnLoad();
    engine->loadScene("Away");
    engine->frame();
    EXPECT_EQ(engine->find("Local"), &local);
    EXPECT_EQ(engine->find("Local/Deep"), &child);
}

TEST_F(EngineSceneTest, UnknownSceneIsAContentErrorNamingIt) {
    try {
        // The name is checked at the call itself, although a valid load would wait for the next
        // frame.
        engine->loadScene("Nowhere");
        FAIL() << "no error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Nowhere"), std::string::npos) << e.what();
    }
    // The refused request must leave nothing pending, so the next frame still ends in Home.
    engine->frame();
    EXPECT_EQ(engine->activeSceneName(), "Home");
}

// ---------------------------------------------------------------- lookups

struct EngineLookupTest : ::testing::Test {
    std::unique_ptr<Engine> engine = makeEngine();
    void SetUp() override { engine->loadSceneImmediate("Lookup"); }
    // Gives a full path or a marker text, so the table compares plain strings and a null result is
    // not dereferenced.
    std::string pathOf(const char* query) {
        GameObject* o = engine->find(query);
        return o ? o->path() : "(none)";
    }
};

TEST_F(EngineLookupTest, NamesAndPaths) {
    // A query without a leading slash can begin at any depth, but each further part must be a
    // direct child: a/c fails because b lies between. Parts match whole names, so Lamp does not
    // find Lamp Cap, and the dot in Sphere.001 is an ordinary character.
    struct Case {
        const char* query;
        const char* found;
    } cases[] = {
        {"a", "a"},
        {"a/b/c", "a/b/c"},
        {"b/c", "a/b/c"}, // a path may start at any object
        {"c", "a/b/c"},
        {"/a/b", "a/b"}, // a leading slash starts at the root
        {"/b", "(none)"},
        {"a/c", "(none)"},
        {"a/b/c/d", "(none)"},
        {"Main Camera", "Main Camera"},
        {"Sphere.001", "Rig/Sphere.001"},
        {"Rig/Sphere.001/Lamp Cap", "Rig/Sphere.001/Lamp Cap"},
        {"Sphere.001/Lamp Cap", "Rig/Sphere.001/Lamp Cap"},
        {"Lamp", "(none)"},
        {"Twin/Only2", "Twin/Only2"}, // the second object of that name has the child
        {"", "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathOf(c.query), c.found) << "find(\"" << c.query << "\")";
    GameObject& rig = engine->require("Rig");
    EXPECT_EQ(rig.childCount(), 1u);
    EXPECT_EQ(rig.child(0)->name(), "Sphere.001");
    // An index past the last child gives null, not an error.
    EXPECT_EQ(rig.child(1), nullptr);
    // The path starts below the object, so Rig itself is not part of it.
    EXPECT_EQ(rig.findChild("Sphere.001/Lamp Cap"), engine->find("Lamp Cap"));
}

TEST_F(EngineLookupTest, DestroyedObjectsLeaveTheIndexAtOnce) {
    GameObject* first = engine->find("Twin");
    ASSERT_EQ(first->child(0)->name(), "Only1") << "the first object of a name is found first";
    // From here on first is only compared as an address and no longer used as an object.
    engine->destroy(*first);
    GameObject* now = engine->find("Twin");
    // Has to be fatal, as the next lines follow the pointer.
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, first);
    EXPECT_EQ(now->child(0)->name(), "Only2");
    EXPECT_EQ(engine->find("Only1"), nullptr) << "children leave with their parent";

    // Takes c out along with b, so the full path, the bare name c and the bare name b all have to
    // stop matching before a frame has run.
    engine->destroy(engine->require("a/b"));
    EXPECT_EQ(engine->find("a/b/c"), nullptr);
    EXPECT_EQ(engine->find("c"), nullptr);
    EXPECT_EQ(engine->find("b"), nullptr);
    EXPECT_EQ(engine->require("a").childCount(), 0u);
    engine->frame();
    EXPECT_EQ(engine->find("b"), nullptr);
    EXPECT_EQ(engine->find("Twin"), now);
}

// The new object must be found by name and by path without a frame in between, with a space and a
// dot in its name.
TEST_F(EngineLookupTest, ObjectsMadeAtRunTimeAreFound) {
    GameObject& x = engine->createObject("Spark 2.0", &engine->require("a/b"));
    EXPECT_EQ(engine->find("Spark 2.0"), &x);
    EXPECT_EQ(engine->find("a/b/Spark 2.0"), &x);
}

TEST_F(EngineLookupTest, AFailedLookupNamesThePath) {
    try {
        engine->require("Rig/Sphere.002/Lamp Cap");
        // If require returned normally the catch block would be skipped, and without this line the
        // test would pass.
        FAIL() << "no error";
    } catch (const ContentError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("Rig/Sphere.002/Lamp Cap"), std::string::npos) << m;
        EXPECT_NE(m.find("Lookup"), std::string::npos) << m;
    }
    try {
        // The path is given relative to Rig, but the error has to contain the full one, so the
        // message alone tells where to look.
        engine->require("Rig").requireChild("Sphere.001/Bulb");
        FAIL() << "no error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Rig/Sphere.001/Bulb"), std::string::npos) << e.what();
    }
    try {
        // The object exists and only the component is missing, so the message must name both the
        // type and the path.
        engine->requireComponent<Camera>("Rig/Sphere.001");
        FAIL() << "no error";
    } catch (const ContentError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("Camera"), std::string::npos) << m;
        EXPECT_NE(m.find("Rig/Sphere.001"), std::string::npos) << m;
    }
}

} // namespace
