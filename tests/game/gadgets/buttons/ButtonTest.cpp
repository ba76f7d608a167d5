// Push button and big red button, pressed by touches on their prefabs.

#include "game/gadgets/buttons/PushButton.h"
#include "tests/game/gadgets/GadgetBench.h"

namespace voltikon::game {
namespace {

using testing::GadgetBench;
using testing::placed;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kPressClip = 0.4f; // "Button01On"

// Every case runs with the gadgets after the input controller in the frame and before it.
struct Button01 : ::testing::TestWithParam<bool> {
    GadgetBench bench{
        {placed("Button01", "Button01_1", -1.0f, 0.0f), placed("Button01", "Button01_2", 1.0f, 0.0f)},
        {kDt, GetParam()}};
    PushButton& button(int i) const { return bench.gadget<PushButton>("Button01_" + std::to_string(i)); }
    // Runs frames until the button reads pressed; the number of frames, -1 if it never does within `limit`.
    int framesUntil(int i, bool pressed, int limit = 120) const {
        for (int n = 1; n <= limit; ++n) {
            bench.frames(1);
            if (button(i).phase == pressed) return n;
        }
        return -1;
    }
};

INSTANTIATE_TEST_SUITE_P(CallOrder, Button01, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "GadgetsFirst" : "InputFirst"; });

TEST_P(Button01, StartsReleased) {
    bench.frames(1);
    EXPECT_FALSE(button(1).phase);
    EXPECT_FALSE(bench.clipPlaying("Button01_1", "Button01On"));
    EXPECT_EQ(bench.played("button_01"), 0);
}

// The press lasts as long as its clip, whether the finger lifts at once or stays.
TEST_P(Button01, PressLastsForItsClip) {
    for (float hold : {2 * kDt, 1.0f}) {
        SCOPED_TRACE("finger held " + std::to_string(hold) + " s");
        const int soundsBefore = bench.played("button_01");
        bench.driver->down(0, "Button01_1");
        ASSERT_GT(framesUntil(1, true, 2), 0) << "pressed in the touch-down's frame or the next";
        EXPECT_TRUE(bench.clipPlaying("Button01_1", "Button01On"));
        EXPECT_EQ(bench.played("button_01"), soundsBefore + 1);
        const float pressedAt = bench.time();
        bench.wait(hold);
        if (hold < kPressClip) {
            EXPECT_TRUE(button(1).phase) << "pressed while the finger is down";
            bench.driver->up(0);
            ASSERT_GT(framesUntil(1, false), 0);
            EXPECT_NEAR(bench.time() - pressedAt, kPressClip, 1.5f * kDt);
        } else {
            EXPECT_FALSE(button(1).phase) << "released while the finger stays";
            bench.driver->up(0);
            bench.frames(2);
        }
        EXPECT_FALSE(button(2).phase);
        bench.wait(0.2f);
    }
}

TEST_P(Button01, SecondTouchDownRestartsTheClipAndSound) {
    bench.driver->down(0, "Button01_1");
    ASSERT_GT(framesUntil(1, true, 2), 0);
    const float firstAt = bench.time();
    bench.frames(1);
    bench.driver->up(0);
    bench.wait(0.3f - 2 * kDt);
    ASSERT_TRUE(button(1).phase);
    bench.driver->down(0, "Button01_1");
    bench.frames(2);
    EXPECT_EQ(bench.played("button_01"), 2);
    bench.driver->up(0);
    // Still pressed where the first clip would have ended, and released one clip length after the second.
    ASSERT_GT(framesUntil(1, false), 0);
    EXPECT_NEAR(bench.time() - firstAt, 0.3f + kPressClip, 2.5f * kDt);
}

TEST_P(Button01, PressClearedByTheLevelStaysClearedWhileTheFingerStays) {
    bench.driver->down(0, "Button01_1");
    ASSERT_GT(framesUntil(1, true, 2), 0);
    bench.wait(0.1f);
    button(1).phase = false; // the level script consumes the press
    for (int n = 0; n < bench.driver->framesFor(0.8f); ++n) {
        bench.frames(1);
        ASSERT_FALSE(button(1).phase) << "set again " << n << " frames after the level cleared it";
    }
    bench.driver->up(0);
    bench.frames(1);
    // The next touch-down presses it again.
    bench.driver->down(0, "Button01_1");
    EXPECT_GT(framesUntil(1, true, 2), 0);
    EXPECT_EQ(bench.played("button_01"), 2);
}

TEST_P(Button01, TwoFingersOnTwoButtonsPressBothInTheSameFrame) {
    bench.driver->down(0, "Button01_1");
    bench.driver->down(1, "Button01_2");
    for (int n = 0; n < 2; ++n) {
        bench.frames(1);
        EXPECT_EQ(button(1).phase, button(2).phase) << "frame " << n;
    }
    EXPECT_TRUE(button(1).phase);
    EXPECT_TRUE(button(2).phase);
    EXPECT_EQ(bench.played("button_01"), 2);
}

TEST_P(Button01, FreezesOnceTheLevelIsFinished) {
    // A press under way stays pressed for good; a new touch does nothing.
    bench.driver->down(0, "Button01_1");
    ASSERT_GT(framesUntil(1, true, 2), 0);
    bench.driver->up(0);
    bench.finish();
    bench.wait(1.0f);
    EXPECT_TRUE(button(1).phase) << "frozen pressed";
    bench.driver->tap("Button01_2");
    bench.frames(2);
    EXPECT_FALSE(button(2).phase);
    EXPECT_EQ(bench.played("button_01"), 1);
    EXPECT_FALSE(bench.clipPlaying("Button01_2", "Button01On"));
}

// ---------------------------------------------------------------- big red button

struct BigRedButtonPress : ::testing::TestWithParam<bool> {
    GadgetBench bench{{placed("BigRedButton", "BigRedButton_1")}, {kDt, GetParam()}};
    PushButton& button() const { return bench.gadget<PushButton>("BigRedButton_1"); }
    void tap() const {
        bench.driver->tap("BigRedButton_1");
        bench.frames(1);
    }
};

INSTANTIATE_TEST_SUITE_P(CallOrder, BigRedButtonPress, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "GadgetsFirst" : "InputFirst"; });

TEST_P(BigRedButtonPress, FirstTouchPressesItForGood) {
    tap();
    EXPECT_TRUE(button().phase);
    EXPECT_TRUE(bench.clipPlaying("BigRedButton_1", "gomb"));
    EXPECT_EQ(bench.played("button_nope_04"), 1);
    bench.wait(2.0f);
    EXPECT_TRUE(button().phase);
    // The dome stays down where the clip left it.
    EXPECT_LT(bench.engine->require("BigRedButton_1/Cap").localPosition().y, 0.15f);
}

TEST_P(BigRedButtonPress, SecondTouchDoesNothingUntilTheLevelClearsIt) {
    tap();
    bench.wait(0.5f);
    tap();
    EXPECT_EQ(bench.played("button_nope_04"), 1);
    EXPECT_FALSE(bench.clipPlaying("BigRedButton_1", "gomb"));
    button().phase = false;
    bench.frames(3);
    EXPECT_FALSE(button().phase) << "only a touch presses it";
    tap();
    EXPECT_TRUE(button().phase);
    EXPECT_EQ(bench.played("button_nope_04"), 2);
}

TEST_P(BigRedButtonPress, IgnoresTouchesOnceTheLevelIsFinished) {
    bench.finish();
    tap();
    EXPECT_FALSE(button().phase);
    EXPECT_EQ(bench.played("button_nope_04"), 0);
}

} // namespace
} // namespace voltikon::game
