// The mip chain made on the CPU: sizes halve like the driver's, and every level keeps the average colour, so
// a small picture on screen shows the same tint as a large one.
#include "render/PictureRaster.h"
#include <gtest/gtest.h>

using voltikon::gfx::halfSize;
using voltikon::gfx::TexturePixels;

namespace {

// One channel value per pixel, copied to all four channels.
TexturePixels grey(int w, int h, std::initializer_list<int> values) {
    TexturePixels t;
    t.width = w;
    t.height = h;
    for (int v : values)
        for (int c = 0; c < 4; ++c)
            t.rgba.push_back(static_cast<std::uint8_t>(v));
    return t;
}

std::vector<int> channel0(const TexturePixels& t) {
    std::vector<int> out;
    for (std::size_t i = 0; i < t.rgba.size(); i += 4)
        out.push_back(t.rgba[i]);
    return out;
}

} // namespace

TEST(MipChain, HalvesLikeTheDriverAndAveragesWhatEachPixelCovers) {
    struct Case {
        const char* what;
        TexturePixels in;
        int w, h;
        std::vector<int> out;
    };
    const Case cases[] = {
        {"2x2 blocks", grey(4, 2, {0, 100, 200, 200, 50, 150, 0, 0}), 2, 1, {75, 100}},
        {"odd width folds the last column in", grey(3, 1, {0, 90, 30}), 1, 1, {40}},
        {"odd height", grey(1, 3, {10, 20, 60}), 1, 1, {30}},
        {"5x2: columns 0-1 and 2-4", grey(5, 2, {0, 0, 30, 30, 30, 0, 0, 30, 30, 30}), 2, 1, {0, 30}},
        {"one pixel stays one pixel", grey(1, 1, {77}), 1, 1, {77}},
        {"rounds to nearest", grey(2, 1, {0, 1}), 1, 1, {1}},
    };
    for (const Case& c : cases) {
        TexturePixels out = halfSize(c.in);
        EXPECT_EQ(out.width, c.w) << c.what;
        EXPECT_EQ(out.height, c.h) << c.what;
        EXPECT_EQ(channel0(out), c.out) << c.what;
    }
}

TEST(MipChain, AChainFromANonSquarePictureEndsInOnePixelWithTheMeanColour) {
    TexturePixels t;
    t.width = 48;
    t.height = 20;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            std::uint8_t v = x < 24 ? 200 : 40; // left half light, right half dark
            t.rgba.insert(t.rgba.end(), {v, v, v, 255});
        }
    int levels = 1;
    while (t.width > 1 || t.height > 1) {
        t = halfSize(t);
        ++levels;
    }
    EXPECT_EQ(levels, 6); // 48x20, 24x10, 12x5, 6x2, 3x1, 1x1
    ASSERT_EQ(t.rgba.size(), 4u);
    EXPECT_NEAR(t.rgba[0], 120, 2);
    EXPECT_EQ(t.rgba[3], 255);
}
