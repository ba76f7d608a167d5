/*
 * Moves the rendered recipe's pixels into the result and scales their colours by alpha in place.
 */
#include "sdl/PictureRaster.h"
#include "voltikon/platform/Picture.h"

namespace voltikon::gfx {

TexturePixels rasterizePicture(const nlohmann::json& recipe) {
    auto image = renderPictureRecipe(recipe);
    TexturePixels out;
    out.width = image.width;
    out.height = image.height;
    out.rgba = std::move(image.rgba);
    for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        unsigned a = out.rgba[i + 3];
        // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
        for (int c = 0; c < 3; ++c)
            out.rgba[i + c] = static_cast<std::uint8_t>((out.rgba[i + c] * a + 127) / 255);
    }
    return out;
}

} // namespace voltikon::gfx
