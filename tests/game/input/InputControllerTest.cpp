// Touch tracking, gadget hit-testing and the camera orbit, driven by real fingers at screen points through
// the engine on a small panel: a camera above it looking down, a pivot with two box-collider gadgets and one
// object without a collider. Every suite runs in both frame-call orders.

#include "game/input/AllocationCounter.h"
#include "game/input/InputController.h"
#include "voltikon/platform/Engine.h"
#include "voltikon/platform/Scenario.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace voltikon::game {

// A gadget stand-in: asks the controller about its target every frame, as gadgets do, and keeps the answers.
class InputProbe : public Behaviour {
  public:
    // Looked up once, in start(), so a new name has to be written before the first frame runs;
    // Rig's constructor does that.
    std::string target = "Knob";
    // The four lists grow together, one entry per update, so the same index in each of them means
    // the same frame. The landing-step test relies on this.
    std::vector<int> phases;
    std::vector<float> swipes, instants, angles;

    void start() override {
        input_ = &engine().requireComponent<InputController>("LevelController");
        object_ = &engine().require(target);
        // Room is taken here because the allocation test counts what happens inside whole engine
        // frames, and this probe's update is part of them. A list that grew there would be charged
        // to the frame. That test runs 64 frames, far below 4096.
        phases.reserve(4096);
        swipes.reserve(4096);
        instants.reserve(4096);
        angles.reserve(4096);
    }
    // Whether this runs before or after the controller's own update depends on the frame order.
    // Asked before it, the probe gets the answers of the previous controller step, so a change
    // shows up one entry later.
    void update() override {
        phases.push_back(input_->GetPhase(object_));
        swipes.push_back(input_->GetSwipeDelta(object_));
        instants.push_back(input_->GetInstantSwipeDelta(object_));
        angles.push_back(input_->GetAnglePhase(object_));
    }

  private:
    InputController* input_ = nullptr;
    GameObject* object_ = nullptr;
};

VOLTIKON_CLASS(InputProbe) {
    c.field("target", &InputProbe::target);
}

namespace {

// Camera 10 units above the panel looking straight down: screen right is world +X, screen up is world -Z,
// about 166 pixels per unit on the 1080 x 1920 screen. The lower part of the screen shows nothing.
const char* kScene = R"([
  {"name": "Main Camera", "position": [0, 10, 0], "rotation": [-90, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "CameraPivot", "children": [
    {"name": "Knob", "components": [{"type": "BoxCollider", "size": [1, 0.2, 1]}]},
    {"name": "Button", "position": [2, 0, 0], "components": [{"type": "BoxCollider", "size": [0.6, 0.2, 0.6]}]},
    {"name": "Lamp", "position": [0, 0, -3]}
  ]},
  {"name": "LevelController", "components": [{"type": "InputController"}]},
  {"name": "Probe", "components": [{"type": "InputProbe"}]}
])";

// Screen points over nothing.
const Vec2 kEmptyRight{1040.0f, 200.0f};
// A drag of 1000 pixels to the left takes a finger from kEmptyRight to exactly this point, and
// back again, so the long orbit drags stay on the screen.
const Vec2 kEmptyLeft{40.0f, 200.0f};
const Vec2 kEmptyTop{540.0f, 1850.0f};
const Vec2 kEmptyBottom{540.0f, 60.0f};

constexpr float kH = 1920.0f;
// Two percent of the screen height. The tables test its two sides with 38 and 39 pixels. Three
// dead zones, 115.2 pixels, are what a drag has to pass before it locks an axis: 100 stays free,
// 120 locks.
constexpr float kS = 1920.0f * 0.02f; // dead zone, 38.4 pixels

// Degrees of orbit for a drag of some pixels: 120 per screen height.
float orbitDegrees(float pixels) {
    // The factor 2 is the controller's rotationMultiplier, which the scenario test reads back. 39
    // pixels give 2.4375 degrees and 1000 give 62.5. Callers add the sign: negative for a drag to
    // the left, positive for right and down.
    return pixels / kH * 60.0f * 2.0f;
}

std::string orderName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "ReverseOrder" : "FileOrder";
}

// The pixel numbers in the tables hold for this screen size alone; another height changes the dead
// zone, the orbit angles and the pixels per unit.
EngineConfig config() {
    EngineConfig cfg;
    cfg.screenWidth = 1080;
    cfg.screenHeight = 1920;
    return cfg;
}

// One fresh scene; the probe asks about `probeTarget`.
struct Rig {
    // Builds the scene but runs no frame, so a test can still write fields such as camRotXMax and
    // have them in place when the start-up calls run. Tests therefore call startUp() themselves
    // before the first finger goes down.
    explicit Rig(bool reverseOrder, const char* probeTarget = "Knob") : engine(config()), drive(engine) {
        for (const auto& desc : nlohmann::json::parse(kScene))
            engine.instantiateJson(desc, nullptr, "input test");
        engine.setReverseOrder(reverseOrder);
        ic = &engine.requireComponent<InputController>("LevelController");
        probe = &engine.requireComponent<InputProbe>("Probe");
        probe->target = probeTarget;
        pivot = &engine.require("CameraPivot");
        knob = &engine.require("Knob");
        button = &engine.require("Button");
        lamp = &engine.require("Lamp");
    }

    // The first frame runs the start-up calls; fingers go down after it.
    void startUp() { drive.frames(1); }
    void frames(int n) { drive.frames(n); }
    // Lands on whole pixels, so that whole-pixel moves give exact deltas.
    void land(int finger, const char* object, Vec2 offset = Vec2(0.0f)) {
        // The offset is added after rounding, so it must itself be in whole pixels. One frame is
        // run, so on return the controller has seen the landing and the touch is in phase 1.
        drive.down(finger, glm::round(drive.screenPointOf(object)) + offset);
        drive.frames(1);
    }
    // For touches on the background: the point is taken as given, with no rounding.
    void land(int finger, Vec2 pixel) {
        drive.down(finger, pixel);
        drive.frames(1);
    }
    // The frame after the release is what makes the controller end the touch, commit an orbit and
    // drop an axis lock, so checks on those can follow directly.
    void lift(int finger) {
        drive.up(finger);
        drive.frames(1);
    }
    // Projects the object's origin through the main camera, which also works for the lamp, an
    // object without a collider.
    Vec2 screenOf(const GameObject& o) const {
        return Vec2(engine.mainCamera()->worldToScreenPoint(o.worldPosition()));
    }

    // The probe's answers with repeats folded and the frames before the first touch dropped.
    std::vector<int> phaseChanges() const {
        // Recorded phases 0 0 1 2 2 2 0 0 come out as 1, 2, 0. Leading zeros are skipped while the
        // result is empty; later ones are kept, because they mark the end of a touch.
        std::vector<int> out;
        for (int p : probe->phases)
            if (out.empty() ? p != 0 : p != out.back()) out.push_back(p);
        return out;
    }
    // Complements phaseChanges(), which folds repeats and so would hide a landing reported in two
    // frames running.
    int framesWithPhase(int phase) const {
        return int(std::count(probe->phases.begin(), probe->phases.end(), phase));
    }

    // The pivot's world rotation against one composed by hand: about world Z first, then about world X.
    void expectPivot(float xDeg, float zDeg) const {
        // In a quaternion product the right factor acts first, hence Z on the right. The rotated
        // axes are compared rather than the quaternions, since q and -q are the same rotation but
        // differ in every component.
        const Quat byHand = angleAxis(xDeg, {1, 0, 0}) * angleAxis(zDeg, {0, 0, 1});
        const Quat q = pivot->worldRotation();
        for (Vec3 v : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}) {
            const Vec3 got = q * v, want = byHand * v;
            EXPECT_NEAR(got.x, want.x, 1e-4f) << "pivot x " << xDeg << " z " << zDeg;
            EXPECT_NEAR(got.y, want.y, 1e-4f) << "pivot x " << xDeg << " z " << zDeg;
            EXPECT_NEAR(got.z, want.z, 1e-4f) << "pivot x " << xDeg << " z " << zDeg;
        }
    }
    // The committed angles are stored by drag direction: x holds the tilt about world X, while y
    // holds the turn about world Z. The third component stays 0.
    void expectCommitted(float xDeg, float zDeg) const {
        EXPECT_NEAR(ic->actualCameraRotation.x, xDeg, 1e-3f);
        EXPECT_NEAR(ic->actualCameraRotation.y, zDeg, 1e-3f);
        EXPECT_EQ(ic->actualCameraRotation.z, 0.0f);
    }

    // Must stay declared before drive: members are initialised in declaration order, and drive is
    // built from the engine. The pointers below refer to objects living in this engine and are
    // good for as long as the Rig is.
    Engine engine;
    Driver drive;
    InputController* ic = nullptr;
    InputProbe* probe = nullptr;
    GameObject* pivot = nullptr;
    GameObject* knob = nullptr;
    GameObject* button = nullptr;
    GameObject* lamp = nullptr;
};

class InputControllerTest : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(BothOrders, InputControllerTest, ::testing::Bool(), orderName);

// ---------------------------------------------------------------- contact phases

TEST_P(InputControllerTest, ContactPhaseSequences) {
    struct Case {
        const char* name;
        const char* target; // what the probe asks about
        std::function<void(Rig&)> play;
        std::vector<int> changes;
        int framesAtOne; // a gadget asking every frame sees 1 exactly this often
    };
    const std::vector<Case> cases = {
        {"tap lifted two frames after landing", "Knob", [](Rig& r) { r.drive.tap("Knob"); }, {1, 2, 0}, 1},
        {"held while sliding off the object",
         "Knob",
         [](Rig& r) {
             // The knob reaches about 83 pixels from its centre, so the finger leaves it early in
             // this 600 pixel slide. The phase still stays at 2 until the lift, because a touch
             // belongs to the object it landed on.
             r.land(0, "Knob");
             r.drive.move(0, {600, 0}, 0.5f);
             r.frames(5);
             r.lift(0);
         },
         {1, 2, 0},
         1},
        {"cancelled like ended",
         "Knob",
         [](Rig& r) {
             // There is no driver call for a cancel in this helper, so it goes straight into the
             // input feed, and the next frame lets the controller act on it.
             r.land(4, "Knob");
             r.frames(2);
             r.engine.inputFeed().fingerCancel(4);
             r.frames(1);
         },
         {1, 2, 0},
         1},
        {"down and up before any frame",
         "Knob",
         [](Rig& r) {
             // A touch that is over before the controller's first look at it is still reported as
             // landed for one frame, then goes straight from 1 to 0 with no held phase between.
             r.drive.down(0, "Knob");
             r.drive.up(0);
             r.frames(2);
         },
         {1, 0},
         1},
        {"two taps",
         "Knob",
         [](Rig& r) {
             r.drive.tap("Knob");
             r.frames(2);
             r.drive.tap("Knob");
         },
         {1, 2, 0, 1, 2, 0},
         2},
        {"the last slot",
         "Knob",
         [](Rig& r) {
             // Slots run from 0 to maxTaps - 1, so with maxTaps at 8 finger 7 is the highest one
             // tracked.
             r.land(7, "Knob");
             r.frames(1);
             r.lift(7);
         },
         {1, 2, 0},
         1},
        {"another object tapped", "Button", [](Rig& r) { r.drive.tap("Knob"); }, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r(GetParam(), c.target);
        r.startUp();
        c.play(r);
        // Leaves time for the final 0 to reach the probe even when it asks before the controller
        // updates.
        r.frames(2);
        EXPECT_EQ(r.phaseChanges(), c.changes);
        EXPECT_EQ(r.framesWithPhase(1), c.framesAtOne);
    }
}

// ---------------------------------------------------------------- swipe deltas

TEST_P(InputControllerTest, DeadZoneAndDelayOnTallScreen) {
    struct Case {
        const char* name;
        Vec2 drift;     // finger movement in pixels
        float delta;    // along the dominant axis: touch-down minus current position
        bool immediate; // outside the dead zone, so no waiting for the delay
    };
    // The larger axis wins: 6 left and 8 up gives 0 - 8 = -8 from the vertical. On a tie the
    // vertical wins too: for 10 left and 10 up the horizontal would give +10, but -10 is expected.
    const Case cases[] = {
        {"10 right", {10, 0}, -10, false},
        {"10 down", {0, -10}, 10, false},
        {"6 left 8 up", {-6, 8}, -8, false},
        {"10 exactly diagonal", {-10, 10}, -10, false},
        {"38 left, just inside", {-38, 0}, 38, false},
        {"39 left, just outside", {-39, 0}, 39, true},
        {"39 up", {0, 39}, -39, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r(GetParam());
        r.startUp();
        EXPECT_FLOAT_EQ(r.ic->swipeSensitivity, kS);
        EXPECT_EQ(r.ic->swipeDelay, 1.0f);
        r.land(0, "Knob");
        r.drive.move(0, c.drift); // first held step, 1/60 s after landing
        EXPECT_EQ(r.ic->GetInstantSwipeDelta(r.knob), c.delta);
        EXPECT_EQ(r.ic->GetSwipeDelta(r.knob), c.immediate ? c.delta : 0.0f);
        // The two checks stand on either side of the one-second delay: 56 frames after landing
        // here, 63 after the next wait. Keeping clear of frame 60 means that rounding in the
        // summed frame times cannot decide the result.
        r.frames(55); // 0.93 s after landing
        EXPECT_EQ(r.ic->GetSwipeDelta(r.knob), c.immediate ? c.delta : 0.0f);
        EXPECT_EQ(r.ic->GetInstantSwipeDelta(r.knob), c.delta);
        r.frames(7); // 1.05 s
        EXPECT_EQ(r.ic->GetSwipeDelta(r.knob), c.delta);
        EXPECT_EQ(r.ic->GetInstantSwipeDelta(r.knob), c.delta);
        EXPECT_EQ(r.ic->hitObjectSwipeConstraint[0], -1) << "small drifts never lock an axis";
    }
}

// Once the dominant distance passes three dead zones, the touch is bound to that axis: 0 is
// horizontal, 1 vertical, -1 none yet. From then on the other axis is ignored, even if it becomes
// the longer one or the locked distance shrinks again.
TEST_P(InputControllerTest, AxisLock) {
    struct Step {
        Vec2 move;
        float delta;
        int constraint;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Moves add up within a case while deltas are measured from the landing point. In the first
    // case the finger is 120 right and 230 up after two steps, yet the lock keeps reporting -120;
    // moving 50 back left then gives -70. In the third, 60 and 60 is too short to lock, so the
    // next step, at 140 right and 60 up, can still switch to the horizontal.
    const std::vector<Case> cases = {
        {"120 right and 30 up locks horizontal",
         {{{120, 30}, -120, 0}, {{0, 200}, -120, 0}, {{-50, 0}, -70, 0}, {{0, -600}, -70, 0}}},
        {"130 down locks vertical", {{{20, -130}, 130, 1}, {{300, 0}, 130, 1}}},
        {"exact diagonal registers vertically", {{{60, 60}, -60, -1}, {{80, 0}, -140, 0}}},
        {"large exact diagonal locks vertical", {{{150, -150}, 150, 1}, {{-400, 0}, 150, 1}}},
        {"short of three dead zones stays free", {{{100, 0}, -100, -1}, {{0, 200}, -200, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r(GetParam());
        r.startUp();
        r.land(0, "Knob");
        for (const auto& s : c.steps) {
            r.drive.move(0, s.move);
            // The two getters agree here because these deltas lie outside the dead zone, where the
            // delay plays no part.
            EXPECT_EQ(r.ic->GetSwipeDelta(r.knob), s.delta);
            EXPECT_EQ(r.ic->GetInstantSwipeDelta(r.knob), s.delta);
            EXPECT_EQ(r.ic->hitObjectSwipeConstraint[0], s.constraint);
        }
        r.lift(0);
        EXPECT_EQ(r.ic->hitObjectSwipeConstraint[0], -1) << "the lock ends with the touch";
    }
}

TEST_P(InputControllerTest, TurningAngleAroundTheObjectCentre) {
    // The first number is relative to the finger's current place, the second is the sum since
    // landing: 90 and then -180 leaves -90.
    struct Turn {
        float degrees; // clockwise
        float total;
    };
    struct Case {
        const char* name;
        Vec2 offset; // where on the knob the finger lands, from its centre
        std::vector<Turn> turns;
    };
    const std::vector<Case> cases = {
        {"full clockwise circle and back", {60, 0}, {{360, 360}, {-360, 0}}},
        {"quarter turns", {0, 50}, {{90, 90}, {-180, -90}}},
        {"two full turns", {-70, 20}, {{720, 720}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r(GetParam());
        r.startUp();
        r.land(2, "Knob", c.offset);
        EXPECT_EQ(r.ic->GetAnglePhase(r.knob), 0.0f);
        for (const auto& t : c.turns) {
            // A full circle ends where it began, so a comparison of start and end angle would give
            // 0. The 360 and 720 can come only from adding up the small turns along the way, with
            // the wrap at the half circle taken out.
            r.drive.circle(2, t.degrees);
            EXPECT_NEAR(r.ic->GetAnglePhase(r.knob), t.total, 0.05f) << "after turning " << t.degrees;
        }
        r.frames(3); // resting changes nothing
        EXPECT_NEAR(r.ic->GetAnglePhase(r.knob), c.turns.back().total, 0.05f);
    }
}

TEST_P(InputControllerTest, TwoFingersOnOneObjectTheHigherAnswers) {
    // The pairs cover the higher finger landing last, the higher finger landing first, and the two
    // outermost slots. The finger number decides, not the order of landing.
    const std::pair<int, int> cases[] = {{1, 3}, {5, 2}, {0, 7}};
    for (const auto& c : cases) {
        // Plain names: a lambda below captures them (a structured binding cannot be captured before C++20
        // by every compiler).
        const int first = c.first, second = c.second;
        SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
        Rig r(GetParam());
        r.startUp();
        r.land(first, "Knob", {-40, 0});
        r.land(second, "Knob", {40, 0});
        // The two drags differ in axis, size and sign, so the value returned tells which finger
        // answered. Both are outside the dead zone and count at once.
        r.drive.move(first, {0, -90}); // vertical 90
        r.drive.move(second, {70, 0}); // horizontal -70
        auto deltaOf = [&](int f) { return f == first ? 90.0f : -70.0f; };
        const int hi = std::max(first, second), lo = std::min(first, second);
        EXPECT_EQ(r.ic->GetPhase(r.knob), 2);
        EXPECT_EQ(r.ic->GetSwipeDelta(r.knob), deltaOf(hi));
        EXPECT_EQ(r.ic->GetInstantSwipeDelta(r.knob), deltaOf(hi));
        EXPECT_EQ(r.ic->GetAnglePhase(r.knob), r.ic->hitObjectAnglePhase[hi]);
        r.lift(hi);
        // The object is still held by the lower finger, so the phase does not drop to 0 and the
        // answers pass to that finger's own drag.
        EXPECT_EQ(r.ic->GetPhase(r.knob), 2);
        EXPECT_EQ(r.ic->GetSwipeDelta(r.knob), deltaOf(lo));
        r.lift(lo);
        EXPECT_EQ(r.ic->GetPhase(r.knob), 0);
        EXPECT_EQ(r.ic->GetSwipeDelta(r.knob), 0.0f);
    }
}

// Deltas are recomputed in held steps, not on landing or lifting. In the frame with phase 1 a slot
// therefore still shows what its previous touch left there, even if that touch was on another
// object.
TEST_P(InputControllerTest, LandingStepShowsTheSlotsPreviousDeltas) {
    struct Case {
        const char* name;
        int firstFinger;
        Vec2 firstDrag; // on the knob
        int secondFinger;
        float staleSwipe, staleInstant; // what the button reports in its landing step
    };
    // A drag of 80 left leaves 80 in both values. A drag of 10 right is inside the dead zone, so
    // it leaves a swipe of 0 but an instant delta of -10.
    const Case cases[] = {
        {"same slot keeps its last swipe", 2, {-80, 0}, 2, 80, 80},
        {"same slot keeps an instant delta from inside the dead zone", 1, {10, 0}, 1, 0, -10},
        {"another slot has its own values", 2, {-80, 0}, 3, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r(GetParam(), "Button");
        r.startUp();
        r.land(c.firstFinger, "Knob");
        r.drive.move(c.firstFinger, c.firstDrag);
        r.lift(c.firstFinger);
        r.land(c.secondFinger, "Button");
        r.frames(2);
        auto& p = *r.probe;
        // The probe asks about the button, so the earlier touch on the knob reads as 0 and the
        // first 1 is the button's landing, whichever frame order is in use.
        auto landed = std::find(p.phases.begin(), p.phases.end(), 1);
        ASSERT_NE(landed, p.phases.end());
        const std::size_t i = std::size_t(landed - p.phases.begin());
        EXPECT_EQ(p.swipes[i], c.staleSwipe);
        EXPECT_EQ(p.instants[i], c.staleInstant);
        ASSERT_LT(i + 1, p.phases.size());
        EXPECT_EQ(p.phases[i + 1], 2);
        EXPECT_EQ(p.swipes[i + 1], 0.0f) << "refreshed from the first resting step";
        EXPECT_EQ(p.instants[i + 1], 0.0f);
    }
}

// ---------------------------------------------------------------- touches that are not gadget touches

TEST_P(InputControllerTest, FingerNumbersEightAndAboveAreIgnored) {
    // 8 is the first number past the last slot. The finger tries a gadget touch and then an orbit
    // drag, since either could write beyond the slot arrays.
    for (int finger : {8, 9, 15}) {
        SCOPED_TRACE(finger);
        Rig r(GetParam());
        r.startUp();
        r.land(finger, "Knob");
        r.drive.move(finger, {-100, 0});
        r.lift(finger);
        r.land(finger, kEmptyRight);
        r.drive.move(finger, {-500, -300});
        EXPECT_EQ(r.framesWithPhase(1) + r.framesWithPhase(2), 0);
        // Looks through the whole set of slots, so that a high finger number folded onto a lower
        // slot would show as well.
        for (int s = 0; s < InputController::maxTaps; ++s) {
            EXPECT_EQ(r.ic->hitObjects[s], nullptr);
            EXPECT_FALSE(r.ic->backgroundRotation[s]);
        }
        r.expectPivot(0, 0);
        r.lift(finger);
        r.expectCommitted(0, 0);
    }
}

// What a touch is for is settled when it lands: a collider under the finger makes it a gadget
// touch, anything else a background touch. Sliding over a gadget later does not change that.
TEST_P(InputControllerTest, TouchBegunOnNothingNeverBecomesAGadgetTouch) {
    struct Case {
        // Functions rather than points, because the positions come from a scene that is built
        // afresh for each case.
        const char* name;
        std::function<Vec2(Rig&)> start;
        std::function<Vec2(Rig&)> slideTo;
    };
    const std::vector<Case> cases = {
        {"slides onto a gadget", [](Rig&) { return kEmptyBottom; },
         [](Rig& r) { return r.drive.screenPointOf("Knob"); }},
        {"lands on an object without a collider", [](Rig& r) { return r.screenOf(*r.lamp); },
         [](Rig& r) { return r.screenOf(*r.lamp) + Vec2(10, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r(GetParam());
        r.startUp();
        const Vec2 from = c.start(r);
        r.land(3, from);
        EXPECT_TRUE(r.ic->backgroundRotation[3]);
        // The driver moves by an offset, so the goal is turned into a distance from the landing
        // point.
        r.drive.move(3, c.slideTo(r) - from, 0.25f);
        r.frames(5);
        EXPECT_TRUE(r.ic->backgroundRotation[3]);
        EXPECT_EQ(r.ic->hitObjects[3], nullptr);
        EXPECT_EQ(r.ic->GetPhase(r.knob), 0);
        EXPECT_EQ(r.ic->GetPhase(r.lamp), 0);
        EXPECT_EQ(r.ic->GetSwipeDelta(r.lamp), 0.0f);
        r.lift(3);
        EXPECT_FALSE(r.ic->backgroundRotation[3]);
        EXPECT_EQ(r.framesWithPhase(1) + r.framesWithPhase(2), 0);
    }
}

// ---------------------------------------------------------------- camera orbit

TEST_P(InputControllerTest, OrbitLimits) {
    // The drags of a case share one rig, so each begins at the angles the one before it committed.
    struct Drag {
        Vec2 from, delta;
        float x, z; // pivot angles while the finger is down and committed after it lifts
    };
    struct Case {
        const char* name;
        // xMax limits horizontal drags, which turn about world Z, and yMax limits vertical drags,
        // which tilt about world X. Both ranges are symmetric about 0.
        float xMax, yMax;
        std::vector<Drag> drags;
    };
    // A drag of 1000 pixels asks for 62.5 degrees. From -50 that leads to 12.5, and once more to
    // 75, which is cut to 50. In the menu case 300 pixels ask for 18.75, so -10 becomes 8.75, and
    // a limit of 0 allows no tilt.
    const std::vector<Case> cases = {
        {"level limits 50 and 10",
         50,
         10,
         {
             {kEmptyRight, {-1000, 0}, 0, -50},  // 62.5 degrees asked
             {kEmptyRight, {-1000, 0}, 0, -50},  // no further
             {kEmptyLeft, {1000, 0}, 0, 12.5f},  // back to the right
             {kEmptyLeft, {1000, 0}, 0, 50},     // up to +50 at most
             {kEmptyTop, {0, -600}, 10, 50},     // 37.5 degrees asked
             {kEmptyBottom, {0, 1000}, -10, 50}, // from +10 down to -10 at most
         }},
        {"menu limits 10 and 0",
         10,
         0,
         {
             {kEmptyRight, {-1000, 0}, 0, -10},
             {kEmptyTop, {0, -600}, 0, -10},
             {kEmptyBottom, {0, 1000}, 0, -10},
             {kEmptyLeft, {300, 0}, 0, 8.75f},
         }},
        {"initial limits 30 and 30", 30, 30, {{kEmptyTop, {-200, -300}, 18.75f, -12.5f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r(GetParam());
        // The 30 and 30 case writes nothing, so it checks the limits the controller starts with.
        if (c.xMax != 30 || c.yMax != 30) { // as a level script's start-up would
            r.ic->camRotXMax = c.xMax;
            r.ic->camRotYMax = c.yMax;
        }
        r.startUp();
        EXPECT_EQ(r.ic->camRotXMax, c.xMax);
        EXPECT_EQ(r.ic->camRotYMax, c.yMax);
        for (std::size_t k = 0; k < c.drags.size(); ++k) {
            const Drag& d = c.drags[k];
            SCOPED_TRACE("drag " + std::to_string(k));
            r.land(0, d.from);
            r.drive.move(0, d.delta, 0.2f);
            // Checked again after two resting frames: the angle follows from the distance to the
            // landing point, so a finger at rest must not go on turning the pivot. After the lift
            // the pivot must not jump either.
            r.expectPivot(d.x, d.z);
            r.frames(2);
            r.expectPivot(d.x, d.z);
            r.lift(0);
            r.expectCommitted(d.x, d.z);
            r.expectPivot(d.x, d.z);
        }
    }
}

// The dead zone is a threshold and is not subtracted. At 39 pixels the full 2.4375 degrees appear
// at once, not the 0.0375 degrees that the 0.6 pixels past the edge would give.
TEST_P(InputControllerTest, OrbitDeadZoneThenJump) {
    struct Case {
        const char* name;
        Vec2 delta;
        float x, z;
    };
    const Case cases[] = {
        {"38 left stays still", {-38, 0}, 0, 0},
        {"39 left jumps", {-39, 0}, 0, -orbitDegrees(39)},
        {"39 right jumps the other way", {39, 0}, 0, orbitDegrees(39)},
        {"39 down tilts", {0, -39}, orbitDegrees(39), 0},
        {"38 up stays still", {0, 38}, 0, 0},
        {"each axis has its own dead zone", {-39, -30}, 0, -orbitDegrees(39)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r(GetParam());
        r.startUp();
        r.land(1, Vec2(540, 400));
        r.expectPivot(0, 0);
        r.drive.move(1, c.delta);
        r.expectPivot(c.x, c.z);
        r.lift(1);
        r.expectCommitted(c.x, c.z);
    }
    // The table takes its expected angles from orbitDegrees(), so the helper itself is pinned to a
    // number worked out by hand: 39 / 1920 * 120.
    EXPECT_NEAR(orbitDegrees(39), 2.4375f, 1e-5f);
}

// Each finger's offset is limited as if it were alone, measured from the committed angle, and the
// offsets are then added. Two drags of 62.5 degrees are cut to 50 each and show as 100 together,
// until the first lift commits its 50.
TEST_P(InputControllerTest, TwoOrbitingFingersAreClampedEachOnItsOwn) {
    Rig r(GetParam());
    r.ic->camRotXMax = 50;
    r.ic->camRotYMax = 10;
    r.startUp();
    r.land(0, kEmptyRight);
    r.land(1, Vec2(1040, 400));
    r.drive.move(0, {-1000, 0});
    r.expectPivot(0, -50);
    r.drive.move(1, {-1000, 0});
    r.expectPivot(0, -100); // past the limit while both are down
    r.lift(0);
    r.expectCommitted(0, -50);
    // Finger 1 rested in the same frame, after finger 0 ended: its offset is clamped against the new
    // committed angle.
    r.expectPivot(0, -50);
    r.lift(1);
    r.expectCommitted(0, -50);
    r.expectPivot(0, -50);

    // The same for tilting, with both fingers dragging down.
    r.land(2, kEmptyTop);
    r.land(3, Vec2(100, 1850));
    r.drive.move(2, {0, -600});
    r.drive.move(3, {0, -600});
    // Each finger asks for 37.5 degrees and gets 10, so the pair shows 20. The first lift commits
    // 10, which leaves the other finger no room in that direction.
    r.expectPivot(20, -50);
    r.lift(2);
    r.lift(3);
    r.expectCommitted(10, -50);
    r.expectPivot(10, -50);
}

// The back swipe is the horizontal drag as a fraction of the screen height, positive to the left:
// 500 pixels give about 0.26. It has the same dead zone as the orbit.
TEST_P(InputControllerTest, BackSwipe) {
    struct Case {
        const char* name;
        Vec2 delta;
        float back;
    };
    const Case cases[] = {
        {"drag left", {-500, 0}, 500 / kH},
        {"drag right", {500, 0}, -500 / kH},
        {"small drag is none", {-20, 0}, 0},
        {"vertical drag is none", {0, -500}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r(GetParam());
        r.startUp();
        r.land(0, kEmptyRight);
        r.drive.move(0, c.delta);
        EXPECT_FLOAT_EQ(r.ic->getBackSwipe(), c.back);
        // Any touch that ends clears it until the next orbit step.
        r.land(1, "Knob");
        // Finger 0 takes its orbit step before finger 1's end is handled in this frame, so the
        // cleared value is what remains. Finger 0 has not moved, and its next step brings the same
        // value back.
        r.lift(1);
        EXPECT_EQ(r.ic->getBackSwipe(), 0.0f);
        EXPECT_EQ(r.ic->backSwipe, 0.0f);
        r.frames(1);
        EXPECT_FLOAT_EQ(r.ic->getBackSwipe(), c.back);
        r.lift(0);
        EXPECT_EQ(r.ic->getBackSwipe(), 0.0f);
    }
}

TEST_P(InputControllerTest, PivotTurnsAboutZThenX) {
    // The engine's Euler order with y = 0 is the order the orbit needs.
    const std::pair<float, float> angles[] = {{10, -50}, {-10, 35}, {37.5f, 12.5f}, {-80, -170}};
    // Both angles are non-zero in these pairs; with either at 0 the two orders would give the same
    // rotation.
    for (auto [x, z] : angles) {
        const Quat byHand = angleAxis(x, {1, 0, 0}) * angleAxis(z, {0, 0, 1});
        const Quat wrongOrder = angleAxis(z, {0, 0, 1}) * angleAxis(x, {1, 0, 0});
        const Vec3 v(0.3f, -0.5f, 0.8f);
        const Vec3 got = eulerToQuat({x, 0, z}) * v, want = byHand * v, wrong = wrongOrder * v;
        EXPECT_NEAR(glm::length(got - want), 0.0f, 1e-5f) << x << ", " << z;
        EXPECT_GT(glm::length(want - wrong), 0.01f)
            << "the two orders must differ for the check to mean anything";
    }

    // Through a diagonal drag: left 300 (Z -18.75) and down 200 (X +12.5).
    Rig r(GetParam());
    r.startUp();
    r.land(0, kEmptyTop);
    r.drive.move(0, {-300, -200});
    // 12.5 and -18.75 degrees, both within the initial limits of 30, so no clamping enters the
    // comparison.
    const float x = orbitDegrees(200), z = -orbitDegrees(300);
    r.expectPivot(x, z);
    // The button sits at (2, 0, 0) under the pivot: turned about Z, then about X.
    const float cx = std::cos(glm::radians(x)), sx = std::sin(glm::radians(x));
    const float cz = std::cos(glm::radians(z)), sz = std::sin(glm::radians(z));
    // Turning (2, 0, 0) about Z gives (2 cz, 2 sz, 0). The turn about X then leaves x alone and
    // splits the height into sz * cx along y and sz * sx along z. With the order swapped, z would
    // stay 0.
    const Vec3 p = r.button->worldPosition();
    EXPECT_NEAR(p.x, 2 * cz, 1e-4f);
    EXPECT_NEAR(p.y, 2 * sz * cx, 1e-4f);
    EXPECT_NEAR(p.z, 2 * sz * sx, 1e-4f);
}

// ---------------------------------------------------------------- fields and cost

TEST_P(InputControllerTest, ScenarioScriptsReadAndSetTheFields) {
    Rig r(GetParam());
    r.drive.set("LevelController.InputController.camRotXMax", "50");
    r.drive.set("LevelController.InputController.camRotYMax", "0");
    r.startUp();
    r.land(3, "Knob");
    auto read = [&](const char* field) {
        return r.drive.read(std::string("LevelController.InputController.") + field);
    };
    // One frame has run since the landing, so slot 3 is still in phase 1 and its neighbour is
    // untouched.
    EXPECT_EQ(read("hitObjectsPhase[3]"), Value(1));
    EXPECT_EQ(read("hitObjectsPhase[2]"), Value(0));
    EXPECT_EQ(read("maxTaps"), Value(8));
    EXPECT_EQ(read("rotationMultiplier"), Value(2.0f));
    EXPECT_EQ(read("camRotXMax"), Value(50.0f));
    EXPECT_EQ(read("camRotYMax"), Value(0.0f));
    EXPECT_EQ(read("hitObjectSwipeConstraint[3]"), Value(-1));
    EXPECT_EQ(read("hitObjectLastX[3]"), Value(-100000.0f));
    const Vec2 knobOnScreen = r.drive.screenPointOf("Knob");
    // The centres lie in one flat array with three numbers to a slot, so slot 3 starts at 3 * 3 =
    // 9 with x and has y at 10.
    EXPECT_EQ(read("hitObjectCenter[9]"), Value(knobOnScreen.x));
    EXPECT_EQ(read("hitObjectCenter[10]"), Value(knobOnScreen.y));
    r.land(0, kEmptyRight);
    r.drive.move(0, {-1000, 0});
    EXPECT_EQ(read("backgroundRotation[0]"), Value(true));
    r.lift(0);
    // Index 1 is the turn about world Z. The drag asks for -62.5 and is held at the -50 set
    // through the script above.
    EXPECT_TRUE(
        r.drive.holds("LevelController.InputController.actualCameraRotation[1] within -50.001 -49.999"));
    // The slot count can be read by scripts but not written: setting it is an error, not a silent
    // no-op.
    EXPECT_THROW(r.drive.set("LevelController.InputController.maxTaps", "9"), ScenarioError);
}

TEST_P(InputControllerTest, SteadyFrameStepAllocatesNothing) {
    Rig r(GetParam());
    r.startUp();
    // Four fingers on gadgets, four orbiting.
    r.drive.down(0, "Knob", {-30, 0});
    r.drive.down(1, "Knob", {30, 20});
    r.drive.down(2, "Button", {0, 10});
    r.drive.down(3, "Button", {-10, -10});
    r.drive.down(4, kEmptyRight);
    r.drive.down(5, kEmptyLeft);
    r.drive.down(6, kEmptyTop);
    r.drive.down(7, kEmptyBottom);
    // Gets the landings over with before counting begins, so the loop below measures held and
    // orbiting touches.
    r.frames(3);
    std::size_t inFrames = 0, inSteps = 0;
    // Fingers shift by -2 and +3 pixels in turn and rise by 1 a frame. After 60 frames they are 60
    // pixels up and the touches are older than the swipe delay, so the steps run on both sides of
    // the dead zone and of the delay.
    for (int k = 0; k < 60; ++k) {
        for (int f = 0; f < 8; ++f)
            r.engine.inputFeed().fingerMove(f, r.drive.fingerPosition(f) + Vec2(k % 2 ? 3.0f : -2.0f, 1.0f));
        // Opened after the moves are fed in, so that any cost of the feed calls is left out. Its
        // count is read before the extra update below, which keeps the two sums apart.
        voltikon::testing::AllocationScope frame;
        r.engine.frame();
        inFrames += frame.count();
        voltikon::testing::AllocationScope step;
        r.ic->update(); // once more on the same touches: the controller's own share
        inSteps += step.count();
    }
    EXPECT_EQ(inSteps, 0u);
    EXPECT_EQ(inFrames, 0u);
    // Shows that the touches were still being tracked at the end; with no live touches, a count of
    // zero would prove nothing.
    EXPECT_EQ(r.ic->GetPhase(r.knob), 2);
    EXPECT_TRUE(r.ic->backgroundRotation[7]);
}

} // namespace
} // namespace voltikon::game
