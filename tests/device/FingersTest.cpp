// Mouse and touch to fingers: what the engine's feed receives for each way of pressing.
#include "device/Fingers.h"
#include <gtest/gtest.h>
#include <sstream>

using namespace voltikon;
using namespace voltikon::device;

namespace {

// Writes what it is given as short words: "d0@10,20 m0@11,20 u0 b".
class Log final : public FingerSink {
  public:
    std::ostringstream s;
    void fingerDown(int f, Vec2 p) override { s << "d" << f << "@" << p.x << "," << p.y << " "; }
    void fingerMove(int f, Vec2 p) override { s << "m" << f << "@" << p.x << "," << p.y << " "; }
    void fingerUp(int f) override { s << "u" << f << " "; }
    void fingerCancel(int f) override { s << "c" << f << " "; }
    void backKey() override { s << "b "; }
    std::string take() {
        std::string r = s.str();
        s.str("");
        return r;
    }
};

} // namespace

TEST(Fingers, MouseIsFingerZeroAndCtrlKeepsItDown) {
    Log log;
    PointerFingers p(&log);
    p.setMarkerRadius(20);
    // A plain click: finger 0 down, moved to where the button came up, lifted.
    p.mouseDown({100, 200}, false);
    p.mouseMove({110, 200});
    p.mouseUp({120, 200});
    EXPECT_EQ(log.take(), "d0@100,200 m0@110,200 m0@120,200 u0 ");
    EXPECT_TRUE(p.markers().empty());

    // Ctrl+click: finger 0 stays down and shows a marker; the next click is finger 1.
    p.mouseDown({300, 300}, true);
    p.mouseUp({300, 300});
    EXPECT_EQ(log.take(), "d0@300,300 m0@300,300 ");
    ASSERT_EQ(p.markers().size(), 1u);
    EXPECT_EQ(p.markers()[0], Vec2(300, 300));
    p.mouseDown({50, 50}, false);
    p.mouseUp({50, 50});
    EXPECT_EQ(log.take(), "d1@50,50 m1@50,50 u1 ");

    // A second held finger, then a click on the first one's marker lets only that one go.
    p.mouseDown({400, 100}, true);
    p.mouseUp({400, 100});
    log.take();
    p.mouseDown({305, 295}, false);
    p.mouseMove({310, 290});
    p.mouseUp({310, 290});
    EXPECT_EQ(log.take(), "u0 ");
    ASSERT_EQ(p.markers().size(), 1u);
    EXPECT_EQ(p.markers()[0], Vec2(400, 100));

    // The freed number is the lowest again; the right button lets every held finger go.
    p.mouseDown({10, 10}, false);
    EXPECT_EQ(log.take(), "d0@10,10 ");
    p.mouseUp({10, 10});
    p.releaseHeld();
    EXPECT_EQ(log.take(), "m0@10,10 u0 u1 ");
    EXPECT_TRUE(p.markers().empty());
}

TEST(Fingers, LostFocusLiftsAPlainPressAndKeepsAHeldOne) {
    Log log;
    PointerFingers p(&log);
    p.mouseDown({5, 5}, false);
    p.focusLost();
    EXPECT_EQ(log.take(), "d0@5,5 u0 ");
    p.mouseUp({5, 5}); // the late release of a lifted finger does nothing
    EXPECT_EQ(log.take(), "");
    p.mouseDown({7, 7}, true);
    p.mouseMove({8, 9});
    p.focusLost();
    EXPECT_EQ(log.take(), "d0@7,7 m0@8,9 ");
    ASSERT_EQ(p.markers().size(), 1u);
    EXPECT_EQ(p.markers()[0], Vec2(8, 9));
}

TEST(Fingers, TouchesTakeTheLowestFreeNumbers) {
    Log log;
    PointerFingers p(&log);
    p.mouseDown({1, 1}, true); // finger 0, held
    p.mouseUp({1, 1});
    log.take();
    p.touchDown(1000, {10, 10});
    p.touchDown(77, {20, 20});
    p.touchDown(77, {21, 21}); // the device repeating itself does not add a finger
    p.touchMove(1000, {12, 10});
    p.touchMove(5, {0, 0}); // unknown touch: nothing
    p.touchUp(1000);
    p.touchDown(9, {30, 30}); // reuses the freed number 1
    p.touchUp(77);
    p.touchUp(77);
    EXPECT_EQ(log.take(), "d1@10,10 d2@20,20 m1@12,10 u1 d1@30,30 u2 ");
    // A mouse press while touches are down takes the next free number too.
    p.mouseDown({300, 300}, false);
    EXPECT_EQ(log.take(), "d2@300,300 ");
}
