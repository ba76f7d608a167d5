// What all chapter-one gadgets share: the effect volume taken once, and prefabs that a finger can use and
// that start in their rest pose.

#include "game/audio/SoundController.h"
#include "game/input/InputController.h"
#include "game/state/GameSaveLoadController.h"
#include "tests/game/gadgets/GadgetBench.h"

#include <algorithm>

namespace voltikon::game {
namespace {

using testing::GadgetBench;
using testing::placed;

struct Touchable {
    const char* prefab;
    const char* object; // below the instance "<prefab>_1": the object that carries the script and collider
    const char* script;
};

constexpr Touchable kTouchable[] = {
    {"Button01", "", "Button01Controller"}, {"BigRedButton", "", "BigRedButtonController"},
    {"Switch01", "", "Switch01Controller"}, {"Switch02", "", "Switch02Controller"},
    {"Knob01", "", "Knob01Controller"},     {"Lever01", "/Lever01/Handle", "Lever01Controller"},
};

std::string objectOf(const Touchable& t) {
    return std::string(t.prefab) + "_1" + t.object;
}

std::vector<nlohmann::json> allTouchable() {
    std::vector<nlohmann::json> v;
    for (const auto& t : kTouchable)
        v.push_back(placed(t.prefab, std::string(t.prefab) + "_1"));
    return v;
}

// Effect volume, form A (read from "SoundController") and form B (from the game state, on the lever's own
// source): taken once at initialisation, so a change during the level reaches only gadgets made later.
TEST(GadgetVolume, TakenOnceAtInitialisation) {
    GadgetBench bench{allTouchable()};
    auto& sound = bench.engine->requireComponent<SoundController>("SoundController");
    auto& state = bench.engine->requireComponent<GameSaveLoadController>("GameSaveLoadController");
    ASSERT_EQ(sound.sfxVolume, 0.7f);
    ASSERT_EQ(state.actualSfxVolume, 0.7f);
    auto volumeOf = [&](const Touchable& t, const std::string& instance) {
        return bench.read<float>(instance + t.object + "." + t.script + ".sfxVolume");
    };
    for (const auto& t : kTouchable)
        EXPECT_EQ(volumeOf(t, std::string(t.prefab) + "_1"), 0.7f) << t.prefab;
    EXPECT_EQ(bench.engine->requireComponent<AudioSource>("Lever01_1/Lever01/Handle").volume, 0.7f);

    sound.sfxVolume = 0.2f; // the settings slider; the sound player passes it on to the game state
    bench.frames(2);
    ASSERT_EQ(state.actualSfxVolume, 0.2f);
    for (const auto& t : kTouchable) {
        EXPECT_EQ(volumeOf(t, std::string(t.prefab) + "_1"), 0.7f) << t.prefab << " kept its volume";
        // A gadget of the next level load takes the new one.
        bench.engine->instantiateJson(placed(t.prefab, std::string(t.prefab) + "_2"), nullptr, "later");
        EXPECT_EQ(volumeOf(t, std::string(t.prefab) + "_2"), 0.2f) << t.prefab;
    }
    EXPECT_EQ(bench.engine->requireComponent<AudioSource>("Lever01_2/Lever01/Handle").volume, 0.2f);
}

// The on-screen rectangle of a collider box, in pixels.
Rect screenRect(const Engine& engine, const BoxCollider& box) {
    const Mat4 world = box.gameObject().worldMatrix();
    Vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner =
            box.center + 0.5f * box.size * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const Vec2 p(engine.mainCamera()->worldToScreenPoint(Vec3(world * Vec4(corner, 1.0f))));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect{lo, hi};
}

// A fingertip covers about 9 mm; on a 1080 x 1920 phone some 65 mm wide that is about 150 pixels.
TEST(GadgetPrefabs, CollidersAreBigEnoughForAFinger) {
    for (const auto& t : kTouchable) {
        SCOPED_TRACE(t.prefab);
        GadgetBench bench{{placed(t.prefab, std::string(t.prefab) + "_1")}};
        const auto& box = bench.engine->requireComponent<BoxCollider>(objectOf(t));
        const Rect r = screenRect(*bench.engine, box);
        EXPECT_GE(r.size().x, 150.0f);
        EXPECT_GE(r.size().y, 150.0f);
        // And a touch at its centre lands on the gadget's own object.
        bench.driver->down(0, objectOf(t));
        bench.frames(1);
        auto& input = bench.engine->requireComponent<InputController>("LevelController");
        EXPECT_EQ(input.GetPhase(&bench.engine->require(objectOf(t))), 1);
    }
}

// Every part of a gadget's object tree, with its local pose.
void collectPoses(const GameObject& o, std::vector<std::pair<std::string, Mat4>>& out) {
    out.emplace_back(o.path(), o.localMatrix());
    for (const GameObject* c : o.children())
        collectPoses(*c, out);
}

TEST(GadgetPrefabs, StartInTheirRestPoseWithNothingPlaying) {
    GadgetBench bench{allTouchable()};
    std::vector<std::pair<std::string, Mat4>> before;
    collectPoses(bench.engine->require("CameraPivot"), before);
    bench.wait(0.5f);
    for (const auto& t : kTouchable) {
        GameObject& o = bench.engine->require(objectOf(t));
        if (auto* anim = o.getComponent<Animation>()) {
            EXPECT_FALSE(anim->isPlaying()) << t.prefab;
        }
        EXPECT_FALSE(o.requireComponent<AudioSource>().isSounding()) << t.prefab;
    }
    EXPECT_EQ(bench.engine->mixer().activeVoices(), 0);
    std::vector<std::pair<std::string, Mat4>> after;
    collectPoses(bench.engine->require("CameraPivot"), after);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << after[i].first << " moved by itself";
}

// How long a press reads as pressed decides how close together two presses must land (level 0102).
TEST(GadgetPrefabs, PressClipIsShortEnoughForOneMouseAndLongEnoughForTwoFingers) {
    GadgetBench bench{{placed("Button01", "Button01_1")}};
    const AnimationClip* clip = bench.engine->requireComponent<Animation>("Button01_1").clip("Button01On");
    ASSERT_NE(clip, nullptr);
    EXPECT_GE(clip->length, 0.3f);
    EXPECT_LE(clip->length, 0.5f);
}

TEST(GadgetPrefabs, LampsStartDarkWithTheirLightOnTheFirstChild) {
    for (const char* lamp : {"Led01", "Led02", "Led03", "Led04"}) {
        SCOPED_TRACE(lamp);
        GadgetBench bench{{placed(lamp, std::string(lamp) + "_1")}};
        GameObject& o = bench.engine->require(std::string(lamp) + "_1");
        ASSERT_GE(o.childCount(), 1u);
        const Light* light = o.child(0)->getComponent<Light>();
        ASSERT_NE(light, nullptr);
        EXPECT_FALSE(light->enabled());
        const auto mats = o.requireComponent<MeshRenderer>().materials();
        ASSERT_GE(mats.size(), 2u);
        EXPECT_EQ(mats[1]->name, std::string(lamp) + "OffMaterial");
        // The state entry is drawn: some part of the model uses it.
        const auto& parts = o.requireComponent<MeshRenderer>().parts;
        EXPECT_TRUE(
            std::any_of(parts.begin(), parts.end(), [](const MeshPart& p) { return p.material == 1; }));
    }
}

} // namespace
} // namespace voltikon::game
