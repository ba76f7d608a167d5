/*
 * Copies a bottom-up RGBA frame into a flipped, opaque buffer and passes it to the stb_image_write
 * encoder, compiled into this unit with static linkage.
 */
#include "device/Png.h"
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace voltikon::device {

bool writePngBottomUp(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // A buffer longer than the picture is accepted and its tail ignored.
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * height * 4) return false;
    std::vector<std::uint8_t> rows(std::size_t(width) * height * 4);
    const std::size_t stride = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        // At height 3, output row 0 comes from source row 2.
        std::memcpy(&rows[std::size_t(y) * stride], &rgba[std::size_t(height - 1 - y) * stride], stride);
        for (std::size_t x = 0; x < std::size_t(width); ++x)
            rows[std::size_t(y) * stride + x * 4 + 3] = 255;
    }
    return stbi_write_png(path.c_str(), width, height, 4, rows.data(), int(stride)) != 0;
}

} // namespace voltikon::device
