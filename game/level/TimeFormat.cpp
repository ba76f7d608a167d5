#include "game/level/TimeFormat.h"

#include <charconv>
#include <cmath>

namespace voltikon::game {

TimeParts splitTime(float t) {
    // Every step stays in float on purpose: the truncation of the shown hundredths depends on it.
    const float a = std::floor(t);
    const float frac = t - a;
    const float scaled = frac * 100.0f;
    return TimeParts{a, std::floor(scaled)};
}

// The HUD formats both parts every frame: to_chars gives printf's "%.0f" digits without its cost.
std::string formatSeconds(float seconds) {
    char buf[64];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, static_cast<double>(seconds), std::chars_format::fixed, 0);
    return std::string(buf, r.ptr);
}

std::string formatHundredths(float hundredths) {
    // "%02.0f": at least two digits.
    std::string s = formatSeconds(hundredths);
    if (s.size() < 2) s.insert(s.begin(), 2 - s.size(), '0');
    return s;
}

std::string formatTime(float t) {
    const TimeParts p = splitTime(t);
    return formatSeconds(p.seconds) + ":" + formatHundredths(p.hundredths);
}

} // namespace voltikon::game
