#pragma once
#include <string>

namespace voltikon::game {

// A time in seconds split for display: whole seconds and hundredths, both truncated and both computed in
// single precision, so 1.8 gives 1 and 79 and 59.999 gives 59 and 99 (never 60 and 00).
struct TimeParts {
    float seconds = 0.0f;
    float hundredths = 0.0f;
};
TimeParts splitTime(float t);

// Whole seconds as "{0:0}": no leading zeros, no decimals.
std::string formatSeconds(float seconds);
// Hundredths as "{0:00}": at least two digits.
std::string formatHundredths(float hundredths);
// "7:25" for 7.25 s, "61:50" for 61.5 s; minutes are not used.
std::string formatTime(float t);

} // namespace voltikon::game
