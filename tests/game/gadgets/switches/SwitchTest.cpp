// The two toggle switches, flipped by touch-downs and swipes on their prefabs and by level-script writes.

#include "game/gadgets/switches/ToggleSwitch.h"
#include "tests/game/gadgets/GadgetBench.h"

namespace voltikon::game {
namespace {

using testing::GadgetBench;
using testing::placed;

struct SwitchKind {
    const char* prefab;
    const char* onClip;
    const char* offClip;
    const char* onSound;  // clip name of the sound played when turned on
    const char* offSound; // ... and off
};

constexpr SwitchKind kSwitches[] = {
    {"Switch01", "Switch01On", "Switch01Off", "switch_up", "switch_down"},
    {"Switch02", "Switch02On", "Switch02Off", "switch_01", "switch_01"},
};

struct SwitchCase {
    SwitchKind kind;
    bool reverseOrder;
};

struct Switch01And02 : ::testing::TestWithParam<SwitchCase> {
    const SwitchKind& kind = GetParam().kind;
    const std::string name = std::string(kind.prefab) + "_1";
    GadgetBench bench{{placed(kind.prefab, name)}, {1.0f / 60.0f, GetParam().reverseOrder}};

    std::string field(const char* f) const { return name + "." + kind.prefab + "Controller." + f; }
    bool phase() const { return bench.read<bool>(field("phase")); }
    void write(bool on) const { bench.driver->set(field("phase"), on ? "true" : "false"); }
    // Sounds of both directions so far (Switch02 has one sound for both).
    int sounds() const {
        int n = bench.played(kind.onSound);
        if (std::string(kind.offSound) != kind.onSound) n += bench.played(kind.offSound);
        return n;
    }
    bool showingOn() const { return bench.clipPlaying(name, kind.onClip); }
    bool showingOff() const { return bench.clipPlaying(name, kind.offClip); }
    void tap() const {
        bench.driver->tap(name);
        bench.frames(1);
    }
};

std::vector<SwitchCase> allCases() {
    std::vector<SwitchCase> v;
    for (const auto& k : kSwitches)
        for (bool r : {false, true})
            v.push_back({k, r});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Kinds, Switch01And02, ::testing::ValuesIn(allCases()), [](const auto& info) {
    return std::string(info.param.kind.prefab) + (info.param.reverseOrder ? "GadgetsFirst" : "InputFirst");
});

TEST_P(Switch01And02, TapsFlipItBothWaysWithClipAndSound) {
    bench.frames(1);
    EXPECT_FALSE(phase());
    EXPECT_EQ(sounds(), 0);
    tap();
    EXPECT_TRUE(phase());
    EXPECT_TRUE(showingOn());
    EXPECT_EQ(bench.played(kind.onSound), 1);
    bench.wait(0.5f);
    tap();
    EXPECT_FALSE(phase());
    EXPECT_TRUE(showingOff());
    EXPECT_EQ(sounds(), 2);
    EXPECT_EQ(bench.played(kind.offSound), std::string(kind.offSound) == kind.onSound ? 2 : 1);
}

// A touch-down flips the switch at once; the same touch then swiping sets it by the swipe's direction.
TEST_P(Switch01And02, SwipeAfterTheTouchDownSetsTheDirection) {
    struct Swipe {
        const char* what;
        Vec2 delta;         // pixels, y up
        bool onAtOnce;      // as the swipe registers
        bool onAfterADelay; // once the touch has been held longer than the swipe delay
        int sounds;
    };
    const Swipe swipes[] = {
        {"down: back to off", {0, -100}, false, false, 2},
        {"left: back to off", {-100, 0}, false, false, 2},
        {"up: stays on", {0, 100}, true, true, 1},
        {"right: stays on", {100, 0}, true, true, 1},
        {"held still: stays on", {0, 0}, true, true, 1},
        // Inside the dead zone the swipe registers only after the delay, and then counts.
        {"drift down inside the dead zone: off after the delay", {0, -20}, true, false, 2},
    };
    for (const Swipe& s : swipes) {
        SCOPED_TRACE(s.what);
        write(false);
        bench.wait(0.3f);
        const int before = sounds();
        bench.driver->down(0, name);
        bench.frames(2);
        ASSERT_TRUE(phase()) << "flipped by the touch-down";
        bench.driver->move(0, s.delta, 0.1f);
        bench.frames(2);
        EXPECT_EQ(phase(), s.onAtOnce);
        if (!s.onAtOnce) {
            EXPECT_TRUE(showingOff());
        }
        bench.wait(1.2f);
        EXPECT_EQ(phase(), s.onAfterADelay);
        EXPECT_EQ(sounds() - before, s.sounds);
        bench.driver->up(0);
        bench.frames(2);
        EXPECT_EQ(phase(), s.onAfterADelay) << "lifting changes nothing";
    }
}

TEST_P(Switch01And02, LevelWritesAreShownOnceEach) {
    bench.frames(1);
    write(true);
    bench.frames(1);
    EXPECT_TRUE(showingOn());
    EXPECT_EQ(bench.played(kind.onSound), 1);
    bench.wait(0.5f);
    write(true); // what it already shows
    bench.frames(2);
    EXPECT_FALSE(showingOn());
    EXPECT_EQ(sounds(), 1);
    write(false);
    bench.frames(1);
    EXPECT_TRUE(showingOff());
    EXPECT_EQ(sounds(), 2);
    // The switch ends in the pose of the clip last played.
    bench.wait(0.5f);
    EXPECT_FALSE(showingOff());
    EXPECT_FALSE(phase());
}

TEST_P(Switch01And02, FreezesOnceTheLevelIsFinished) {
    tap();
    ASSERT_TRUE(phase());
    bench.wait(0.5f);
    bench.finish();
    tap();
    EXPECT_TRUE(phase()) << "touches do nothing";
    write(false);
    bench.frames(2);
    EXPECT_FALSE(showingOff()) << "writes are not shown";
    EXPECT_TRUE(bench.read<bool>(field("prevPhase")));
    EXPECT_EQ(sounds(), 1);
}

} // namespace
} // namespace voltikon::game
