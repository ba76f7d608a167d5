// The chapter-two gallery as a whole: every gadget lies on screen below the HUD and every control is reached
// by a touch on it; the buttons and the knob with the lights they drive; and the end-of-level freeze of the
// touch-driven gadgets.

#include "tests/game/gadgets/Gallery02Run.h"

#include "voltikon/platform/Widgets.h"

#include <array>
#include <functional>

namespace voltikon::game {
namespace {

using testing::Gallery02Run;
using testing::RunOptions;
using testing::sameAngle;
namespace g = testing::gallery;

// ------------------------------------------------------------------------------------------------------------
// Layout.

struct Footprint {
    const char* path;
    Vec3 halfSize; // of the model around the object, in the panel's axes; controls use their collider instead
};

// The controls, by the object whose collider their touches must hit.
const char* const kControls[] = {"Pipe028_1/Handle", "Wheel02_1/Wheel", "Spring02_1/Handle",
                                 "Lever02_1/Handle", "Knob02_1",        "Button021_1",
                                 "Button022_1"};
// Each box stands on its object's position rather than being centred on it, so the y half size
// reaches from 0 up to twice its value.
const Footprint kIndicators[] = {
    {"Pipe02_1", {0.55f, 0.17f, 0.18f}},    {"Cog021_1", {0.45f, 0.1f, 0.45f}},
    {"Cog022_1", {0.35f, 0.1f, 0.35f}},     {"Cog023_1", {0.27f, 0.1f, 0.27f}},
    {"Counter02_1", {0.45f, 0.35f, 0.45f}}, {"Meter021_1", {0.5f, 0.09f, 0.4f}},
    {"Light021_1", {0.33f, 0.15f, 0.33f}},  {"Light022_1", {0.33f, 0.15f, 0.33f}},
};

// `size` holds full edge lengths, as a collider does, so callers with half sizes must double them.
// `m` carries the corners from the box's own axes to the world.
std::array<Vec3, 8> boxCorners(const Mat4& m, Vec3 center, Vec3 size) {
    std::array<Vec3, 8> out{};
    for (int i = 0; i < 8; ++i) {
        // The three low bits of `i` pick the side on x, y and z. For example i = 5 (binary 101)
        // gives +x, -y, +z, and 0 to 7 gives every corner once.
        const Vec3 local =
            center + Vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f) * size;
        out[std::size_t(i)] = Vec3(m * Vec4(local, 1.0f));
    }
    return out;
}

class Gallery02Layout : public ::testing::TestWithParam<int> {};

TEST_P(Gallery02Layout, EveryGadgetIsOnScreenBelowTheHudAndEveryControlIsTouchable) {
    const int height = GetParam();
    // The width stays 1080 for each height, and the right-hand limit in `onScreen` relies on that.
    Gallery02Run run(RunOptions{1080, height});
    Engine& engine = run.engine();
    Camera& camera = *engine.mainCamera();
    // Screen y grows upwards here, so the smallest y of the top bar is its lower edge and the
    // highest that a gadget may reach.
    const float hudBottom = widgetScreenRect(engine.require("inGameGUI/Canvas/Panel")).min.y;
    // Guards the limit itself: at height 1920 the bar must begin above 1536. A panel rectangle
    // reaching further down would make the later checks measure against the wrong edge.
    ASSERT_GT(hudBottom, float(height) * 0.8f);
    // Testing the corners is enough: a box in front of the camera projects to a convex shape,
    // which lies inside the screen rectangle when its eight corners do.
    auto onScreen = [&](const std::array<Vec3, 8>& corners, const std::string& what) {
        for (const Vec3& w : corners) {
            const Vec3 s = camera.worldToScreenPoint(w);
            EXPECT_GE(s.x, 0.0f) << what;
            EXPECT_LE(s.x, 1080.0f) << what;
            EXPECT_GE(s.y, 0.0f) << what;
            EXPECT_LE(s.y, hudBottom) << what << " reaches under the HUD's top bar";
        }
    };
    for (const char* path : kControls) {
        GameObject& o = engine.require(path);
        const auto& col = o.requireComponent<BoxCollider>();
        onScreen(boxCorners(o.worldMatrix(), col.center, col.size), path);
        // The ray goes through the point the driver computes for this path, so the check concerns
        // a touch aimed at the control and not merely some visible part of it.
        const Vec2 p = run.driver.screenPointOf(path);
        const auto hit = engine.raycast(camera.screenPointToRay(p));
        // This must be an ASSERT, because the next line dereferences the hit.
        ASSERT_TRUE(hit) << path;
        // Comparing addresses demands the very object that owns the collider; a hit on a parent or
        // on a neighbour in front of it fails.
        EXPECT_EQ(hit->object, &o) << path << ": a touch on it reaches " << hit->object->path();
    }
    for (const Footprint& f : kIndicators) {
        GameObject& o = engine.require(f.path);
        // The half sizes are in the panel's axes: undo the object's own turn (the cogs stand on end).
        Mat4 m = glm::translate(Mat4(1.0f), o.worldPosition());
        // Raising the centre by the y half size stands the box on the object: the counter's 0.35
        // spans y from 0 to 0.7 above its position.
        onScreen(boxCorners(m, Vec3(0.0f, f.halfSize.y, 0.0f), 2.0f * f.halfSize), f.path);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Gallery02Layout, ::testing::Values(1920, 2160),
                         [](const auto& info) { return "1080x" + std::to_string(info.param); });

// ------------------------------------------------------------------------------------------------------------
// Buttons, knob and lights.

struct ButtonLight {
    const char* button;
    const char* buttonClass;
    const char* light;
    const char* lightClass;
    const char* onMaterial;
    const char* offMaterial;
};

// Tests pick these rows by index, so the order matters: row 0 is the button that stays on, row 1
// the one that releases by itself.
const ButtonLight kButtonLights[] = {
    {"Button021_1", "Button021Controller", "Light021_1", "Light021Controller", "Light021OnMaterial",
     "Light021OffMaterial"},
    {"Button022_1", "Button022Controller", "Light022_1", "Light022Controller", "Light022OnMaterial",
     "Light022OffMaterial"},
};

// Looks up the material and the child "Light" afresh on each call, so one instance serves before
// and after a press. It keeps only references, so the run and the row must outlive it.
struct LightShows {
    const Gallery02Run& run;
    const ButtonLight& c;
    std::string material() const { return run.get<MeshRenderer>(c.light).sharedMaterials().at(0)->name; }
    bool lit() const {
        return run.engine().require(std::string(c.light) + "/Light").requireComponent<Light>().enabled();
    }
};

TEST(Gallery02Buttons, ThePushOnPushOffButtonTogglesItsLight) {
    Gallery02Run run;
    const ButtonLight& c = kButtonLights[0];
    LightShows light{run, c};
    auto& button = run.get<ToggleSwitch>(c.button);
    EXPECT_EQ(light.material(), c.offMaterial);
    EXPECT_FALSE(light.lit());
    run.driver.tap(c.button);
    run.frames(1);
    EXPECT_TRUE(button.phase);
    EXPECT_TRUE(run.get<Animation>(c.button).isPlaying("Button02_1_On"));
    EXPECT_EQ(run.played("button_02"), 1);
    EXPECT_EQ(light.material(), c.onMaterial);
    EXPECT_TRUE(light.lit());
    run.wait(1.0f);
    EXPECT_TRUE(button.phase) << "stays on";
    run.driver.tap(c.button);
    run.frames(1);
    EXPECT_FALSE(button.phase);
    EXPECT_TRUE(run.get<Animation>(c.button).isPlaying("Button02_1_Off"));
    EXPECT_EQ(run.played("button_02"), 2);
    EXPECT_EQ(light.material(), c.offMaterial);
    EXPECT_FALSE(light.lit());

    // A touch-down that then swipes down or left turns it straight back off, with a second clip and sound.
    run.land(0, c.button, Vec2(0.0f));
    // This landing is the third press, made while the button is off, so it turns the button on and
    // plays the third sound.
    run.frames(1); // the touch-down is seen in either frame order
    EXPECT_TRUE(button.phase);
    run.driver.move(0, Vec2(0.0f, -100.0f), 0.1f);
    run.frames(1);
    EXPECT_FALSE(button.phase);
    // Two taps, the landing and the swipe back make four sounds; three would mean that the swipe
    // changed the state silently.
    EXPECT_EQ(run.played("button_02"), 4);
    run.lift(0);
}

TEST(Gallery02Buttons, AWrittenStateIsShownOnceWithClipAndSound) {
    Gallery02Run run;
    auto& button = run.get<ToggleSwitch>(kButtonLights[0].button);
    // Writes the field directly, with no touch, to show that the clip and sound follow the state
    // and not the finger.
    button.phase = true;
    run.frames(1);
    EXPECT_TRUE(run.get<Animation>(kButtonLights[0].button).isPlaying("Button02_1_On"));
    EXPECT_EQ(run.played("button_02"), 1);
    button.phase = true;
    run.frames(10);
    EXPECT_EQ(run.played("button_02"), 1) << "the state already shown plays nothing";
}

TEST(Gallery02Buttons, TheMomentaryButtonLightsItsLightForAPressAndASecondPressExtendsIt) {
    Gallery02Run run;
    const ButtonLight& c = kButtonLights[1];
    LightShows light{run, c};
    auto& button = run.get<PushButton>(c.button);
    run.driver.tap(c.button); // 3 frames
    run.frames(1);
    EXPECT_TRUE(button.phase);
    EXPECT_EQ(run.played("button_04"), 1);
    EXPECT_EQ(light.material(), c.onMaterial);
    // Keeps the second press inside the first 0.3 s clip. Without a restart, less than 0.2 s would
    // remain after it, which the tolerance below rejects.
    run.wait(0.1f);
    run.driver.tap(c.button); // again while the 0.3 s clip plays
    EXPECT_EQ(run.played("button_04"), 2);
    // Taken when the tap is over, a few frames after the finger landed, so the measured time comes
    // out somewhat under 0.3 s. The tolerance of 0.06 leaves room for that.
    const float pressedAgain = run.now();
    // The one-second limit turns a button that never releases into a failed expectation instead of
    // an endless loop.
    while (button.phase && run.now() < pressedAgain + 1.0f)
        run.frames(1);
    EXPECT_NEAR(run.now() - pressedAgain, 0.3f, 0.06f) << "pressed until the restarted clip ends";
    run.frames(1);
    EXPECT_EQ(light.material(), c.offMaterial);
    EXPECT_FALSE(light.lit());
}

TEST(Gallery02Buttons, ALightShownAgainChangesNothing) {
    Gallery02Run run;
    auto& light = run.get<Lamp>("Light021_1");
    light.phase = true;
    run.frames(1);
    // Keeps the material itself and not its name, so swapping in another material of the same name
    // would also be noticed.
    const auto shown = run.get<MeshRenderer>("Light021_1").sharedMaterials().at(0);
    run.frames(1);
    light.phase = true;
    run.frames(2);
    EXPECT_EQ(run.get<MeshRenderer>("Light021_1").sharedMaterials().at(0), shown);
}

TEST(Gallery02Knob, TogglesWithClipAndSoundAtItsSourcesOwnVolumeAndLocksTheWheel) {
    Gallery02Run run;
    auto& knob = run.get<ToggleSwitch>(g::kKnob);
    auto& source = run.get<AudioSource>(g::kKnob);
    const float sceneVolume = source.volume;
    // If both volumes were equal, the final check could not tell a source that kept its own volume
    // from one given the effect volume.
    ASSERT_NE(sceneVolume, run.boot.state().actualSfxVolume) << "the test tells the two volumes apart";
    run.driver.tap(g::kKnob);
    run.frames(1);
    EXPECT_TRUE(knob.phase);
    EXPECT_TRUE(run.get<Animation>(g::kKnob).isPlaying("Knob02_On"));
    EXPECT_EQ(run.played("knob_02"), 1);
    EXPECT_TRUE(run.get<Wheel02Controller>(g::kWheel).stop);
    // A swipe left sets the first position again.
    run.land(0, g::kKnob, Vec2(0.0f));
    run.driver.move(0, Vec2(-120.0f, 0.0f), 0.1f);
    run.frames(1);
    EXPECT_FALSE(knob.phase) << "landing flipped it off, the swipe keeps it off";
    run.lift(0);
    // One more frame lets the wheel pick up the knob's new state before its `stop` is read.
    run.frames(1);
    EXPECT_FALSE(run.get<Wheel02Controller>(g::kWheel).stop);
    EXPECT_EQ(source.volume, sceneVolume);
}

// ------------------------------------------------------------------------------------------------------------
// Once the level is finished the touch-driven gadgets take no input and show no written values, and their
// continuous sounds fall silent.

struct FrozenControl {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::function<void(Gallery02Run&)> touch;
    // A float for every control, so that angles and on/off states go through the same comparison.
    std::function<float(Gallery02Run&)> value;
};

float asFloat(bool b) {
    return b ? 1.0f : 0.0f;
}

const FrozenControl kFrozen[] = {
    {"Valve", [](Gallery02Run& r) { r.turnAndLetGo(0, g::kValve, 90.0f, 0.3f); },
     [](Gallery02Run& r) { return r.get<Pipe028Controller>(g::kValve).phase; }},
    {"Wheel", [](Gallery02Run& r) { r.turnAndLetGo(0, g::kWheel, 90.0f, 0.3f); },
     [](Gallery02Run& r) { return r.get<Wheel02Controller>(g::kWheel).phase; }},
    {"Spring", [](Gallery02Run& r) { r.turnAndLetGo(0, g::kSpringHandle, 90.0f, 0.3f); },
     [](Gallery02Run& r) { return r.get<Spring02Controller>(g::kSpring).phase; }},
    {"Lever",
     [](Gallery02Run& r) {
         // Lands on the centre because the lever is pulled in a straight line; the turning
         // controls need the default 80 pixel offset to have a circle to follow.
         r.land(0, g::kLever, Vec2(0.0f));
         r.driver.move(0, Vec2(0.0f, 300.0f), 0.3f);
         r.lift(0);
     },
     [](Gallery02Run& r) { return r.get<Lever>(g::kLever).phase; }},
    {"PushOnPushOffButton", [](Gallery02Run& r) { r.driver.tap(g::kButton1); },
     [](Gallery02Run& r) { return asFloat(r.get<ToggleSwitch>(g::kButton1).phase); }},
    {"MomentaryButton", [](Gallery02Run& r) { r.driver.tap(g::kButton2); },
     [](Gallery02Run& r) { return asFloat(r.get<PushButton>(g::kButton2).phase); }},
    {"Knob", [](Gallery02Run& r) { r.driver.tap(g::kKnob); },
     [](Gallery02Run& r) { return asFloat(r.get<ToggleSwitch>(g::kKnob).phase); }},
};

class FinishedGallery : public ::testing::TestWithParam<FrozenControl> {};

TEST_P(FinishedGallery, TouchesDoNothing) {
    const FrozenControl& c = GetParam();
    Gallery02Run run;
    run.finish();
    // Gives the gadgets a frame with the flag set before the starting value is read and the touch
    // begins.
    run.frames(1);
    const float before = c.value(run);
    c.touch(run);
    run.frames(5);
    EXPECT_EQ(c.value(run), before);
    // Play counts cannot be negative, so a zero sum means that none of the three clips was played.
    EXPECT_EQ(run.played("button_02") + run.played("button_04") + run.played("knob_02"), 0);
}

INSTANTIATE_TEST_SUITE_P(Controls, FinishedGallery, ::testing::ValuesIn(kFrozen),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gallery02Finished, TurningPartsFadeOutOver0Point6SecondsAndShowNoWrittenValues) {
    for (const std::string& path : {g::kValve, g::kWheel}) {
        SCOPED_TRACE(path);
        Gallery02Run run;
        auto& source = run.get<AudioSource>(path);
        // The finger stays down through the finish and the fade, so the sound fades because of the
        // flag and not because the finger lifted.
        run.land(0, path);
        run.turn(0, 90.0f, 0.3f);
        ASSERT_TRUE(source.isPlaying());
        const float full = run.boot.state().actualSfxVolume;
        run.finish();
        run.wait(0.3f);
        EXPECT_TRUE(source.isPlaying());
        // Halfway through the 0.6 s fade half the volume is left: with a full volume of 0.7 that
        // is 0.35, give or take 0.035.
        EXPECT_NEAR(source.volume, full * 0.5f, full * 0.05f);
        // Brings the total to 0.65 s, just past the end of the fade.
        run.wait(0.35f);
        EXPECT_FALSE(source.isPlaying());
        run.lift(0);
        const std::string cls = path == g::kValve ? "Pipe028Controller" : "Wheel02Controller";
        const std::string rest = path + "." + cls + ".originalRotation";
        // Read after the finish and before the write, so it is the frozen angle, whatever the turn
        // had reached.
        const float shown = run.shownAngle(path, rest, Vec3(0, 0, 1));
        run.set(path + "." + cls + ".phase", "30");
        run.wait(0.5f);
        // Exact equality is intended: an orientation left untouched gives the same result from the
        // same calculation.
        EXPECT_EQ(run.shownAngle(path, rest, Vec3(0, 0, 1)), shown);
        EXPECT_FALSE(source.isPlaying());
    }
}

TEST(Gallery02Finished, TheSpringFallsSilentAndStopsUnwinding) {
    Gallery02Run run;
    // Letting go matters: the released spring unwinds with its sound running, and the finish has
    // to interrupt that.
    run.turnAndLetGo(0, g::kSpringHandle, 180.0f, 0.5f);
    auto& spring = run.get<Spring02Controller>(g::kSpring);
    ASSERT_TRUE(run.get<AudioSource>(g::kSpring).isPlaying());
    run.finish();
    run.frames(1);
    // Read one frame after the finish, so a last step taken in the frame that first sees the flag
    // does not count as unwinding.
    const float left = spring.phase;
    run.frames(30);
    EXPECT_EQ(spring.phase, left);
    EXPECT_FALSE(run.get<AudioSource>(g::kSpring).isPlaying());
}

} // namespace
} // namespace voltikon::game
