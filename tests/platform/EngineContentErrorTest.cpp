// Broken content fails the load with the file and the object path in the message; a failed lookup at run time
// names what was looked for.
#include "EngineKit.h"
#include <gtest/gtest.h>

using namespace voltikon;
using namespace voltikon::enginetest;

namespace {

// Loads the scene in a fresh engine, so one failed load cannot influence the next case. A load
// that unexpectedly succeeds returns a fixed text that matches none of the searches, and the
// caller's failure message then shows it.
std::string loadError(const char* scene) {
    auto engine = makeEngine();
    try {
        engine->loadSceneImmediate(scene);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(loaded without an error)";
}

TEST(EngineContentErrorTest, LoadFailuresNameTheFileTheObjectAndTheProblem) {
    // The file is listed apart from the scene because the two can differ: BrokenInPrefab loads a
    // scene, but the message has to name prefabs/Broken.json, where the fault lies.
    struct Case {
        const char* scene;
        const char* file;   // the file that holds the fault
        const char* object; // the object path
        const char* detail;
    } cases[] = {
        {"BadClass", "scenes/BadClass.json", "Holder/Inner", "NoSuchClass"},
        {"BadField", "scenes/BadField.json", "Holder/Inner", "colour"},
        {"BadValue", "scenes/BadValue.json", "Holder/Inner", "removeAtFrame"},
        {"BadBuiltinValue", "scenes/BadBuiltinValue.json", "Holder/Inner", "size"},
        {"BadShapeDetail", "scenes/BadShapeDetail.json", "Holder/Inner", "'ridges' must lie in 0 to 32"},
        {"BadShadowSpread", "scenes/BadShadowSpread.json", "Holder/Inner", "'spread' must be a number"},
        {"BadObjectKey", "scenes/BadObjectKey.json", "Holder/Inner", "postion"},
        {"MissingPrefab", "scenes/MissingPrefab.json", "Holder/Inner", "NoSuchPrefab"},
        {"MissingClip", "scenes/MissingClip.json", "Holder/Inner", "NoSuchClip"},
        {"MissingSound", "scenes/MissingSound.json", "Holder/Inner", "Test/nothing"},
        {"BrokenInPrefab", "prefabs/Broken.json", "Holder/Inner/Deep", "updates"},
        {"BadOverride", "scenes/BadOverride.json", "Holder/Inner/Second", "probe"},
    };
    for (const auto& c : cases) {
        const std::string m = loadError(c.scene);
        EXPECT_NE(m.find(c.file), std::string::npos) << c.scene << ": " << m;
        // The quotes are part of the search, so the whole path must match. Without them,
        // 'Holder/Inner' would also be found inside 'Holder/Inner/Deep' and a wrong object could
        // pass.
        EXPECT_NE(m.find(std::string("'") + c.object + "'"), std::string::npos) << c.scene << ": " << m;
        EXPECT_NE(m.find(c.detail), std::string::npos) << c.scene << ": " << m;
    }
}

TEST(EngineContentErrorTest, MalformedAndMissingFilesNameTheFile) {
    EXPECT_NE(loadError("NotJson").find("scenes/NotJson.json"), std::string::npos);
    auto engine = makeEngine();
    // A scene that does not exist is reported with the same exception type as one with broken
    // content.
    EXPECT_THROW(engine->loadSceneImmediate("NoSuchScene"), ContentError);
    try {
        engine->resources().audioClip("Sounds/none");
        // Reached only when nothing was thrown. Without it, a lookup that wrongly succeeds would
        // skip the catch block and pass.
        FAIL();
    } catch (const ContentError& e) {
        // The lookup name is placed under sounds/ and given the .json ending, so "Sounds/none"
        // leads to the doubled folder in the expected path.
        EXPECT_NE(std::string(e.what()).find("sounds/Sounds/none.json"), std::string::npos) << e.what();
    }
}

TEST(EngineContentErrorTest, AFailedLoadLeavesNoHalfBuiltObjectsBehind) {
    auto engine = makeEngine();
    // A good scene is loaded first, so the failure happens in an engine that already holds
    // objects.
    engine->loadSceneImmediate("Lookup");
    EXPECT_THROW(engine->loadSceneImmediate("BadField"), ContentError);
    // Holder is the root object of the broken scene. It is built before the fault in its child
    // Inner is met, so finding it would mean a partial scene was kept.
    EXPECT_EQ(engine->find("Holder"), nullptr);
    // The same engine is used again after the failed load, this time for a prefab. Its root and
    // the faulty child Deep must both be gone.
    EXPECT_THROW(engine->instantiate("Broken"), ContentError);
    EXPECT_EQ(engine->find("Broken"), nullptr);
    EXPECT_EQ(engine->find("Deep"), nullptr);
}

TEST(EngineContentErrorTest, RunTimeLookupsNameWhatIsMissing) {
    Log log;
    auto engine = makeEngine();
    engine->loadSceneImmediate("Anim");
    // Runs the callable and returns the message of its ContentError. Other exception types are not
    // caught and fail the test; if nothing is thrown, the fixed text makes the search fail.
    auto messageOf = [&](auto&& f) {
        try {
            f();
        } catch (const ContentError& e) {
            return std::string(e.what());
        }
        return std::string("(no error)");
    };
    // Player must exist and have an Animation, so the lookups below fail for the clip, the
    // AudioSource or the child Lid and not for the object itself.
    auto& anim = engine->requireComponent<Animation>("Player");
    EXPECT_NE(messageOf([&] { anim.play("NoSuchClip"); }).find("NoSuchClip"), std::string::npos);
    EXPECT_NE(messageOf([&] { engine->requireComponent<AudioSource>("Player"); }).find("AudioSource"),
              std::string::npos);
    EXPECT_NE(messageOf([&] { engine->require("Player/Lid"); }).find("Player/Lid"), std::string::npos);
    EXPECT_NE(messageOf([&] { engine->resources().material("Materials/Nothing"); }).find("Materials/Nothing"),
              std::string::npos);
    EXPECT_NE(messageOf([&] { engine->resources().picture("GUI/nothing"); }).find("GUI/nothing"),
              std::string::npos);
}

} // namespace
