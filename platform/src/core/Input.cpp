/*
 * Collects finger events between frames and turns them into at most one Touch per entry when
 * beginFrame() runs. A lifted finger stays listed until its final phase has been reported.
 */
#include "voltikon/platform/Input.h"
#include <algorithm>

namespace voltikon {

// Skips lifted fingers, so the same id can go down again while its earlier touch still waits to be
// reported.
InputFeed::Finger* InputFeed::get(int id) {
    for (auto& f : fingers_)
        if (f.id == id && !f.upPending) return &f;
    return nullptr;
}
const InputFeed::Finger* InputFeed::get(int id) const {
    for (auto& f : fingers_)
        if (f.id == id && !f.upPending) return &f;
    return nullptr;
}

void InputFeed::fingerDown(int finger, Vec2 pos) {
    if (get(finger)) return; // already down
    // Decided once, at touch-down. A refused finger is never reported, yet isDown() and position()
    // still see it.
    const bool hidden = admit_ && !admit_(finger, pos);
    fingers_.push_back(Finger{finger, pos, pos, false, false, false, false, hidden});
}
void InputFeed::fingerMove(int finger, Vec2 pos) {
    // Several moves between two frames collapse into the last position.
    if (auto* f = get(finger)) f->pos = pos;
}
void InputFeed::fingerUp(int finger) {
    if (auto* f = get(finger)) f->upPending = true;
}
void InputFeed::fingerCancel(int finger) {
    if (auto* f = get(finger)) {
        f->upPending = true;
        f->cancel = true;
    }
}
bool InputFeed::isDown(int finger) const {
    return get(finger) != nullptr;
}
Vec2 InputFeed::position(int finger) const {
    auto* f = get(finger);
    return f ? f->pos : Vec2(0.0f);
}

void InputFeed::beginFrame(std::vector<Touch>& out, bool& backDown) {
    out.clear();
    backDown = backPending_;
    backPending_ = false;
    for (auto& f : fingers_) {
        if (f.hidden) {
            f.gone = f.upPending;
            continue;
        }
        Touch t;
        t.fingerId = f.id;
        t.position = f.pos;
        // A tap that fits between two frames gives Began in the first and Ended in the second, as
        // one entry carries one phase per frame.
        if (!f.reportedBegan) {
            // A finger that went down and up before any frame still shows its Began first.
            t.phase = TouchPhase::Began;
            f.reportedBegan = true;
        } else if (f.upPending) {
            t.phase = f.cancel ? TouchPhase::Canceled : TouchPhase::Ended;
            f.gone = true; // removed below; a flag, since any finger number may be in use
        } else {
            t.phase = f.pos == f.lastReported ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        f.lastReported = f.pos;
        out.push_back(t);
    }
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.gone; }),
                   fingers_.end());
}

} // namespace voltikon
