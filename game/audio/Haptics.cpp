/*
 * Turns a played sound into a vibration through two lookups: resource path to Feel, then Feel to a
 * list of durations. playClip calls feel right after starting a clip, and the pattern reaches the
 * engine's vibrator only when the level is above zero and the pattern isn't empty. The tables are
 * constant, so no state passes from one call to the next.
 */
#include "game/audio/Haptics.h"

#include "voltikon/platform/Engine.h"

#include <array>
#include <utility>

namespace voltikon::game {

namespace {

// One row a sound: every press clicks, every detent ticks, every refusal pulses twice, the win rolls.
// Loops (a lever's hum, a valve's hiss) are felt through the finger already and stay out.
constexpr std::array<std::pair<std::string_view, Feel>, 28> kFeels{{
    {"Sounds/button_01", Feel::Press},
    {"Sounds/button_02", Feel::Press},
    {"Sounds/button_03", Feel::Press},
    {"Sounds/button_04", Feel::Press},
    {"Sounds/button_97", Feel::Press},
    {"Sounds/button_98", Feel::Press},
    {"Sounds/button_99", Feel::Press},
    {"Sounds/2state_switch_phase0", Feel::Press},
    {"Sounds/switch_01", Feel::Press},
    {"Sounds/switch_up", Feel::Press},
    {"Sounds/switch_down", Feel::Press},
    {"Sounds/switch_on_off", Feel::Press},
    {"Sounds/knob_02", Feel::Detent},
    {"Sounds/counter_01", Feel::Detent},
    {"Sounds/button_nope_02", Feel::Refusal},
    {"Sounds/button_nope_04", Feel::Refusal},
    {"Sounds/HeroMissed", Feel::Refusal},
    {"Sounds/jingle_negative_01", Feel::Refusal},
    {"Sounds/new_record_stamp", Feel::Stamp},
    {"Sounds/well_done", Feel::Win},
    {"Sounds/well_done_1_star", Feel::Win},
    {"Sounds/well_done_2_stars", Feel::Win},
    {"Sounds/well_done_3_stars", Feel::Win},
    {"Sounds/Success", Feel::Win},
    // The valve's, spring's and wheel's loops and the faders' swish are continuous: nothing to tick.
    {"Sounds/lever01_loop", Feel::None},
    {"Sounds/lever02_loop", Feel::None},
    {"Sounds/knob03_loop", Feel::None},
    {"Sounds/fader03_loop", Feel::None},
}};

constexpr int kPress[] = {10};
constexpr int kDetent[] = {4};
// Odd lengths end on a pulse: 18 on, 70 off, 18 on is two pulses within 106 ms.
constexpr int kRefusal[] = {18, 70, 18};
constexpr int kStamp[] = {35};
constexpr int kWin[] = {20, 60, 20, 60, 70};

// Copies the paths at compile time, since feltSounds needs them contiguous; rows with Feel::None
// are included.
constexpr std::array<std::string_view, kFeels.size()> names() {
    std::array<std::string_view, kFeels.size()> out{};
    for (std::size_t i = 0; i < kFeels.size(); ++i)
        out[i] = kFeels[i].first;
    return out;
}
constexpr auto kNames = names();

} // namespace

// The match is exact and case-sensitive. An unlisted path gives None, just as a listed loop does.
Feel feelOf(std::string_view soundPath) {
    for (const auto& [path, f] : kFeels)
        if (path == soundPath) return f;
    return Feel::None;
}

// The spans view arrays of static storage, so they stay valid after the call.
std::span<const int> patternOf(Feel f) {
    switch (f) {
    case Feel::Press:
        return kPress;
    case Feel::Detent:
        return kDetent;
    case Feel::Refusal:
        return kRefusal;
    case Feel::Stamp:
        return kStamp;
    case Feel::Win:
        return kWin;
    case Feel::None:
        break;
    }
    return {};
}

std::span<const std::string_view> feltSounds() {
    return kNames;
}

void feel(Engine& engine, std::string_view soundPath, float level) {
    // The negated test also turns away NaN. Level only gates: 0.1 and 1.0 give the same pattern.
    if (!(level > 0.0f)) return;
    const auto pattern = patternOf(feelOf(soundPath));
    if (!pattern.empty()) engine.os().vibrate(pattern);
}

} // namespace voltikon::game
