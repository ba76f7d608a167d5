#pragma once
// Shared pieces of the desktop tests: one window and GL context for the whole run, engines booted the way the
// game boots them, reading back frames and comparing pixels.
#include "Host.h"
#include "sdl/SdlBackend.h"
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace voltikon::dkit {

void startCountingAllocations();
long stopCountingAllocations();

// The run's window (540x960, offscreen unless SDL_VIDEODRIVER says otherwise); nullptr with the reason when
// no GL ES 3 context can be had.
desktop::SdlBackend* window(std::string* why = nullptr);
void closeDesktop();

// Where the tests leave their pictures (the build folder), created on first use.
std::filesystem::path shotsDir();

// A frame as read back: RGBA, bottom row first.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

// Draws the engine's current state into the window and reads it back; also written to shotsDir()/name.png
// when a name is given.
Frame draw(Engine& engine, const std::string& name = {});

// Distinct colours in the frame (to 5 bits a channel).
int colourCount(const Frame& f);
// Mean absolute difference of the RGB channels over a square around a pixel, 0 to 255.
double regionDifference(const Frame& a, const Frame& b, Vec2 centre, int radius);
// Share of pixels whose colour differs by more than a little.
double changedShare(const Frame& a, const Frame& b);

struct Booted {
    std::unique_ptr<app::Host> host;
    Engine& engine() { return *host->engine; }
};
// An engine on the given content folder (the game's by default), booted into a scene at 540x960, with a
// fresh data folder.
Booted boot(const std::string& scene, const std::filesystem::path& content = {});

std::filesystem::path fixtureContent();

} // namespace voltikon::dkit
