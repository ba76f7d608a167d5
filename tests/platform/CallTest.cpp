// The reflection's stored call: small captures kept inline, others on the heap, both surviving copies of the
// call and the end of the callable they were made from.
#include "voltikon/platform/Registry.h"
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace voltikon {
namespace {

struct Point {
    int x = 0;
    int y = 0;
};

TEST(Call, InlineAndHeapCapturesSurviveCopiesOfTheCall) {
    Call<int(const Point&)> member;
    Call<std::string(const Point&)> named;
    {
        int Point::*m = &Point::y;
        member = [m](const Point& p) { return p.*m; };
        std::string prefix(40, 'p'); // longer than any inline room, and not trivially copyable
        named = [prefix](const Point& p) { return prefix + std::to_string(p.x); };
    }
    const Call<int(const Point&)> memberCopy = member;
    const Call<std::string(const Point&)> namedCopy = named;
    member = {};
    named = {};
    EXPECT_FALSE(member);
    EXPECT_FALSE(named);
    EXPECT_EQ(memberCopy(Point{3, 7}), 7);
    EXPECT_EQ(namedCopy(Point{3, 7}), std::string(40, 'p') + "3");
}

TEST(Call, PassesArgumentsByReferenceAndLetsExceptionsThrough) {
    Call<void(Point&, int)> set = [](Point& p, int v) {
        if (v < 0) throw std::invalid_argument("negative");
        p.x = v;
    };
    Point p;
    set(p, 5);
    EXPECT_EQ(p.x, 5);
    EXPECT_THROW(set(p, -1), std::invalid_argument);
    EXPECT_EQ(p.x, 5);
}

} // namespace
} // namespace voltikon
