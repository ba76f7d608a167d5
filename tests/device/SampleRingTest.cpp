// The sound queue between the mixer and the device: order kept, silence when dry, bounded delay.
#include "device/SampleRing.h"
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

using voltikon::device::SampleRing;

TEST(SampleRing, PassesSamplesInOrderAndFillsSilenceWhenDry) {
    SampleRing ring(8, 8, 8);
    const float a[] = {1, 2, 3, 4, 5, 6};
    ring.push(a, 6);
    float out[4];
    ring.pop(out, 4);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{1, 2, 3, 4}));
    const float b[] = {7, 8, 9, 10}; // wraps around the end of the ring
    ring.push(b, 4);
    float rest[8];
    ring.pop(rest, 8);
    EXPECT_EQ(std::vector<float>(rest, rest + 8), (std::vector<float>{5, 6, 7, 8, 9, 10, 0, 0}));
    EXPECT_EQ(ring.queued(), 0u);
}

TEST(SampleRing, KeepsTheDelayBoundedByDroppingTheOldestInPairs) {
    // Room for 16, but more than 10 waiting is cut back to the newest 4.
    SampleRing ring(16, 10, 4);
    std::vector<float> in(12);
    std::iota(in.begin(), in.end(), 1.0f);
    ring.push(in.data(), in.size());
    EXPECT_EQ(ring.queued(), 4u);
    float out[4];
    ring.pop(out, 4);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{9, 10, 11, 12}));
    // Beyond the capacity in one push: the newest stay, still paired left and right.
    std::vector<float> many(36);
    std::iota(many.begin(), many.end(), 100.0f);
    ring.push(many.data(), many.size());
    ASSERT_EQ(ring.queued(), 4u);
    float last[4];
    ring.pop(last, 4);
    EXPECT_EQ(std::vector<float>(last, last + 4), (std::vector<float>{132, 133, 134, 135}));
}
