#include "game/level/TimeFormat.h"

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

std::string formatSeconds(float seconds) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(seconds));
    return buf;
}

std::string formatHundredths(float hundredths) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02.0f", static_cast<double>(hundredths));
    return buf;
}

std::string formatTime(float t) {
    const TimeParts p = splitTime(t);
    return formatSeconds(p.seconds) + ":" + formatHundredths(p.hundredths);
}

} // namespace voltikon::game
