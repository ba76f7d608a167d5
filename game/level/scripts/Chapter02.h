#pragma once
// What the levels of chapter two share: the glow of water in a pipe, the spring's pace in seconds, the
// blink that marks what is asked next, and the edge of a momentary press.
#include "game/gadgets/levers/Spring02Controller.h"
#include "voltikon/platform/Engine.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game::chapter02 {

// Water glowing in a pipe, from empty (dark) to full.
inline Vec4 waterGlow(float fill) {
    const float f = std::clamp(fill, 0.0f, 1.0f);
    return Vec4(0.1f * f, 0.55f * f, 0.95f * f, 1.0f);
}

// The spring unwinds a fixed number of degrees a frame; the levels give it a pace in degrees a second, so
// that a wound spring runs for the same time at every frame length.
inline void setPace(Spring02Controller& spring, float degreesPerSecond, float frameTime) {
    spring.speed = degreesPerSecond * frameTime;
}

// The light that marks what is asked next: on for the first half of every 0.8 s.
inline bool blink(float time) {
    return std::fmod(time, 0.8f) < 0.4f;
}

// True once per press of a momentary button: `held` is its phase now, `was` the phase last seen.
inline bool pressed(bool held, bool& was) {
    const bool edge = held && !was;
    was = held;
    return edge;
}

} // namespace voltikon::game::chapter02
