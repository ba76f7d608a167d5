// Touches on 2D widgets: a click needs the lift inside the button it went down on, the button shows pressed
// while held, the topmost widget takes the touch unless it lets touches through, and sliders notify only on a
// real change.
#include "EngineKit.h"
#include <gtest/gtest.h>

using namespace voltikon;
using namespace voltikon::enginetest;

namespace {

struct EngineWidgetTest : ::testing::Test {
    std::unique_ptr<Engine> engine = makeEngine();
    std::unique_ptr<Driver> d;
    TWidgetTarget* target = nullptr;
    void SetUp() override {
        engine->loadSceneImmediate("Widgets");
        d = std::make_unique<Driver>(*engine);
        target = &engine->requireComponent<TWidgetTarget>("Target");
        d->frames(1);
    }
    Button& button(const char* path) { return engine->requireComponent<Button>(path); }
    // Taps a pixel and tells which ClickedWith argument arrived (0: none, -1: the plain Clicked).
    int tapAt(Vec2 p) {
        const int clicks = target->clicks;
        target->lastArg = 0;
        d->down(0, p);
        d->frames(2);
        d->up(0);
        d->frames(1);
        if (target->clicks == clicks) return 0;
        EXPECT_EQ(target->clicks, clicks + 1) << "one click per tap";
        return target->lastArg;
    }
};

TEST_F(EngineWidgetTest, WidgetRectanglesFollowAnchorsPositionsAndSizes) {
    Rect r = widgetScreenRect(engine->require("UI/Play"));
    EXPECT_EQ(r.min, Vec2(340, 1260));
    EXPECT_EQ(r.max, Vec2(740, 1460));
    EXPECT_EQ(d->screenPointOf("UI/Volume"), Vec2(540, 1660));
    // A panel stretched to twice its height stretches what is inside it too.
    Rect panel = widgetScreenRect(engine->require("UI/Stretched"));
    EXPECT_EQ(panel.min, Vec2(40, 60));
    EXPECT_EQ(panel.max, Vec2(240, 260));
    Rect inside = widgetScreenRect(engine->require("UI/Stretched/Inside"));
    EXPECT_EQ(inside.min, Vec2(90, 150));
    EXPECT_EQ(inside.max, Vec2(190, 250));
}

TEST_F(EngineWidgetTest, ClickOnLiftInsideWithThePressedStateWhileHeld) {
    Button& play = button("UI/Play");
    d->down(0, "UI/Play");
    EXPECT_FALSE(play.pressed()) << "the touch arrives with the next frame";
    d->frames(1);
    EXPECT_TRUE(play.pressed());
    d->move(0, {150, 0}, 0.1f); // still inside
    EXPECT_TRUE(play.pressed());
    EXPECT_EQ(target->clicks, 0) << "no click before the lift";
    d->up(0);
    d->frames(1);
    EXPECT_FALSE(play.pressed());
    EXPECT_EQ(target->clicks, 1);
    EXPECT_EQ(target->lastArg, -1);
    d->tap("UI/Play"); // a widget path presses that widget
    EXPECT_EQ(target->clicks, 2);
}

TEST_F(EngineWidgetTest, NoClickWhenTheLiftIsOutsideOrTheTouchStartedOutside) {
    Button& play = button("UI/Play");
    d->down(0, "UI/Play");
    d->frames(1);
    d->move(0, {0, 300}); // off the button
    EXPECT_TRUE(play.pressed()) << "the button keeps the finger that pressed it";
    d->up(0);
    d->frames(1);
    EXPECT_FALSE(play.pressed());
    EXPECT_EQ(target->clicks, 0);

    d->down(0, Vec2(540, 1160)); // below the button
    d->frames(1);
    d->move(0, {0, 200}); // onto it
    EXPECT_FALSE(play.pressed());
    d->up(0);
    d->frames(1);
    EXPECT_EQ(target->clicks, 0);
}

TEST_F(EngineWidgetTest, TheTopmostWidgetTakesTheTouch) {
    struct Case {
        Vec2 at;
        int arg;
        const char* why;
    } cases[] = {
        {{400, 960}, 1, "only Under is here"},
        {{700, 960}, 2, "Over is drawn after Under"},
        {{800, 960}, 2, "only Over"},
        {{540, 560}, 3, "a label and an image that let touches through"},
        {{540, 260}, 0, "an image that takes touches covers the button"},
        {{100, 100}, 0, "nothing there"},
        // Small (60 px, centred on 940, 760) and SmallToo (840, 760) take a fingertip's 115 px around them.
        {{990, 760}, 5, "beside a small button, within a fingertip"},
        {{940, 812}, 5, "above a small button, within a fingertip"},
        {{1000, 760}, 0, "beyond a fingertip"},
        {{895, 760}, 5, "between two small buttons, nearer the first"},
        {{885, 760}, 6, "between two small buttons, nearer the second"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tapAt(c.at), c.arg) << c.why;
}

TEST_F(EngineWidgetTest, DisabledUninteractableAndHiddenButtonsDoNotClick) {
    Button& under = button("UI/Under");
    under.interactable = false;
    EXPECT_EQ(tapAt({400, 960}), 0);
    under.interactable = true;
    under.setEnabled(false);
    EXPECT_EQ(tapAt({400, 960}), 0);
    under.setEnabled(true);
    engine->require("UI/Under").setActive(false);
    EXPECT_EQ(tapAt({400, 960}), 0);
    engine->require("UI/Under").setActive(true);
    EXPECT_EQ(tapAt({400, 960}), 1);
}

TEST_F(EngineWidgetTest, TwoFingersOnTwoButtons) {
    d->down(0, "UI/Play");
    d->down(1, Vec2(400, 960));
    d->frames(1);
    EXPECT_TRUE(button("UI/Play").pressed());
    EXPECT_TRUE(button("UI/Under").pressed());
    d->up(1);
    d->frames(1);
    EXPECT_EQ(target->clicks, 1);
    EXPECT_EQ(target->lastArg, 1);
    EXPECT_TRUE(button("UI/Play").pressed());
    d->up(0);
    d->frames(1);
    EXPECT_EQ(target->clicks, 2);
}

TEST_F(EngineWidgetTest, WidgetTouchesStillReachTheRawTouchList) {
    auto& log = engine->require("Target").addComponent<TTouchLog>();
    d->tap("UI/Play");
    ASSERT_EQ(log.seen.size(), 3u);
    EXPECT_EQ(log.seen[0].position, Vec2(540, 1360));
    EXPECT_EQ(target->clicks, 1);
}

TEST_F(EngineWidgetTest, SliderNotifiesOnlyOnARealChange) {
    Slider& s = engine->requireComponent<Slider>("UI/Volume");
    EXPECT_EQ(s.value(), 0.5f);
    struct Step {
        float set;
        int changes;
        float value;
    } steps[] = {
        {0.5f, 0, 0.5f}, // same value
        {0.75f, 1, 0.75f}, {0.75f, 1, 0.75f},
        {1.0f, 2, 1.0f},   {3.0f, 2, 1.0f}, // clamped to the value it already has
        {-1.0f, 3, 0.0f},                   // clamped, and a change
    };
    for (const auto& st : steps) {
        s.setValue(st.set);
        EXPECT_EQ(target->changes, st.changes) << "setValue(" << st.set << ")";
        EXPECT_EQ(s.value(), st.value);
    }
    EXPECT_EQ(target->lastValue, 0.0f);
    s.setValueWithoutNotify(0.4f);
    EXPECT_EQ(target->changes, 3);
    EXPECT_EQ(s.value(), 0.4f);
}

TEST_F(EngineWidgetTest, DraggingASlider) {
    Slider& s = engine->requireComponent<Slider>("UI/Volume");
    d->down(0, Vec2(140 + 0.25f * 800, 1660));
    d->frames(1);
    EXPECT_NEAR(s.value(), 0.25f, 1e-5f);
    EXPECT_EQ(target->changes, 1);
    d->frames(3); // held still
    EXPECT_EQ(target->changes, 1);
    d->move(0, {400, 0}, 0.1f);
    EXPECT_NEAR(s.value(), 0.75f, 1e-5f);
    const int changes = target->changes;
    d->move(0, {600, 0}); // past the end
    EXPECT_EQ(s.value(), 1.0f);
    d->move(0, {100, 0}); // further past: no change
    EXPECT_EQ(target->changes, changes + 1);
    d->up(0);
    d->frames(1);
    EXPECT_FALSE(s.dragging());
    EXPECT_EQ(target->lastValue, 1.0f);
}

// A right-to-left slider (a switch whose low value means on) stands and takes touches mirrored.
TEST_F(EngineWidgetTest, RightToLeftSliderIsMirrored) {
    Slider& s = engine->requireComponent<Slider>("UI/Volume");
    s.rightToLeft = true;
    s.setValueWithoutNotify(0.0f);
    EXPECT_EQ(s.knobShare(), 1.0f);
    d->down(0, Vec2(140 + 0.25f * 800, 1660));
    d->frames(1);
    EXPECT_NEAR(s.value(), 0.75f, 1e-5f);
    EXPECT_NEAR(s.knobShare(), 0.25f, 1e-5f);
    d->up(0);
    d->frames(1);
}

// The canvas keeps its reference rectangle on screen: on the reference shape and on 1:2 it matches the
// width, on a tall phone it follows the width, on a tablet the height; never wider or taller than the screen.
TEST_F(EngineWidgetTest, CanvasScaleKeepsTheReferenceOnScreen) {
    const Canvas& canvas = engine->requireComponent<Canvas>("UI");
    struct Shape {
        int w, h;
        float scale;
    } shapes[] = {{1080, 1920, 1.0f},   {540, 960, 0.5f},      {1080, 2400, 1.0f},
                  {720, 1600, 0.6667f}, {1440, 3200, 1.3333f}, {1536, 2048, 1.0667f}};
    for (const Shape& sh : shapes) {
        engine->screen().setSize(sh.w, sh.h);
        const float f = canvas.scaleFactor();
        EXPECT_NEAR(f, sh.scale, 1e-3f) << sh.w << "x" << sh.h;
        EXPECT_LE(1080.0f * f, float(sh.w) + 0.01f);
        EXPECT_LE(1920.0f * f, float(sh.h) + 0.01f);
    }
}

} // namespace
