// Behaviour calls: initialisation once the whole scene exists, start-up before the first frame call, frame
// calls in file order (or reversed), removal, and the deferred initialisation of hidden objects.
#include "EngineKit.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace voltikon;
using namespace voltikon::enginetest;
using Strings = std::vector<std::string>;

namespace {

// The log is declared before the engine, so the list is emptied first and holds just this test's
// calls when SetUp loads the scene.
struct EngineLifecycleTest : ::testing::Test {
    Log log;
    std::unique_ptr<Engine> engine = makeEngine();
    void SetUp() override { engine->loadSceneImmediate("Lifecycle"); }
    TLog& logOn(const char* path) { return engine->requireComponent<TLog>(path); }
};

TEST_F(EngineLifecycleTest, AwakeRunsInFileOrderOnceTheWholeSceneExists) {
    // A parent comes before its children, and a whole branch before the next sibling. The hidden
    // object is absent because it has not been shown yet.
    EXPECT_EQ(eventsWith("awake:"), (Strings{"awake:A", "awake:B", "awake:B/B1", "awake:C"}));
    // Each probe looks up an object that comes later (or earlier) in the file: all exist already.
    auto probes = eventsWith("probe:");
    // Without this count, the loop below would pass when no probe ran at all.
    EXPECT_EQ(probes.size(), 3u);
    for (const auto& p : probes)
        EXPECT_EQ(p.find("missing"), std::string::npos) << p;
    EXPECT_TRUE(eventsWith("start:").empty());
}

TEST_F(EngineLifecycleTest, StartsRunInFileOrderBeforeTheFirstFrameCallInEitherOrder) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reverse" : "file order");
        // Loading again gives new behaviours whose start has not run, so both orders begin from
        // the same state.
        engine->loadSceneImmediate("Lifecycle");
        engine->setReverseOrder(reverse);
        events().clear();
        engine->frame();
        Strings updates{"update:A", "update:B", "update:B/B1", "update:C"};
        // The whole list is turned round, so B/B1 comes before its parent B. The starts below keep
        // file order in both cases.
        if (reverse) std::reverse(updates.begin(), updates.end());
        Strings expected{"start:A", "start:B", "start:B/B1", "start:C"};
        expected.insert(expected.end(), updates.begin(), updates.end());
        EXPECT_EQ(events(), expected);
        events().clear();
        engine->frame();
        EXPECT_EQ(events(), updates) << "start-up runs once";
    }
}

TEST_F(EngineLifecycleTest, HiddenObjectAwakesOnItsFirstShowingOnly) {
    engine->frame();
    GameObject& hidden = engine->require("Hidden");
    EXPECT_TRUE(eventsWith("awake:Hidden").empty());
    EXPECT_TRUE(eventsWith("update:Hidden").empty());

    events().clear();
    // The awake calls happen inside setActive, so they are in the list before any frame runs.
    hidden.setActive(true);
    EXPECT_EQ(events(), (Strings{"awake:Hidden", "awake:Hidden/Inner"}))
        << "awake at the showing, children too";
    events().clear();
    engine->frame();
    EXPECT_EQ(eventsWith("start:"), (Strings{"start:Hidden", "start:Hidden/Inner"}));
    EXPECT_EQ(eventsWith("update:Hidden").size(), 2u);

    hidden.setActive(false);
    events().clear();
    engine->frame();
    EXPECT_TRUE(eventsWith("update:Hidden").empty()) << "no frame calls while hidden";
    hidden.setActive(true);
    engine->frame();
    // The list was last cleared before the hidden frame, so this covers that frame, the second
    // showing and the frame after it.
    EXPECT_TRUE(eventsWith("awake:").empty()) << "awake runs once per behaviour";
    EXPECT_TRUE(eventsWith("start:").empty());
    EXPECT_EQ(eventsWith("update:Hidden").size(), 2u);
}

TEST_F(EngineLifecycleTest, DisabledBehaviourGetsNoFrameCallsButKeepsItsStart) {
    engine->frame();
    TLog& b = logOn("B");
    b.setEnabled(false);
    events().clear();
    engine->frame();
    // The prefix matches B and B/B1 alike, so the single entry must be compared in full. Disabling
    // a behaviour does not reach the children of its object.
    EXPECT_TRUE(eventsWith("update:B").size() == 1u && eventsWith("update:B")[0] == "update:B/B1");
    b.setEnabled(true);
    events().clear();
    engine->frame();
    EXPECT_TRUE(eventsWith("start:").empty());
    EXPECT_EQ(eventsWith("update:B").size(), 2u);
}

TEST_F(EngineLifecycleTest, RemoveSelfEndsCallsAtOnce) {
    engine->frame();
    // One frame has already run, so 2 means the very next one.
    logOn("B").removeAtFrame = 2;
    engine->frame();
    EXPECT_EQ(engine->require("B").getComponent<TLog>(), nullptr) << "gone from its object in the same frame";
    events().clear();
    engine->frame();
    engine->frame();
    // Only the behaviour was removed, not the object, so the child B/B1 still gets its calls in
    // both frames.
    EXPECT_EQ(eventsWith("update:"),
              (Strings{"update:A", "update:B/B1", "update:C", "update:A", "update:B/B1", "update:C"}));
}

TEST_F(EngineLifecycleTest, ObjectDestroyedInAFrameGetsNoLaterCallInThatFrame) {
    engine->frame();
    TLog& a = logOn("A");
    a.target = "B";
    // A comes before B in file order, so B is destroyed before its turn in the same frame.
    a.destroyAtFrame = 2;
    events().clear();
    engine->frame();
    EXPECT_EQ(eventsWith("update:"), (Strings{"update:A", "update:C"})) << "B and its child B1 are gone";
    EXPECT_EQ(engine->find("B"), nullptr);
    EXPECT_EQ(engine->find("B1"), nullptr);
}

TEST_F(EngineLifecycleTest, ComponentAddedAtRunTimeAwakensAtOnceAndStartsBeforeItsFirstFrameCall) {
    engine->frame();
    events().clear();
    engine->require("C/C1").addComponent<TLog>();
    EXPECT_EQ(events(), (Strings{"awake:C/C1"}));
    events().clear();
    engine->frame();
    EXPECT_EQ(eventsWith("start:"), (Strings{"start:C/C1"}));
    // C1 lies under C, the last object to log, so its call comes at the end although the component
    // was added late.
    EXPECT_EQ(eventsWith("update:").back(), "update:C/C1");
}

TEST_F(EngineLifecycleTest, ObjectCreatedAtRunTimeTakesPartLikeALoadedOne) {
    engine->frame();
    events().clear();
    GameObject& made = engine->createObject("Made", &engine->require("C"));
    // The logged path already contains C, so the object was attached to its parent before the
    // component awoke.
    made.addComponent<TLog>();
    made.addComponent<BoxCollider>();
    EXPECT_EQ(events(), (Strings{"awake:C/Made"}));
    engine->frame();
    EXPECT_EQ(eventsWith("start:"), (Strings{"start:C/Made"}));
    EXPECT_EQ(eventsWith("update:").back(), "update:C/Made");
    // Exactly one, so no other collider counts in this scene.
    EXPECT_EQ(engine->colliderCount(), 1u) << "its collider can be hit";
}

TEST_F(EngineLifecycleTest, PrefabInstanceAwakensOnceAllItsObjectsExist) {
    engine->frame();
    events().clear();
    GameObject& pair = engine->instantiate("Pair", &engine->require("A"));
    EXPECT_EQ(pair.path(), "A/Pair");
    EXPECT_EQ(eventsWith("awake:"), (Strings{"awake:A/Pair", "awake:A/Pair/Second"}));
    // The root's awake looks up its child, which comes after it in the prefab. The matching serial
    // proves it found this very child, not just something with the same name.
    EXPECT_EQ(eventsWith("probe:"), (Strings{"probe:A/Pair:" + std::to_string(pair.child(0)->serial())}));
}

} // namespace
