// The home-screen icon, drawn from the game's own picture of the solved machine:
// make_icon RECIPE.json SIZE OUT.png (run under node at build time).
#include "device/Png.h"
#include "voltikon/platform/Picture.h"
#include <cstdlib>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    using nlohmann::json;
    if (argc != 4) {
        std::cerr << "usage: make_icon RECIPE.json SIZE OUT.png\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        const json machine = json::parse(in);
        const int size = std::atoi(argv[2]);
        const double scale = double(size) / double(machine.at("width").get<int>());
        json icon = {{"width", size}, {"height", size}, {"background", "#0f1013"}};
        if (machine.contains("defs")) icon["defs"] = machine["defs"];
        icon["ops"] = json::array({{{"op", "group"}, {"scale", scale}, {"ops", machine.at("ops")}}});
        const voltikon::RgbaImage img = voltikon::renderPictureRecipe(icon);
        // The writer takes rows bottom first, as GL reads them.
        std::vector<std::uint8_t> flipped(img.rgba.size());
        const std::size_t row = std::size_t(img.width) * 4;
        for (int y = 0; y < img.height; ++y)
            std::copy_n(img.rgba.begin() + std::ptrdiff_t(row * std::size_t(y)), row,
                        flipped.begin() + std::ptrdiff_t(row * std::size_t(img.height - 1 - y)));
        if (!voltikon::device::writePngBottomUp(argv[3], img.width, img.height, flipped)) {
            std::cerr << "make_icon: cannot write " << argv[3] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "make_icon: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
