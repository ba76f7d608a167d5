// The chapter-three gadgets, played by touches on the audio desk of the scene "Gallery03", where the gallery
// script wires the controls to the indicators.

#include "game/gadgets/buttons/Button0301Controller.h"
#include "game/gadgets/buttons/Button0303Controller.h"
#include "game/gadgets/buttons/Button0305Controller.h"
#include "game/gadgets/levers/EQ03Controller.h"
#include "game/gadgets/lamps/Headphones0301Controller.h"
#include "game/gadgets/knobs/Knob03Controller.h"
#include "game/gadgets/meters/VUMeter0301Controller.h"
#include "game/level/LevelFinished.h"
#include "game/state/BootHarness.h"
#include "voltikon/platform/Scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace voltikon::game {
namespace {

using testing::Boot;
using testing::TempDataDir;

// Default frame time, 60 frames per second. The tests also use it as the unit of their time
// tolerances.
constexpr float kDt = 1.0f / 60.0f;
// The fader sits two levels below its gadget's root, and this child carries the controller, the
// AudioSource and the position that the tests read.
const char* const kFader1 = "EQ0301_1/Track/Fader";
const char* const kFader2 = "EQ0302_1/Track/Fader";

// The gallery from its first frame, after a moment in the menu, at a given frame time.
struct Gallery {
    // Frame time and call order are set before the engine starts, so the menu frames already run
    // with them. At the default frame time the 30 menu frames are half a second; at 1/30 they are
    // a full second.
    explicit Gallery(float dt = kDt, bool reversed = false) : boot(dir), driver(*boot.engine) {
        engine().setFixedDeltaTime(dt);
        engine().setReverseOrder(reversed);
        boot.start();
        boot.frames(30);
        engine().loadScene("Gallery03");
        boot.frames(1); // the load happens at the end of this frame
        boot.frames(1); // the gallery's first frame holds the start-ups
    }
    // A const Gallery still hands out a mutable engine, so the const helpers below can return
    // references that the tests write through.
    Engine& engine() const { return *boot.engine; }
    template <class T> T& get(std::string_view path) const { return engine().requireComponent<T>(path); }
    // V has to be the exact type the field holds, bool for a switch's phase or float for an angle,
    // because std::get throws on a mismatch.
    template <class V> V read(const std::string& expr) const { return std::get<V>(driver.read(expr)); }
    float time() const { return engine().time(); }
    int played(const std::string& clip) const { return engine().mixer().playCount(clip); }
    bool clipPlaying(std::string_view path, std::string_view clip) const {
        return get<Animation>(path).isPlaying(clip);
    }
    // Runs frames until the condition holds; the frames it took, or -1 after `limit` frames.
    template <class F> int framesUntil(F&& condition, int limit = 600) {
        // The condition is tested after a frame has run, so the result is at least 1 on success
        // and the state before the call goes unseen. It is called once per frame until it holds,
        // which lets callers put per-frame expectations inside it.
        for (int n = 1; n <= limit; ++n) {
            boot.frames(1);
            if (condition()) return n;
        }
        // Negative, so that the callers' ASSERT_GT(..., 0) fails on a timeout.
        return -1;
    }
    void tap(std::string_view path) { driver.tap(path); }

    // The order of these three members matters: they are constructed in order of declaration, boot
    // needs dir, and driver needs the engine that boot owns. Destruction runs the other way round,
    // so the driver goes before the engine it refers to.
    TempDataDir dir;
    Boot boot;
    // Mutable because read() is const and yet goes through the driver.
    mutable Driver driver;
};

Vec4 colourOf(const Material& m, const char* prop) {
    return m.color(prop);
}

// Compares component by component with a small tolerance. The failures are non-fatal, so one call
// reports each component that differs.
void expectColour(const Vec4& actual, const Vec4& expected) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "component " << i;
}

// The lens is the second material slot of the button's "Cap" child. The tests fetch it anew after
// each change of state instead of keeping the reference, so they also see a material that has been
// swapped for another.
const Material& lens(Gallery& g, const std::string& button) {
    return *g.engine().require(button + "/Cap").requireComponent<MeshRenderer>().sharedMaterials()[1];
}

// ---------------------------------------------------------------- the desk

bool isGadget(const GameObject& o) {
    // Goes by the class name of the components, not by the name of the object. The suffix has 10
    // characters, and a class called just "Controller" does not count because the name must be
    // longer than that.
    for (const auto& c : o.components()) {
        const std::string& name = c->info().name;
        if (name.size() > 10 && name.compare(name.size() - 10, 10, "Controller") == 0) return true;
    }
    return false;
}

// Walks the tree depth first, the starting object included. An object enters the list once, even
// if it carries several matching components.
void collectGadgets(GameObject& o, std::vector<GameObject*>& out) {
    if (isGadget(o)) out.push_back(&o);
    for (GameObject* c : o.children())
        collectGadgets(*c, out);
}

TEST(Gallery03, EveryGadgetIsOnScreenBelowTheHudAndTouchable) {
    Gallery g;
    Engine& e = g.engine();
    Camera& camera = *e.mainCamera();
    // Screen y grows upwards here, so the lower edge of the HUD panel is the upper bound for the
    // gadgets.
    const float hudBottom = e.requireComponent<RectTransform>("inGameGUI/Canvas/Panel").screenRect().min.y;
    std::vector<GameObject*> gadgets;
    collectGadgets(e.require("CameraPivot"), gadgets);
    // 5 + 3 + 2 + 4 + 2 + 1 + 1 = 18. A wrong count does not end the test, so the gadgets that
    // were found are still checked.
    EXPECT_EQ(gadgets.size(), 18u)
        << "five buttons, three switches, two lamps, four knobs, two faders, meter, "
           "headphones";
    for (GameObject* o : gadgets) {
        SCOPED_TRACE(o->path());
        Vec3 center(0.0f), size(0.3f, 0.1f, 0.3f);
        if (auto* col = o->getComponent<BoxCollider>()) center = col->center, size = col->size;
        // The three low bits of i choose the sign on x, y and z, which gives the eight corners.
        // For i = 5 (binary 101) that is +x, -y, +z, or (0.15, -0.05, 0.15) with the default box.
        for (int i = 0; i < 8; ++i) {
            const Vec3 local =
                center + Vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f) * size;
            const Vec3 s = camera.worldToScreenPoint(Vec3(o->worldMatrix() * Vec4(local, 1.0f)));
            EXPECT_GT(s.x, 0.0f);
            EXPECT_LT(s.x, 1080.0f);
            EXPECT_GT(s.y, 0.0f);
            EXPECT_LT(s.y, hudBottom);
        }
        // What has no collider cannot be hit by a ray, so the touch check is left out for it. For
        // the rest, the ray through the point the driver would touch must meet the gadget itself
        // first, not a neighbour lying over it.
        if (o->getComponent<BoxCollider>()) {
            auto hit = e.raycast(camera.screenPointToRay(g.driver.screenPointOf(o->path())));
            // Fatal, because the next line dereferences the hit.
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->object, o) << "covered by " << hit->object->path();
        }
    }
}

// ---------------------------------------------------------------- push buttons

struct CallOrder : ::testing::TestWithParam<bool> {};
// The flag goes to Gallery as `reversed`, so these tests run under both update orders. A gadget
// may then see a touch in the same frame or one frame later, which is why they wait for a state
// with a limit of two frames instead of counting on an exact frame.
INSTANTIATE_TEST_SUITE_P(Gallery03, CallOrder, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "GadgetsFirst" : "InputFirst"; });

TEST_P(CallOrder, Button0301LightsItsLampOnlyAfterItsClip) {
    Gallery g(kDt, GetParam());
    auto& button = g.get<Button0301Controller>("Button0301_1");
    // The references stay in use across frames, so the light's state is read live at each check.
    Light& light = g.get<Light>("Button0301_1/Light");
    EXPECT_FALSE(light.enabled());
    expectColour(colourOf(lens(g, "Button0301_1"), "_Color"), {0.0f, 0.5f, 0.0f, 1.0f});

    g.driver.down(0, "Button0301_1");
    ASSERT_GT(g.framesUntil([&] { return button.phase; }, 2), 0);
    EXPECT_TRUE(g.clipPlaying("Button0301_1", "Button0301_On"));
    EXPECT_EQ(g.played("switch_on_off"), 1) << "the sound plays at the touch-down";
    // Taken while the finger is still down, as the clip starts with the press and not with the
    // lift.
    const float pressedAt = g.time();
    g.driver.up(0);
    // Dark for as long as the clip runs, lit in the first frame after it.
    const int frames = g.framesUntil([&] {
        // Checked in each frame of the wait: as long as the clip plays the light must be off, so a
        // lamp that lights too early fails here even though the wait itself would succeed.
        if (g.clipPlaying("Button0301_1", "Button0301_On")) {
            EXPECT_FALSE(light.enabled());
        }
        return light.enabled();
    });
    ASSERT_GT(frames, 0);
    // The clip lasts 0.3 s. The 2.5 frames of slack cover the frame in which the press is noticed
    // and the one in which the end of the clip is.
    EXPECT_NEAR(g.time() - pressedAt, 0.3f, 2.5f * kDt);
    expectColour(colourOf(lens(g, "Button0301_1"), "_Color"), {0.2f, 1.0f, 0.2f, 1.0f});
    expectColour(colourOf(lens(g, "Button0301_1"), "_EmissionColor"), {0.0f, 0.5f, 0.0f, 1.0f});
    EXPECT_TRUE(g.get<Headphones0301Controller>("Headphones0301_1").phase) << "the gallery's wiring";

    // Turning off shows at once.
    g.tap("Button0301_1");
    // No waiting after the tap: phase, light and lens must already have changed when the tap
    // returns, unlike on the way on.
    EXPECT_FALSE(button.phase);
    EXPECT_FALSE(light.enabled());
    EXPECT_TRUE(g.clipPlaying("Button0301_1", "Button0301_Off"));
    expectColour(colourOf(lens(g, "Button0301_1"), "_EmissionColor"), {0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(g.played("switch_on_off"), 2);
}

TEST(Gallery03, Button0301TurnedOffWhileItsOnClipRunsStaysDark) {
    Gallery g;
    auto& button = g.get<Button0301Controller>("Button0301_1");
    Light& light = g.get<Light>("Button0301_1/Light");
    g.tap("Button0301_1");
    ASSERT_TRUE(button.phase);
    // Three frames are 0.05 s, well inside the 0.3 s clip, so the second tap interrupts it. The
    // ASSERT below makes sure of that.
    g.driver.frames(3);
    ASSERT_TRUE(g.clipPlaying("Button0301_1", "Button0301_On"));
    g.tap("Button0301_1");
    EXPECT_FALSE(button.phase);
    EXPECT_TRUE(g.clipPlaying("Button0301_1", "Button0301_Off"));
    // One second outlasts the On clip's 0.3 s, so a lighting still pending from the first press
    // would have happened by now.
    g.driver.wait(1.0f);
    EXPECT_FALSE(light.enabled());
    EXPECT_FALSE(button.phase);
    expectColour(colourOf(lens(g, "Button0301_1"), "_Color"), {0.0f, 0.5f, 0.0f, 1.0f});
    EXPECT_EQ(g.played("switch_on_off"), 2);
}

// The gallery clears both momentary buttons' presses as it reads them (each press turns the knobs once).
struct MomentaryCase {
    const char* button;
    const char* sound;
    // True if clearing phase from outside also lets prevPhase fall back to false, so that a new
    // touch counts while the press clip is still running.
    bool rearmsWhenCleared;
};

class Momentary : public ::testing::TestWithParam<MomentaryCase> {};
// The first ten characters, such as "Button0302", drop the "_1", since GoogleTest advises against
// underscores in test names.
INSTANTIATE_TEST_SUITE_P(Gallery03, Momentary,
                         ::testing::Values(MomentaryCase{"Button0302_1", "button_97", true},
                                           MomentaryCase{"Button0304_1", "button_99", false}),
                         [](const auto& info) { return std::string(info.param.button).substr(0, 10); });

TEST_P(Momentary, ClearedPressReArmsOnlyTheButtonThatAllowsIt) {
    const MomentaryCase& c = GetParam();
    Gallery g;
    const std::string b = c.button;
    // By the time the tap returns the gallery has already reset phase, so the press can be proved
    // only by its sound and its clip, not by phase.
    g.tap(c.button);
    EXPECT_EQ(g.played(c.sound), 1);
    EXPECT_FALSE(g.read<bool>(b + "." + b.substr(0, 10) + "Controller.phase"))
        << "the gallery took the press";
    ASSERT_TRUE(g.clipPlaying(c.button, b.substr(0, 10) + "_press"));
    // This is where the two buttons differ: after the gallery has cleared phase, Button0302 has
    // prevPhase false again and Button0304 still has it true.
    EXPECT_EQ(g.read<bool>(b + "." + b.substr(0, 10) + "Controller.prevPhase"), !c.rearmsWhenCleared);

    // A second touch-down while the press clip still runs.
    g.driver.wait(0.1f);
    ASSERT_TRUE(g.clipPlaying(c.button, b.substr(0, 10) + "_press"));
    g.tap(c.button);
    EXPECT_EQ(g.played(c.sound), c.rearmsWhenCleared ? 2 : 1);
    // Each accepted press of Button0302_1 adds 100 to the target and not to the angle shown. After
    // about 0.1 s the knob has turned some 20 degrees, yet the second press makes the target 200
    // and not 120. The one accepted press of Button0304_1 leaves the target at 0.
    EXPECT_EQ(g.get<Knob03Controller>("Knob0301_1").phase, c.rearmsWhenCleared ? 200.0f : 0.0f);

    // Once the clip has ended, every button takes the next touch-down.
    g.driver.wait(0.6f);
    // The counts go up by one for both buttons: from 2 to 3 for the one that re-arms and from 1 to
    // 2 for the other.
    g.tap(c.button);
    EXPECT_EQ(g.played(c.sound), c.rearmsWhenCleared ? 3 : 2);
}

struct Button0303Case {
    const char* name;
    // If set, the test first taps Switch0301_1, which through the gallery's wiring clears the
    // button's `active`.
    bool madeInactive;
};

class Button0303 : public ::testing::TestWithParam<Button0303Case> {};
INSTANTIATE_TEST_SUITE_P(Gallery03, Button0303,
                         ::testing::Values(Button0303Case{"Active", false}, Button0303Case{"Inactive", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(Button0303, InactiveButtonSpringsBackWithoutTurningOn) {
    const Button0303Case& c = GetParam();
    Gallery g;
    auto& button = g.get<Button0303Controller>("Button0303_1");
    if (c.madeInactive) {
        g.tap("Switch0301_1");
        ASSERT_FALSE(g.read<bool>("Button0303_1.Button0303Controller.active"));
    }
    g.driver.down(0, "Button0303_1");
    g.driver.frames(2);
    g.driver.up(0);
    g.driver.frames(1);
    // Active or not, the press plays the same clip and the same sound. They differ in phase, which
    // an inactive button does not set.
    EXPECT_EQ(button.phase, !c.madeInactive);
    EXPECT_TRUE(g.clipPlaying("Button0303_1", "Button0303_On"));
    EXPECT_EQ(g.played("2state_switch_phase0"), 1);

    // "Button0303_On" is 0.25 s long; an inactive press comes back when it has ended.
    g.driver.wait(0.3f);
    // The frames run since the press and this wait add up to about 0.35 s, past the 0.25 s clip.
    // The inactive button has by then begun its Off clip and played the sound a second time, while
    // the active one stays down.
    EXPECT_EQ(button.phase, !c.madeInactive);
    EXPECT_EQ(g.clipPlaying("Button0303_1", "Button0303_Off"), c.madeInactive);
    EXPECT_EQ(g.played("2state_switch_phase0"), c.madeInactive ? 2 : 1);
    expectColour(colourOf(lens(g, "Button0303_1"), "_Color"),
                 c.madeInactive ? Vec4(0.0f, 0.1f, 0.0f, 1.0f) : Vec4(0.2f, 1.0f, 0.2f, 1.0f));
    // One more frame for the button's state to reach the lamp through the gallery script.
    g.driver.frames(1);
    EXPECT_EQ(g.get<Light>("Led0302_1/Light").enabled(), !c.madeInactive) << "the lamp it lights";
    // The count must stand still from here on: a return that fired again in later frames would
    // push it past 2.
    g.driver.wait(0.5f);
    EXPECT_EQ(g.played("2state_switch_phase0"), c.madeInactive ? 2 : 1) << "no further return";
}

TEST_P(CallOrder, Button0305HoldsUntilTheLiftEvenWhenTheFingerSlidesOff) {
    Gallery g(kDt, GetParam());
    auto& button = g.get<Button0305Controller>("Button0305_1");
    g.driver.down(0, "Button0305_1");
    // Waits for the press under either call order, while the finger stays down.
    ASSERT_GT(g.framesUntil([&] { return button.phase; }, 2), 0);
    EXPECT_EQ(g.played("button_98"), 1);
    // 300 pixels down: off the button.
    g.driver.move(0, Vec2(0.0f, -300.0f), 0.2f);
    // A full second with the finger resting outside the button. The press belongs to the finger
    // that began it, so leaving the area must not count as a lift.
    g.driver.wait(1.0f);
    EXPECT_TRUE(button.phase);
    EXPECT_TRUE(g.get<Light>("Led03022_1/Light").enabled());
    EXPECT_FALSE(g.clipPlaying("Button0305_1", "Button0305_off"));

    g.driver.up(0);
    ASSERT_GT(g.framesUntil([&] { return !button.phase; }, 2), 0);
    EXPECT_TRUE(g.clipPlaying("Button0305_1", "Button0305_off"));
    EXPECT_EQ(g.played("button_98"), 1) << "the lift is silent";
    // The lamp follows the button through the gallery script, so it is read one frame after the
    // button's own change.
    g.driver.frames(1);
    EXPECT_FALSE(g.get<Light>("Led03022_1/Light").enabled());
}

// ---------------------------------------------------------------- knobs

// A finger landed 80 pixels above a knob's centre and circled it, still down. One frame more, as the knobs
// may see the input controller's step of the frame before.
void turnKnob(Gallery& g, const std::string& knob, float degrees, float seconds = 0.5f) {
    // The finger must start away from the centre, as a circle needs a radius; 80 pixels above the
    // centre is the starting angle.
    g.driver.down(0, knob, Vec2(0.0f, 80.0f));
    // Lets the knob take hold of the finger before it moves, so that the whole circle counts as
    // turning.
    g.driver.frames(2);
    g.driver.circle(0, degrees, seconds);
    g.driver.frames(1);
}

// How far the finger turns and where the knob should end up. 45 lies within the limits; 120 and
// -150 are cut to 90 and -90.
struct LimitCase {
    float degrees;
    float expected;
};

class KnobLimits : public ::testing::TestWithParam<LimitCase> {};
INSTANTIATE_TEST_SUITE_P(Gallery03, KnobLimits,
                         ::testing::Values(LimitCase{45.0f, 45.0f}, LimitCase{120.0f, 90.0f},
                                           LimitCase{-150.0f, -90.0f}),
                         [](const auto& info) {
                             // A minus sign is not allowed in a test name, so -150 becomes
                             // "TurnMinus150".
                             return "Turn" + std::string(info.param.degrees < 0 ? "Minus" : "") +
                                    std::to_string(static_cast<int>(std::fabs(info.param.degrees)));
                         });

// Knob0303_1 is held between -90 and 90 degrees; the others turn freely.
TEST_P(KnobLimits, FingerTurnsAndTargetsStayWithinTheLimits) {
    const LimitCase& c = GetParam();
    Gallery g;
    auto& knob = g.get<Knob03Controller>("Knob0303_1");
    turnKnob(g, "Knob0303_1", c.degrees);
    EXPECT_TRUE(knob.inUse());
    EXPECT_NEAR(knob.phase, c.expected, 1.0f);
    g.driver.up(0);
    g.driver.frames(2);
    EXPECT_FALSE(knob.inUse());
    // prevPhase holds the angle shown and phase the target. After the lift they must agree, or the
    // knob would start turning by itself.
    EXPECT_NEAR(g.read<float>("Knob0303_1.Knob0303Controller.prevPhase"), c.expected, 1.0f);
    EXPECT_NEAR(knob.phase, c.expected, 1.0f) << "rests where the finger left it";

    // The yellow button asks for 100 degrees more; a target beyond the limit is pulled to it.
    g.tap("Button0302_1");
    // 100 degrees at 200 degrees per second take 0.5 s, so the knob has long come to rest.
    g.driver.wait(1.5f);
    // From 45 the target would be 145 and is pulled to 90; from 90 it stays at 90; from -90 it
    // becomes 10, which lies within the limits.
    EXPECT_NEAR(knob.phase, std::min(c.expected + 100.0f, 90.0f), 1.0f);
    // Exact equality is meant: the turn ends on the target itself, and the value in phase is the
    // limited one.
    EXPECT_EQ(g.read<float>("Knob0303_1.Knob0303Controller.prevPhase"), knob.phase);
}

TEST(Gallery03, KnobWithoutLimitsTurnsThroughSeveralTurns) {
    Gallery g;
    auto& knob = g.get<Knob03Controller>("Knob0301_1");
    // More than two full turns in one drag. The knob has to add up the finger's small movements,
    // since the finger's angle alone repeats after 360 degrees.
    turnKnob(g, "Knob0301_1", 800.0f, 2.0f);
    EXPECT_NEAR(knob.phase, 800.0f, 2.0f);
    g.driver.up(0);
    g.driver.frames(2);
    EXPECT_NEAR(knob.phase, 800.0f, 2.0f);
    g.driver.down(0, "Knob0301_1", Vec2(0.0f, 80.0f));
    g.driver.frames(2);
    g.driver.circle(0, -1000.0f, 2.0f);
    g.driver.frames(1);
    // The second drag goes on from the first: 800 - 1000 = -200. The tolerance is wider because
    // the errors of two drags add up.
    EXPECT_NEAR(knob.phase, -200.0f, 3.0f);
    g.driver.up(0);
}

// The pointer, at the top of the screen at angle 0, shows a clockwise quarter turn on the right.
class KnobBone : public ::testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(Gallery03, KnobBone,
                         ::testing::Values("Knob0301_1", "Knob0302_1", "Knob0303_1", "Knob0304_1"),
                         [](const auto& info) { return std::string(info.param).substr(0, 8); });

TEST_P(KnobBone, PointerFollowsAClockwiseTurn) {
    Gallery g;
    const std::string knob = GetParam();
    // For "Knob0301_1" this gives "Knob0301_1/Knob0301_armature/Bone.001/Pointer", so the check
    // goes through the bone that is really turned and not just the controller's number.
    const std::string pointer = knob + "/" + knob.substr(0, 8) + "_armature/Bone.001/Pointer";
    const Vec3 centre = g.engine().require(knob).worldPosition();
    // Taken relative to the knob's centre, so the four knobs can share the same limits. On this
    // desk -z points to the top of the screen and +x to the right.
    const Vec3 before = g.engine().require(pointer).worldPosition() - centre;
    EXPECT_NEAR(before.x, 0.0f, 1e-3f);
    EXPECT_LT(before.z, -0.15f) << "at the top of the screen";
    turnKnob(g, knob, 90.0f);
    const Vec3 after = g.engine().require(pointer).worldPosition() - centre;
    EXPECT_GT(after.x, 0.15f) << "on the right";
    EXPECT_NEAR(after.z, 0.0f, 0.02f);
    // An unchanged height shows that the bone turns about the vertical axis; a wrong axis would
    // tip the pointer into or out of the knob.
    EXPECT_NEAR(after.y, before.y, 1e-3f) << "still above the knob";
    g.driver.up(0);
}

// Button0302_1 sets a knob resting at 0 the target 100: at 200 degrees per second it arrives in half a
// second, whatever the frame rate, and realPhase follows the angle shown.
class KnobAutoTurn : public ::testing::TestWithParam<float> {};
INSTANTIATE_TEST_SUITE_P(Gallery03, KnobAutoTurn,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f), [](const auto& info) {
                             // Rounded, because 1 / (1/30) in float need not be exactly 30, and
                             // cutting it off could give 29.
                             return "Fps" + std::to_string(std::lround(1.0f / info.param));
                         });

TEST_P(KnobAutoTurn, HundredDegreesInAboutHalfASecond) {
    const float dt = GetParam();
    Gallery g(dt);
    auto& knob = g.get<Knob03Controller>("Knob0302_1");
    AudioSource& sound = g.get<AudioSource>("Knob0302_1");
    g.driver.down(0, "Button0302_1");
    // The finger stays down while the test looks for the frame in which the target changes, so
    // that the time measured starts there and not at the end of a tap. Three frames leave room for
    // the way from input to button to gallery script to knob.
    ASSERT_GT(g.framesUntil([&] { return knob.phase == 100.0f; }, 3), 0);
    const float startedAt = g.time();
    g.driver.up(0);
    float last = g.read<float>("Knob0302_1.Knob0302Controller.prevPhase");
    int steps = 0;
    const int frames = g.framesUntil([&] {
        const float shown = g.read<float>("Knob0302_1.Knob0302Controller.prevPhase");
        // Frames without movement are passed over, and so is the last step, which ends exactly on
        // 100 and may be shorter than the others.
        if (shown != last && shown != 100.0f) {
            // At 200 degrees per second a step is 6.67 degrees at 30 frames per second, 3.33 at 60
            // and 1.67 at 120.
            EXPECT_NEAR(shown - last, 200.0f * dt, 1e-3f) << "one step";
            EXPECT_TRUE(sound.isPlaying());
            ++steps;
        }
        EXPECT_EQ(knob.realPhase, shown);
        last = shown;
        return shown == 100.0f;
    });
    ASSERT_GT(frames, 0);
    EXPECT_NEAR(g.time() - startedAt, 0.5f, 3.0f * dt);
    // Guards against a turn that jumps to its end: at 60 frames per second about 30 steps are due
    // and at least some 27 must have been seen. The margin covers a step taken before counting
    // began and the uncounted last one.
    EXPECT_GE(steps, static_cast<int>(0.5f / dt) - 3);
    EXPECT_EQ(knob.realPhase, 100.0f);
    g.driver.frames(1);
    EXPECT_FALSE(sound.isPlaying()) << "silent at rest";
}

// A finger interrupting an automatic turn: Knob0302 forgets the last step's distance, the others keep it, and
// their next turn to a farther target snaps straight onto it.
struct InterruptCase {
    const char* knob;
    // Whether the finger's touch resets lastDiff to 1000 instead of leaving the distance of the
    // last automatic step in it.
    bool forgets;
};

class KnobInterrupted : public ::testing::TestWithParam<InterruptCase> {};
INSTANTIATE_TEST_SUITE_P(Gallery03, KnobInterrupted,
                         ::testing::Values(InterruptCase{"Knob0301_1", false},
                                           InterruptCase{"Knob0302_1", true},
                                           InterruptCase{"Knob0304_1", false}),
                         [](const auto& info) { return std::string(info.param.knob).substr(0, 8); });

TEST_P(KnobInterrupted, LastDiffDecidesTheNextTurn) {
    const InterruptCase& c = GetParam();
    const std::string k = c.knob;
    const std::string fields = k + "." + k.substr(0, 8) + "Controller.";
    Gallery g;
    auto& knob = g.get<Knob03Controller>(c.knob);
    g.tap("Button0302_1");
    // Half of the 0.5 s turn, so the knob is near 50 degrees. The bounds of 30 and 70 make sure
    // that it is really under way when the finger lands.
    g.driver.wait(0.25f);
    const float reached = g.read<float>(fields + "prevPhase");
    ASSERT_GT(reached, 30.0f);
    ASSERT_LT(reached, 70.0f);

    // The finger lands and lifts without turning: the knob stays where it had got to.
    g.driver.down(1, c.knob, Vec2(0.0f, 80.0f));
    g.driver.frames(3);
    g.driver.up(1);
    g.driver.frames(2);
    // The touch gives up the old target of 100: phase is brought back to the angle shown.
    EXPECT_EQ(knob.phase, g.read<float>(fields + "prevPhase"));
    const float rest = knob.phase;
    EXPECT_NEAR(rest, reached, 7.0f) << "at most a step or two further";
    if (c.forgets) {
        EXPECT_EQ(g.read<float>(fields + "lastDiff"), 1000.0f);
    } else {
        // With the knob resting at 50, for example, about 50 degrees were still to go. The
        // tolerance of 4 allows for one step of 3.33 degrees.
        EXPECT_NEAR(g.read<float>(fields + "lastDiff"), 100.0f - rest, 4.0f);
    }

    g.tap("Button0302_1"); // target: 100 degrees on from the rest
    // Fatal, since both outcomes below are measured against this target. Its distance of 100 is
    // greater than the one kept in lastDiff, about 50 in the example above.
    ASSERT_EQ(knob.phase, rest + 100.0f);
    const float shown = g.read<float>(fields + "prevPhase");
    if (c.forgets) {
        // In the few frames of the tap the knob has made no more than a step or so of 3.33
        // degrees.
        EXPECT_LT(shown, rest + 10.0f) << "turns step by step";
    } else {
        EXPECT_EQ(shown, rest + 100.0f) << "snaps onto the target";
    }
}

TEST(Gallery03, OnlyKnob0304ReportsTheFingerInRealPhase) {
    Gallery g;
    for (const char* k : {"Knob0301_1", "Knob0304_1"}) {
        SCOPED_TRACE(k);
        auto& knob = g.get<Knob03Controller>(k);
        turnKnob(g, k, 60.0f, 0.3f);
        EXPECT_NEAR(knob.phase, 60.0f, 1.0f);
        if (std::string(k) == "Knob0304_1") {
            // Knob0304 writes realPhase during a drag as well, so it equals phase to the last bit.
            EXPECT_EQ(knob.realPhase, knob.phase);
        } else {
            // No automatic turn has happened in this gallery yet, so realPhase is still at its
            // starting value of 0 although the finger has turned the knob by 60.
            EXPECT_EQ(knob.realPhase, 0.0f) << "the last automatic angle";
        }
        g.driver.up(0);
        g.driver.frames(2);
    }
}

TEST(Gallery03, FarTargetIsTurnedToNotSnappedOnto) {
    Gallery g;
    auto& knob = g.get<Knob03Controller>("Knob0302_1");
    // The distance of 1500 is greater than the 1000 that Knob0302 puts into lastDiff when it
    // forgets a step, and the knob must still turn step by step.
    knob.phase = 1500.0f; // as a level script would write it
    g.driver.frames(2);
    // Two frames allow about 6.7 degrees.
    EXPECT_LT(g.read<float>("Knob0302_1.Knob0302Controller.prevPhase"), 10.0f);
    // 1500 degrees at 200 per second take 7.5 s; the wait and the two frames before it add up to
    // slightly more.
    g.driver.wait(7.6f);
    EXPECT_EQ(g.read<float>("Knob0302_1.Knob0302Controller.prevPhase"), 1500.0f);
}

TEST(Gallery03, FinishedLevelSilencesEveryTurningKnobButKnob0303) {
    Gallery g;
    g.tap("Button0302_1");
    // A fifth of the 0.5 s turn, so the knobs are still moving and sounding when the level is
    // finished.
    g.driver.wait(0.1f);
    for (const char* k : {"Knob0301_1", "Knob0302_1", "Knob0303_1", "Knob0304_1"})
        ASSERT_TRUE(g.get<AudioSource>(k).isPlaying()) << k;
    g.get<LevelFinished>("LevelController").finished = true;
    g.driver.frames(1);
    for (const char* k : {"Knob0301_1", "Knob0302_1", "Knob0304_1"})
        EXPECT_FALSE(g.get<AudioSource>(k).isPlaying()) << k;
    EXPECT_TRUE(g.get<AudioSource>("Knob0303_1").isPlaying());
    const float frozen = g.read<float>("Knob0301_1.Knob0301Controller.prevPhase");
    // Long enough for the remaining turn to have been completed, so an unchanged angle proves that
    // the knob has stopped and not just gone quiet.
    g.driver.wait(0.5f);
    EXPECT_EQ(g.read<float>("Knob0301_1.Knob0301Controller.prevPhase"), frozen);
}

// ---------------------------------------------------------------- faders and meter

struct FaderCase {
    const char* fader;
    // Names the controller class of this fader in test names; the tests themselves reach both
    // faders through EQ03Controller.
    const char* cls;
    Vec3 travel; // local offset at the top
};

class Fader : public ::testing::TestWithParam<FaderCase> {};
// The two faders move along different local axes, the first along y and the second along z, hence
// a travel vector per case.
INSTANTIATE_TEST_SUITE_P(Gallery03, Fader,
                         ::testing::Values(FaderCase{kFader1, "EQ0301Controller", {0.0f, 0.0164f, 0.0f}},
                                           FaderCase{kFader2, "EQ0302Controller", {0.0f, 0.0f, 0.029f}}),
                         [](const auto& info) { return std::string(info.param.cls).substr(0, 6); });

// On a 1920-pixel screen the whole range is 422.4 pixels of finger travel.
TEST_P(Fader, DragOf211PixelsRaisesItFromTheMiddleToTheTop) {
    const FaderCase& c = GetParam();
    Gallery g;
    auto& fader = g.get<EQ03Controller>(c.fader);
    ASSERT_EQ(fader.phase, 0.5f);
    g.driver.down(0, c.fader);
    g.driver.frames(2);
    // 211.2 is half of 422.4, so the fader goes from 0.5 to 0.5 + 211.2 / 422.4 = 1.
    g.driver.move(0, Vec2(0.0f, 211.2f), 0.3f);
    g.driver.frames(1); // the fader may see the input controller's step of the frame before
    EXPECT_TRUE(fader.inuse);
    EXPECT_NEAR(fader.realPhase, 1.0f, 1e-4f);
    EXPECT_EQ(fader.phase, 0.5f) << "the drag's start until the lift";
    // The fader is already at the top, so these 100 pixels must have no effect. Here realPhase is
    // compared exactly, as the value comes from the clamp.
    g.driver.move(0, Vec2(0.0f, 100.0f), 0.1f);
    g.driver.frames(1);
    EXPECT_EQ(fader.realPhase, 1.0f) << "no further than the top";
    const Vec3 at = g.engine().require(c.fader).localPosition();
    EXPECT_NEAR(at.x, c.travel.x, 1e-6f);
    EXPECT_NEAR(at.y, c.travel.y, 1e-6f);
    EXPECT_NEAR(at.z, c.travel.z, 1e-6f);
    g.driver.up(0);
    g.driver.frames(2);
    EXPECT_FALSE(fader.inuse);
    // On the lift phase takes over the position reached. If it kept 0.5, the fader would slide
    // back to the middle.
    EXPECT_EQ(fader.phase, 1.0f);
    EXPECT_EQ(fader.realPhase, 1.0f);
}

TEST_P(Fader, LockedFaderIgnoresTheFinger) {
    const FaderCase& c = GetParam();
    Gallery g;
    auto& fader = g.get<EQ03Controller>(c.fader);
    // Through the gallery's wiring this switch locks the faders; the extra frame lets the lock
    // arrive.
    g.tap("Switch0303_1");
    g.driver.frames(1);
    ASSERT_TRUE(fader.canttouchthis);
    g.driver.down(0, c.fader);
    g.driver.frames(2);
    g.driver.move(0, Vec2(0.0f, 211.2f), 0.3f);
    EXPECT_FALSE(fader.inuse);
    EXPECT_EQ(fader.realPhase, 0.5f);
    // Nor does it slide to a target while the finger holds it.
    fader.phase = 0.0f;
    g.driver.wait(0.5f);
    EXPECT_EQ(fader.realPhase, 0.5f);
    g.driver.up(0);
    // From 0.5 to 0 at a speed of 0.8 takes 0.625 s, so one second is enough for the slide that
    // starts after the lift.
    g.driver.wait(1.0f);
    EXPECT_EQ(fader.realPhase, 0.0f) << "slides once the finger has gone";
}

TEST(Gallery03, FaderPlacedAtOnceMakesNoSound) {
    Gallery g;
    auto& fader = g.get<EQ03Controller>(kFader1);
    const int before = g.played("fader03_loop");
    fader.phase = 1.0f;
    // Set together with phase and before the next frame, so the fader takes the new target in one
    // jump instead of sliding to it.
    fader.instantChange = true;
    g.driver.frames(1);
    EXPECT_EQ(fader.realPhase, 1.0f);
    EXPECT_NEAR(g.engine().require(kFader1).localPosition().y, 0.0164f, 1e-6f);
    // The sound looks at the movement one frame late, so a loop set off by the jump would show up
    // only in these frames.
    g.driver.frames(5);
    EXPECT_EQ(g.played("fader03_loop"), before);
}

// A slide to the top from 0.5 at speed 0.8 takes about 0.63 s; the sliding sound then fades out, halving
// every 1/60 s of game time, at any frame rate.
class FaderFade : public ::testing::TestWithParam<float> {};
INSTANTIATE_TEST_SUITE_P(Gallery03, FaderFade, ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f),
                         [](const auto& info) {
                             return "Fps" + std::to_string(std::lround(1.0f / info.param));
                         });

TEST_P(FaderFade, SoundDiesWithinAFewHundredthsOfASecond) {
    const float dt = GetParam();
    Gallery g(dt);
    auto& fader = g.get<EQ03Controller>(kFader1);
    AudioSource& sound = g.get<AudioSource>(kFader1);
    // The loudness while sliding, a tenth of the controller's sfxVolume. It must be positive, as
    // the logarithm further down divides it by the silence threshold.
    const float full = g.read<float>(std::string(kFader1) + ".EQ0301Controller.sfxVolume") * 0.1f;
    ASSERT_GT(full, 0.0f);
    fader.phase = 1.0f;
    const float start = g.time();
    ASSERT_GT(g.framesUntil([&] { return fader.realPhase == 1.0f; }), 0);
    // The way of 0.5 at a speed of 0.8 takes 0.625 s.
    EXPECT_NEAR(g.time() - start, 0.625f, 2.0f * dt);
    // The sound notices the stop one frame later (it compares with the frame before).
    g.driver.frames(1);
    ASSERT_TRUE(sound.isPlaying());
    EXPECT_EQ(sound.volume, full);
    // Time zero of the fade: the last frame at full volume.
    const float stoppedMoving = g.time();
    const int frames = g.framesUntil([&] {
        if (sound.isPlaying()) {
            // One halving per 1/60 s: a frame at 30 per second leaves a quarter of the volume, at
            // 60 half and at 120 about 0.71. The tolerance is relative, so it stays equally strict
            // as the sound gets quieter.
            const float expected = full * std::exp2(-(g.time() - stoppedMoving) * 60.0f);
            EXPECT_NEAR(sound.volume, expected, expected * 0.01f)
                << "at " << g.time() - stoppedMoving << " s";
        }
        return !sound.isPlaying();
    });
    ASSERT_GT(frames, 0) << "the sound never stopped";
    // Stopped in the first frame whose volume is below 0.01, and not before.
    const float halvings = std::log2(full / EQ03Controller::kSilent);
    const float elapsed = g.time() - stoppedMoving;
    EXPECT_GT(elapsed * 60.0f, halvings);
    // One frame earlier the volume had not yet fallen below the threshold. Together with the line
    // above this pins the stop to a single frame at any of the frame rates.
    EXPECT_LE((elapsed - dt) * 60.0f, halvings + 1e-3f);
    EXPECT_LT(elapsed, 0.12f) << "within a few hundredths of a second";
}

TEST(Gallery03, VUMeterClampsOneAndAHalfToOne) {
    Gallery g;
    auto& meter = g.get<VUMeter0301Controller>("VUMeter0301_1");
    // Gives the needle time to settle before it is compared exactly. The gallery asks for 0.5 +
    // 0.5 - 0.5 = 0.5.
    g.driver.wait(0.6f);
    EXPECT_EQ(meter.realPhase, 0.5f) << "both faders in the middle";
    const auto needle = [&] {
        // The needle's direction is the bone's local -y turned into world space; straight up on
        // the screen is -z.
        return g.engine().require("VUMeter0301_1/VUMeter0301_armature/Bone.001/Needle").worldRotation() *
               Vec3(0.0f, -1.0f, 0.0f);
    };
    EXPECT_NEAR(needle().x, 0.0f, 1e-4f) << "straight up at 0.5";
    EXPECT_NEAR(needle().z, -1.0f, 1e-4f);
    // Both faders pushed to the top: the gallery asks the meter for 1 + 1 - 0.5.
    for (int f = 0; f < 2; ++f) {
        // One finger per fader, and both stay down. Until the lift each fader's phase is still
        // 0.5, so the drive of 1.5 below has to come from realPhase.
        g.driver.down(f, f == 0 ? kFader1 : kFader2);
        g.driver.frames(2);
        // 250 pixels are more than the 211.2 needed, so both faders end exactly at the top.
        g.driver.move(f, Vec2(0.0f, 250.0f), 0.2f);
    }
    g.driver.frames(2);
    EXPECT_EQ(g.read<float>("LevelController.Gallery03Controller.drive"), 1.5f);
    EXPECT_EQ(meter.phase, 1.0f) << "reads back clamped";
    // The meter's phase jumps to the clamped value at once, while realPhase, which the needle
    // follows, takes some frames to get there.
    ASSERT_GT(g.framesUntil([&] { return meter.realPhase == 1.0f; }, 60), 0);
    // 84 degrees over the range: 42 degrees right of straight up at the top.
    const float rad = glm::radians(42.0f);
    // At 42 degrees the direction is about (0.669, 0, -0.743).
    EXPECT_NEAR(needle().x, std::sin(rad), 1e-4f);
    EXPECT_NEAR(needle().z, -std::cos(rad), 1e-4f);
    EXPECT_NEAR(needle().y, 0.0f, 1e-4f);
    g.driver.wait(0.5f);
    EXPECT_EQ(meter.realPhase, 1.0f) << "stays at the top";
    g.driver.up(0);
    g.driver.up(1);
}

// ---------------------------------------------------------------- headphones

TEST(Gallery03, HeadphonesFlickerOnlyAtTheFirstSwitchOn) {
    Gallery g;
    auto& hp = g.get<Headphones0301Controller>("Headphones0301_1");
    Light& light = g.get<Light>("Headphones0301_1/led");
    // The lamp is the third material slot of the headphones.
    const Material& lamp = *g.get<MeshRenderer>("Headphones0301_1").sharedMaterials()[2];
    const Vec4 green(0.4274f, 0.8588f, 0.1764f, 1.0f);
    EXPECT_FALSE(g.engine().require("Headphones0301_1/led2").activeSelf());
    const float off = g.read<float>("Headphones0301_1.Headphones0301Controller.blinkPhase");
    // While off, blinkPhase scales the red colour: at 0.5 it would be (0.4195, 0.0608, 0.0608). It
    // changes over time, so it is read just before the comparison and in the same frame.
    expectColour(colourOf(lamp, "_Color"), Vec4(0.839f * off, 0.1215f * off, 0.1215f * off, 1.0f));

    // First switching on: half a second of full-swing flicker, then steady.
    g.tap("Button0301_1");
    ASSERT_TRUE(hp.phase);
    // The time at which the flicker began. It serves as the start of the half second and, at the
    // end of the test, as proof that no second flicker was started.
    const float on = g.read<float>("Headphones0301_1.Headphones0301Controller.blinkStart");
    ASSERT_GT(on, 0.0f);
    float lo = 1.0f, hi = 0.0f;
    // The small allowance keeps rounding in the summed frame times from adding one frame more, in
    // which the flicker would already be over.
    while (g.time() < on + 0.5f - 1e-4f) {
        const float b = g.read<float>("Headphones0301_1.Headphones0301Controller.blinkPhase");
        lo = std::min(lo, b);
        hi = std::max(hi, b);
        EXPECT_NEAR(light.intensity, b * 7.0f, 1e-4f);
        g.driver.frames(1);
    }
    // The lowest and highest values seen must come close to 0 and 1; a weak or frozen flicker
    // fails here.
    EXPECT_LT(lo, 0.1f);
    EXPECT_GT(hi, 0.9f);
    g.driver.frames(1);
    EXPECT_EQ(g.read<float>("Headphones0301_1.Headphones0301Controller.blinkPhase"), 1.0f);
    EXPECT_EQ(light.intensity, 7.0f);
    EXPECT_EQ(light.range, 9.0f);
    expectColour(light.color, green);
    expectColour(colourOf(lamp, "_Color"), green);
    EXPECT_TRUE(g.engine().require("Headphones0301_1/led2").activeSelf());

    // Off again: only the lamp's material and the light's strength pulse; the light stays green.
    g.driver.wait(0.5f);
    g.tap("Button0301_1");
    ASSERT_FALSE(hp.phase);
    g.driver.frames(1);
    const float b = g.read<float>("Headphones0301_1.Headphones0301Controller.blinkPhase");
    expectColour(colourOf(lamp, "_Color"), Vec4(0.839f * b, 0.1215f * b, 0.1215f * b, 1.0f));
    // Switched off, the light pulses with a strength of up to 5 and a range of 8, against 7 and 9
    // when on.
    EXPECT_NEAR(light.intensity, b * 5.0f, 1e-4f);
    EXPECT_EQ(light.range, 8.0f);
    expectColour(light.color, green);
    // "led2" is inactive until the first switching on and stays active afterwards, even when the
    // headphones are off.
    EXPECT_TRUE(g.engine().require("Headphones0301_1/led2").activeSelf());

    // On once more: green at once, no flicker.
    g.driver.wait(0.5f);
    g.tap("Button0301_1");
    ASSERT_TRUE(hp.phase);
    EXPECT_EQ(g.read<float>("Headphones0301_1.Headphones0301Controller.blinkStart"), on);
    // 40 frames are about 0.67 s, longer than the half second of the first flicker, so a repeated
    // one would be caught.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(g.read<float>("Headphones0301_1.Headphones0301Controller.blinkPhase"), 1.0f);
        g.driver.frames(1);
    }
}

// ---------------------------------------------------------------- switches and lamps

TEST(Gallery03, SwitchesFlipOnTouchDownsOnlyAndSilently) {
    Gallery g;
    for (const char* s : {"Switch0301_1", "Switch0302_1", "Switch0303_1"}) {
        SCOPED_TRACE(s);
        // The object name without "_1", as in "Switch0301", is the stem of both the controller
        // class and the clips.
        const std::string cls = std::string(s).substr(0, 10);
        const std::string phase = std::string(s) + "." + cls + "Controller.phase";
        g.driver.down(0, s);
        g.driver.frames(2);
        // The finger is still down, so the flip comes from the touch-down and not from the lift.
        EXPECT_TRUE(g.read<bool>(phase));
        EXPECT_TRUE(g.clipPlaying(s, cls + "_On"));
        EXPECT_FALSE(g.get<AudioSource>(s).isSounding()) << "silent";
        // A swipe back the other way after the touch-down changes nothing.
        g.driver.move(0, Vec2(0.0f, -150.0f), 0.2f);
        g.driver.up(0);
        g.driver.frames(2);
        EXPECT_TRUE(g.read<bool>(phase));
        g.tap(s);
        EXPECT_FALSE(g.read<bool>(phase));
        EXPECT_TRUE(g.clipPlaying(s, cls + "_Off"));
        // Writing the value shown plays nothing.
        g.driver.wait(0.3f);
        // The switch already shows false, so the write changes nothing and must start neither clip
        // nor sound.
        g.driver.set(phase, "false");
        g.driver.frames(1);
        EXPECT_FALSE(g.clipPlaying(s, cls + "_Off"));
        EXPECT_FALSE(g.clipPlaying(s, cls + "_On"));
        EXPECT_FALSE(g.get<AudioSource>(s).isSounding());
    }
}

struct LampCase {
    const char* lamp;
    const char* cls;
    const char* control; // lit by a tap on it
};

class Lamp : public ::testing::TestWithParam<LampCase> {};
// Eight characters are needed to keep the names apart: they give "Led0302C" and "Led03022", while
// seven would give "Led0302" twice, and GoogleTest requires unique names.
INSTANTIATE_TEST_SUITE_P(Gallery03, Lamp,
                         ::testing::Values(LampCase{"Led0302_1", "Led0302Controller", "Button0303_1"},
                                           LampCase{"Led03022_1", "Led03022Controller", "Switch0302_1"}),
                         [](const auto& info) { return std::string(info.param.cls).substr(0, 8); });

TEST_P(Lamp, StartsDarkAndChangesOnlyItsSecondMaterial) {
    const LampCase& c = GetParam();
    Gallery g;
    const std::string light = std::string(c.lamp) + "/Light";
    const std::string fields = std::string(c.lamp) + "." + c.cls + ".";
    EXPECT_FALSE(g.get<Light>(light).enabled()) << "enabled in the prefab, dark from the first frame";
    // A copy of the list, so it still holds the dark state after the lamp has changed its
    // materials.
    const auto before = g.get<MeshRenderer>(c.lamp).materials();
    EXPECT_EQ(before[1]->name, g.read<std::string>(fields + "matOff"));
    g.tap(c.control);
    g.driver.frames(1);
    ASSERT_TRUE(g.read<bool>(fields + "phase"));
    const auto lit = g.get<MeshRenderer>(c.lamp).materials();
    ASSERT_EQ(lit.size(), before.size());
    // The first slot must hold the very same material as before. Lighting swaps the second slot,
    // and the names of the two materials come from the controller's own fields.
    EXPECT_EQ(lit[0], before[0]);
    EXPECT_EQ(lit[1]->name, g.read<std::string>(fields + "matOn"));
    EXPECT_TRUE(g.get<Light>(light).enabled());
    // A second tap on the same control puts the lamp out again, for the push button as well as for
    // the switch, as both hold their state.
    g.tap(c.control);
    g.driver.frames(1);
    EXPECT_EQ(g.get<MeshRenderer>(c.lamp).materials()[1]->name, g.read<std::string>(fields + "matOff"));
    EXPECT_FALSE(g.get<Light>(light).enabled());
}

} // namespace
} // namespace voltikon::game
