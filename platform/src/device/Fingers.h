#pragma once
// From pointer devices to the engine's fingers. The mouse is finger 0; a press with Ctrl held leaves its
// finger down after the button comes up (shown as a marker) so the next press is another finger, which is how
// a mouse player holds one control while working a second. Touch screens give real fingers. No SDL here, so
// the rules can be tested without a window.
#include "voltikon/platform/Input.h"
#include <cstdint>
#include <utility>
#include <vector>

namespace voltikon::device {

// Where finger events go: straight into the engine's feed, or through the recorder.
class FingerSink {
  public:
    virtual ~FingerSink() = default;
    virtual void fingerDown(int finger, Vec2 pos) = 0;
    virtual void fingerMove(int finger, Vec2 pos) = 0;
    virtual void fingerUp(int finger) = 0;
    // The system took the finger away (it was not lifted): what it pressed must not act.
    virtual void fingerCancel(int finger) = 0;
    virtual void backKey() = 0;
};

class FeedSink final : public FingerSink {
  public:
    explicit FeedSink(InputFeed& feed) : feed_(&feed) {}
    void fingerDown(int f, Vec2 p) override { feed_->fingerDown(f, p); }
    void fingerMove(int f, Vec2 p) override { feed_->fingerMove(f, p); }
    void fingerUp(int f) override { feed_->fingerUp(f); }
    void fingerCancel(int f) override { feed_->fingerCancel(f); }
    void backKey() override { feed_->backKey(); }

  private:
    InputFeed* feed_;
};

// Swallows everything: the player's hands are off while a script drives the window.
class NullSink final : public FingerSink {
  public:
    void fingerDown(int, Vec2) override {}
    void fingerMove(int, Vec2) override {}
    void fingerUp(int) override {}
    void fingerCancel(int) override {}
    void backKey() override {}
};

class PointerFingers {
  public:
    explicit PointerFingers(FingerSink* sink = nullptr) : sink_(sink) {}
    void setSink(FingerSink* sink) { sink_ = sink; }
    FingerSink* sink() const { return sink_; }
    // Radius in pixels within which a press lands on a held finger's marker (and lets it go).
    void setMarkerRadius(float r) { markerRadius_ = r; }
    float markerRadius() const { return markerRadius_; }

    void mouseDown(Vec2 pos, bool ctrl);
    void mouseMove(Vec2 pos);
    void mouseUp(Vec2 pos);
    // Lets go of every finger held by Ctrl (right button).
    void releaseHeld();
    // The window lost the pointer: a button that is down will not report coming up.
    void focusLost();

    void touchDown(std::int64_t id, Vec2 pos);
    void touchMove(std::int64_t id, Vec2 pos);
    void touchUp(std::int64_t id);
    // The system cancelled a touch (or, with cancelTouches, every touch: the window lost them).
    void touchCancel(std::int64_t id);
    void cancelTouches();

    // Screen positions of the fingers held by Ctrl.
    const std::vector<Vec2>& markers() const { return markers_; }
    int mouseFinger() const { return mouseFinger_; }

  private:
    int lowestFree() const;
    FingerSink* sink_;
    int mouseFinger_ = -1;
    bool mouseHolds_ = false; // Ctrl was down when this press began
    bool swallowUp_ = false;  // the press only let go of a held finger
    float markerRadius_ = 24.0f;
    Vec2 mousePos_{0.0f};
    std::vector<int> heldIds_;
    std::vector<Vec2> markers_;
    std::vector<std::pair<std::int64_t, int>> touches_;
};

} // namespace voltikon::device
