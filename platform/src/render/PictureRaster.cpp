/*
 * Turns picture recipes into premultiplied RGBA bytes and shrinks such pictures by halves.
 * rasterizePicture makes the full-size level; halfSize takes that, or its own result, and gives
 * the next smaller one. Its plain average of the four channels is right only for premultiplied
 * colours.
 */
#include "render/PictureRaster.h"
#include "voltikon/platform/Picture.h"
#include <algorithm>

namespace voltikon::gfx {

TexturePixels rasterizePicture(const nlohmann::json& recipe) {
    auto image = renderPictureRecipe(recipe);
    TexturePixels out;
    out.width = image.width;
    out.height = image.height;
    out.rgba = std::move(image.rgba);
    for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        // Adding 127 rounds to the nearest byte: colour 200 at alpha 128 gives (25600 + 127) / 255
        // = 100.
        unsigned a = out.rgba[i + 3];
        for (int c = 0; c < 3; ++c)
            out.rgba[i + c] = static_cast<std::uint8_t>((out.rgba[i + c] * a + 127) / 255);
    }
    return out;
}

TexturePixels halfSize(const TexturePixels& in) {
    TexturePixels out;
    out.width = std::max(1, in.width / 2);
    out.height = std::max(1, in.height / 2);
    out.rgba.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    // Source rows and columns [2i, end) for output i; the last one also takes a leftover odd line.
    auto span = [](int i, int outSize, int inSize, int& a, int& b) {
        // Five columns give two outputs: the first takes columns 0 and 1, the second 2 to 4. A
        // side of one pixel gives [0, 1).
        a = std::min(2 * i, inSize - 1);
        b = i == outSize - 1 ? inSize : std::min(2 * i + 2, inSize);
    };
    for (int y = 0; y < out.height; ++y) {
        int y0, y1;
        span(y, out.height, in.height, y0, y1);
        for (int x = 0; x < out.width; ++x) {
            int x0, x1;
            span(x, out.width, in.width, x0, x1);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p =
                        &in.rgba[(std::size_t(sy) * std::size_t(in.width) + std::size_t(sx)) * 4];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += p[c];
                }
            // Usually 4, but 9 in the corner where both sides are odd; half of it is added below
            // to round to nearest.
            const unsigned n = unsigned((y1 - y0) * (x1 - x0));
            std::uint8_t* q = &out.rgba[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 4];
            for (int c = 0; c < 4; ++c)
                q[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

} // namespace voltikon::gfx
