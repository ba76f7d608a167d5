// --dump-scene describes the scene as the engine built it: prefabs with their overrides, only what is shown,
// and a gadget put in a clip's end pose exactly as playing the clip to its end would leave it.
#include "DumpScene.h"
#include "voltikon/platform/Animation.h"
#include "voltikon/platform/Engine.h"
#include "voltikon/platform/Errors.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

using namespace voltikon;

namespace {

// S overrides the material of its prefab's Cap, so the dump can tell the two apart. Hidden has a
// mesh of its own, so only its inactive state can keep it out of the parts.
const nlohmann::json kPanel = nlohmann::json::parse(R"({
  "name": "CameraPivot",
  "children": [
    {"prefab": "Flap", "name": "S", "position": [1, 0, 2], "rotation": [0, 90, 0], "scale": 2,
     "overrides": {"Cap": {"components": {"MeshRenderer": {"materials": ["Materials/TestBlue"]}}}}},
    {"name": "Hidden", "active": false,
     "components": [{"type": "MeshRenderer", "parts": [{"shape": "box"}], "materials": ["Materials/TestRed"]}]}
  ]
})");

EngineConfig fixtures() {
    EngineConfig cfg;
    cfg.contentDir = std::filesystem::path(VOLTIKON_TESTS_DIR) / "fixtures/content";
    return cfg;
}

// Each instance owns a separate engine with the same panel, so a test can change one and compare
// it with another.
struct Built {
    Engine engine{fixtures()};
    Built() { engine.instantiateJson(kPanel, nullptr, "test"); }
    nlohmann::json dump() {
        std::ostringstream out;
        app::dumpScene(engine, out);
        // Parsing the text back makes comparisons go by value, not by formatting, and fails on
        // output that is not valid JSON.
        return nlohmann::json::parse(out.str());
    }
};

// One object can have several parts, so all with this path are returned in dump order. An unknown
// path gives an empty list, not an error.
std::vector<nlohmann::json> partsOf(const nlohmann::json& d, const std::string& path) {
    std::vector<nlohmann::json> out;
    for (const auto& p : d["parts"])
        if (p["path"] == path) out.push_back(p);
    return out;
}

} // namespace

TEST(DumpScene, PrefabsAsBuiltWithTheirOverridesAndOnlyWhatIsShown) {
    Built b;
    const auto d = b.dump();
    // Without this flag the test would pass on a dump that has no S, as the checks in the loop
    // would never run.
    bool found = false;
    for (const auto& g : d["gadgets"])
        if (g["name"] == "S") {
            found = true;
            EXPECT_EQ(g["prefab"], "Flap");
            EXPECT_EQ(g["path"], "CameraPivot/S");
            EXPECT_EQ(g["position"], nlohmann::json({1.0, 0.0, 2.0}));
            EXPECT_EQ(g["scale"], 2.0);
        }
    EXPECT_TRUE(found);
    const auto toggle = partsOf(d, "CameraPivot/S/Cap");
    // Stops here on an empty list, over which the loop below would check nothing.
    ASSERT_FALSE(toggle.empty());
    for (const auto& p : toggle) {
        EXPECT_EQ(p["material"], "Materials/TestBlue"); // the scene's override, not the prefab's red
        EXPECT_EQ(p["owner"], "S");
        EXPECT_EQ(p["prefab"], "Flap");
    }
    EXPECT_TRUE(partsOf(d, "CameraPivot/Hidden").empty());
}

TEST(DumpScene, AClipPoseIsWhereTheClipEnds) {
    Built posed, played;
    app::putInPose(posed.engine, nlohmann::json::parse(R"({"S": "TFlapOpen"})"));
    auto& anim = played.engine.require("S").requireComponent<Animation>();
    // Sampling at the clip's full length gives its end pose directly, with no frames to run.
    anim.sample("TFlapOpen", anim.clip("TFlapOpen")->length);
    const auto a = posed.dump(), b = played.dump();
    EXPECT_EQ(a, b);
    // And it is a pose: the toggle moved.
    EXPECT_NE(partsOf(a, "CameraPivot/S/Cap"), partsOf(Built().dump(), "CameraPivot/S/Cap"));
}

TEST(DumpScene, RotationsAndListsOfPoses) {
    Built listed, byHand;
    app::putInPose(listed.engine, nlohmann::json::parse(R"({"S": ["TFlapOpen", {"Cap": [10, 0, 0]}]})"));
    // The clip's end moves the cap up; the later entry's rotation wins over the clip's.
    byHand.engine.require("S/Cap").setLocalPosition(Vec3(0.0f, 0.2f, 0.0f));
    // The cap's raised position set above stays: the dumps can match only if the rotation entry
    // changes the angles and leaves the clip's movement alone.
    byHand.engine.require("S/Cap").setLocalEulerAngles(Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(listed.dump(), byHand.dump());
}

TEST(DumpScene, ABadPoseNamesWhatIsWrong) {
    struct Case {
        const char* pose;
        const char* says;
    };
    // Each pose breaks one rule, and the text beside it must appear in the error. Hidden does
    // exist, but it has no Cap for the clip to move.
    const Case cases[] = {
        {R"({"Nobody": "TFlapOpen"})", "no object 'Nobody'"},
        {R"({"S": {"Lid": [0, 0, 0]}})", "has no child 'Lid'"},
        {R"({"S": {"Cap": [0, 0]}})", "takes three angles"},
        {R"({"S": 3})", "takes a clip's name"},
        {R"({"Hidden": "TFlapOpen"})", "moves 'Cap'"},
        {R"(["S"])", "an object of gadget names"},
    };
    for (const auto& c : cases) {
        // A fresh scene for each case, so a pose that fails halfway cannot affect the next one.
        Built b;
        try {
            app::putInPose(b.engine, nlohmann::json::parse(c.pose));
            // Reached only when nothing was thrown. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << c.pose << " was taken";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.pose << ": " << e.what();
        }
    }
}
