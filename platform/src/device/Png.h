#pragma once
// PNG files of rendered frames (stb_image_write).
#include <cstdint>
#include <string>
#include <vector>

namespace voltikon::device {

// rgba as GL reads it: bottom row first. Written top row first and opaque. False when the file cannot be
// written.
bool writePngBottomUp(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

} // namespace voltikon::device
