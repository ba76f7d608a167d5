// A rocker switch shows its state at a glance: it tips well over each way, and the "I" printed on its on end
// is lit only while it is on, several times brighter than when off.
#include "tests/game/gadgets/GadgetBench.h"

#include <gtest/gtest.h>

namespace voltikon::game {
namespace {

using testing::GadgetBench;
using testing::placed;

// The rocker's tilt about X in degrees, -180 to 180.
float tilt(const GameObject& rocker) {
    const float a = rocker.localEulerAngles().x;
    return a > 180.0f ? a - 360.0f : a;
}

float luminance(const Vec4& c) {
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

TEST(RockerLook, TipsFarAndLightsItsIWhenOn) {
    GadgetBench bench{{placed("Switch02", "Switch02_1")}};
    Engine& e = *bench.engine;
    const GameObject& rocker = e.require("Switch02_1/Rocker");
    const TextMesh& mark = e.requireComponent<TextMesh>("Switch02_1/Rocker/OnMark");
    bench.frames(1);
    const float offTilt = tilt(rocker);
    const float offLight = luminance(mark.color);
    bench.driver->tap("Switch02_1");
    bench.wait(0.5f);
    const float onTilt = tilt(rocker);
    const float onLight = luminance(mark.color);
    EXPECT_GE(offTilt, 19.9f);
    EXPECT_LE(onTilt, -19.9f);
    EXPECT_EQ(mark.text, "I");
    EXPECT_GE((onLight + 0.05f) / (offLight + 0.05f), 3.0f);
    bench.driver->tap("Switch02_1");
    bench.wait(0.5f);
    EXPECT_EQ(luminance(mark.color), offLight);
    EXPECT_NEAR(tilt(rocker), offTilt, 0.01f);
}

} // namespace
} // namespace voltikon::game
