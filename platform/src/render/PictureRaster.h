#pragma once
// Picture recipes to texture pixels. Kept apart from the widget headers, whose names the picture code shares.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace voltikon::gfx {

struct TexturePixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // premultiplied alpha, rows from the top
};

// Renders the recipe and premultiplies it, so the texture filter never bleeds the colour of transparent
// pixels into the edges.
TexturePixels rasterizePicture(const nlohmann::json& recipe);

// The next smaller level of a mip chain: each side halved (rounded down, at least 1), each pixel the average
// of the 2x2 block it covers (an odd last row or column folds into the block next to it). Done here rather
// than by the driver, because a software renderer compiles a shader for every size it makes mipmaps of, and
// that cost a hundred milliseconds at start-up.
TexturePixels halfSize(const TexturePixels& level);

} // namespace voltikon::gfx
