#include "game/level/TimeFormat.h"

#include <cmath>
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

namespace voltikon::game {
namespace {

struct TimeCase {
    float t;
    const char* text;
};

// Both parts are truncated in single precision, which is what makes several of these come out the way
// they do (in double precision 0.29 would read 0:28 and 0.57 would read 0:56).
TEST(TimeFormat, TruncatesInSinglePrecision) {
    const TimeCase cases[] = {
        {0.0f, "0:00"},   {0.5f, "0:50"},        {1.8f, "1:79"},   {3.9f, "3:90"},   {7.25f, "7:25"},
        {61.5f, "61:50"}, {59.999f, "59:99"},    {0.29f, "0:29"},  {0.57f, "0:57"},  {2.01f, "2:00"},
        {0.07f, "0:07"},  {0.99999994f, "0:99"}, {10.0f, "10:00"}, {90.0f, "90:00"}, {123.456f, "123:45"},
    };
    for (const TimeCase& c : cases)
        EXPECT_EQ(formatTime(c.t), c.text) << "t = " << c.t;
}

TEST(TimeFormat, PartsAreWholeNumbersBelowTheNextUnit) {
    // The hundredths never reach 100, so the timer never shows 60:00 for a time below 60 s.
    for (float t : {59.999f, 59.9999f, 0.99999994f, 1.9999999f, 1023.99994f}) {
        const TimeParts p = splitTime(t);
        EXPECT_LE(p.hundredths, 99.0f) << t;
        EXPECT_EQ(p.seconds, std::floor(t)) << t;
    }
    EXPECT_EQ(formatSeconds(7.0f), "7");
    EXPECT_EQ(formatSeconds(120.0f), "120");
    EXPECT_EQ(formatHundredths(5.0f), "05");
    EXPECT_EQ(formatHundredths(0.0f), "00");
}

// The fast path for whole numbers must print what printf's "%.0f" prints, for any float it may be given.
TEST(TimeFormat, SecondsPrintAsPrintfDoes) {
    for (float v : {0.0f, -0.0f, 1.0f, -3.0f, 2.5f, 3.5f, 59.4f, 16777216.0f, 1e18f, 3e19f, 1e30f, -1e30f,
                    std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
        EXPECT_EQ(formatSeconds(v), buf) << v;
    }
}

} // namespace
} // namespace voltikon::game
