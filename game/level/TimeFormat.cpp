#include "game/level/TimeFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace voltikon::game {

TimeParts splitTime(float t) {
    // Every step stays in float on purpose: the truncation of the shown hundredths depends on it.
    const float a = std::floor(t);
    const float frac = t - a;
    const float scaled = frac * 100.0f;
    return TimeParts{a, std::floor(scaled)};
}

// The HUD formats both parts every frame, and both are whole numbers there: integer to_chars gives printf's
// "%.0f" digits without its cost (and the browser's C++ library has no floating-point to_chars). Anything
// else takes printf itself.
std::string formatSeconds(float seconds) {
    char buf[64];
    const double v = static_cast<double>(seconds);
    // A negative zero keeps its sign in printf.
    if (v == std::floor(v) && std::fabs(v) < 1e18 && !(v == 0 && std::signbit(v))) {
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
        return std::string(buf, r.ptr);
    }
    const int n = std::snprintf(buf, sizeof buf, "%.0f", v);
    return std::string(buf, n > 0 ? std::size_t(std::min(n, int(sizeof buf) - 1)) : 0);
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
