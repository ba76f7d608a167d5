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

} // namespace voltikon::gfx
