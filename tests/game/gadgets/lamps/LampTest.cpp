// The four lamps, switched by writes to `phase` as level scripts do, and their on and off looks.

#include "game/gadgets/lamps/Lamp.h"
#include "tests/game/gadgets/GadgetBench.h"

namespace voltikon::game {
namespace {

using testing::GadgetBench;
using testing::placed;

struct LampCase {
    const char* prefab; // also the class name without "Controller"
};

// Fixture for one lamp kind per parameter. The members initialise in declaration order, and each
// uses the ones above it: prefab gives name, and both give the placed object in bench, so the
// order must stay.
struct Led01To04 : ::testing::TestWithParam<LampCase> {
    const std::string prefab = GetParam().prefab;
    const std::string name = prefab + "_1";
    GadgetBench bench{{placed(prefab, name)}};

    // For Led01 and "phase" this gives "Led01_1.Led01Controller.phase".
    std::string field(const char* f) const { return name + "." + prefab + "Controller." + f; }
    void write(bool on) const { bench.driver->set(field("phase"), on ? "true" : "false"); }
    MeshRenderer& renderer() const { return bench.engine->requireComponent<MeshRenderer>(name); }
    Light& light() const { return bench.engine->require(name).child(0)->requireComponent<Light>(); }
    std::string shownMaterial() const { return renderer().materials().at(1)->name; }
    // Judges by the material in entry 1 and also checks that the light agrees, so a half-switched
    // lamp fails even where the test itself expects the returned value.
    bool lit() const {
        const bool on = shownMaterial() == prefab + "OnMaterial";
        EXPECT_EQ(light().enabled(), on) << "light and material disagree";
        return on;
    }
};

INSTANTIATE_TEST_SUITE_P(Kinds, Led01To04,
                         ::testing::Values(LampCase{"Led01"}, LampCase{"Led02"}, LampCase{"Led03"},
                                           LampCase{"Led04"}),
                         [](const auto& info) { return std::string(info.param.prefab); });

TEST_P(Led01To04, StartsDarkAsTheSceneShowsIt) {
    bench.frames(1);
    EXPECT_EQ(shownMaterial(), prefab + "OffMaterial");
    EXPECT_FALSE(light().enabled());
    EXPECT_FALSE(bench.read<bool>(field("phase")));
}

TEST_P(Led01To04, LitBeforeTheFirstFrameShowsInTheFirstFrame) {
    // As a level script's start-up does: before the lamp's first frame step.
    write(true);
    bench.engine->frame();
    EXPECT_TRUE(lit());
}

TEST_P(Led01To04, FollowsWritesBothWaysAndKeepsTheOtherEntries) {
    bench.frames(1);
    // A copy of the list taken before any write, against which the untouched entries are compared.
    const auto before = renderer().materials();
    for (bool on : {true, false, true}) {
        write(on);
        bench.frames(1);
        EXPECT_EQ(lit(), on);
        const auto now = renderer().materials();
        // Fatal on a mismatch, because the loop below indexes before by the size of now.
        ASSERT_EQ(now.size(), before.size());
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (i != 1) {
                EXPECT_EQ(now[i], before[i]) << "entry " << i << " changed";
            }
        }
    }
}

// Two writes that cancel out must leave the look as it was, tried from dark (on, off) and from lit
// (off, on).
TEST_P(Led01To04, TogglingTwiceBetweenFramesShowsNothing) {
    bench.frames(1);
    write(true);
    write(false);
    bench.frames(2);
    EXPECT_FALSE(lit());
    write(true);
    bench.frames(1);
    write(false);
    write(true);
    bench.frames(2);
    EXPECT_TRUE(lit());
}

TEST_P(Led01To04, WritingTheShownValueTouchesNothing) {
    write(true);
    bench.frames(1);
    // Something else dims the light; a repeated write must not turn it back on.
    light().setEnabled(false);
    write(true);
    bench.frames(2);
    // Reads the light directly: lit() would report a disagreement here, since the material was
    // switched on and only the light was turned off by hand.
    EXPECT_FALSE(light().enabled());
}

TEST_P(Led01To04, KeepsFollowingAfterTheLevelIsFinished) {
    bench.finish();
    write(true);
    bench.frames(1);
    EXPECT_TRUE(lit());
    write(false);
    bench.frames(1);
    EXPECT_FALSE(lit());
}

// Relative brightness of a colour, for telling a lit lens from a dark one.
float luminance(const Vec4& c) {
    // The weights add up to 1, so white gives 1 and a grey of 0.5 gives 0.5; alpha is ignored.
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

TEST_P(Led01To04, LitAndDarkAreTellableApartAtAGlance) {
    auto& res = bench.engine->resources();
    auto on = res.material("Materials/" + prefab + "OnMaterial");
    auto off = res.material("Materials/" + prefab + "OffMaterial");
    // A ratio rather than a fixed level: an off colour of luminance 0.1 needs an on colour above
    // 0.4.
    EXPECT_GT(luminance(on->color("_Color")), 4.0f * luminance(off->color("_Color")));
    EXPECT_GT(luminance(on->color("_EmissionColor")), 0.3f);
    EXPECT_EQ(luminance(off->color("_EmissionColor")), 0.0f);
}

} // namespace
} // namespace voltikon::game
