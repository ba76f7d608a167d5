/*
 * Turns one mouse and any number of touches into small numbered fingers and reports them to a
 * sink. The mouse finger, the held fingers and the touches draw their ids from one pool, so no two
 * fingers that are down share an id. A press with ctrl leaves its finger down after the button is
 * released, with a marker that can be pressed to let it go. heldIds_ and markers_ run in parallel
 * and must change together. Without a sink the state is still kept.
 */
#include "device/Fingers.h"
#include <algorithm>

namespace voltikon::device {

// Ids are reused once free: with the mouse on 0 and a held finger on 1, the next is 2.
int PointerFingers::lowestFree() const {
    for (int id = 0;; ++id) {
        bool used =
            id == mouseFinger_ || std::find(heldIds_.begin(), heldIds_.end(), id) != heldIds_.end() ||
            std::any_of(touches_.begin(), touches_.end(), [&](const auto& t) { return t.second == id; });
        if (!used) return id;
    }
}

void PointerFingers::mouseDown(Vec2 pos, bool ctrl) {
    if (mouseFinger_ >= 0) return; // a second button while one is down is the same finger
    // A press on a held finger's marker lets that finger go and puts no new one down.
    for (std::size_t i = 0; i < markers_.size(); ++i)
        if (glm::length(markers_[i] - pos) <= markerRadius_) {
            if (sink_) sink_->fingerUp(heldIds_[i]);
            heldIds_.erase(heldIds_.begin() + long(i));
            markers_.erase(markers_.begin() + long(i));
            swallowUp_ = true;
            return;
        }
    mouseFinger_ = lowestFree();
    // ctrl is read at the press, so letting go of the key before the button changes nothing.
    mouseHolds_ = ctrl;
    mousePos_ = pos;
    if (sink_) sink_->fingerDown(mouseFinger_, pos);
}

void PointerFingers::mouseMove(Vec2 pos) {
    // Remembered even with no finger down; focusLost gets no position and uses this one.
    mousePos_ = pos;
    if (mouseFinger_ >= 0 && sink_) sink_->fingerMove(mouseFinger_, pos);
}

void PointerFingers::mouseUp(Vec2 pos) {
    if (swallowUp_) {
        swallowUp_ = false;
        return;
    }
    if (mouseFinger_ < 0) return;
    // fingerUp carries no position, so the last one is sent as a move first.
    if (sink_) sink_->fingerMove(mouseFinger_, pos);
    if (mouseHolds_) {
        heldIds_.push_back(mouseFinger_);
        markers_.push_back(pos);
    } else if (sink_)
        sink_->fingerUp(mouseFinger_);
    mouseFinger_ = -1;
    mouseHolds_ = false;
}

void PointerFingers::releaseHeld() {
    for (int id : heldIds_)
        if (sink_) sink_->fingerUp(id);
    heldIds_.clear();
    markers_.clear();
}

void PointerFingers::focusLost() {
    // The awaited release may not arrive. Left set, the flag would swallow the release of a later
    // press and leave that finger down.
    swallowUp_ = false;
    if (mouseFinger_ < 0) return;
    if (mouseHolds_) {
        // It was meant to stay down; keep it where it is.
        heldIds_.push_back(mouseFinger_);
        markers_.push_back(mousePos_);
    } else if (sink_)
        sink_->fingerUp(mouseFinger_);
    mouseFinger_ = -1;
    mouseHolds_ = false;
}

void PointerFingers::touchDown(std::int64_t id, Vec2 pos) {
    // A repeated down for a known id is ignored, so one touch can't take two fingers.
    for (auto& t : touches_)
        if (t.first == id) return;
    int f = lowestFree();
    touches_.emplace_back(id, f);
    if (sink_) sink_->fingerDown(f, pos);
}

void PointerFingers::touchMove(std::int64_t id, Vec2 pos) {
    for (auto& t : touches_)
        if (t.first == id) {
            if (sink_) sink_->fingerMove(t.second, pos);
            return;
        }
}

void PointerFingers::touchUp(std::int64_t id) {
    for (std::size_t i = 0; i < touches_.size(); ++i)
        if (touches_[i].first == id) {
            if (sink_) sink_->fingerUp(touches_[i].second);
            touches_.erase(touches_.begin() + long(i));
            return;
        }
}

// Reported apart from a lift, so the sink can drop the gesture instead of completing it.
void PointerFingers::touchCancel(std::int64_t id) {
    for (std::size_t i = 0; i < touches_.size(); ++i)
        if (touches_[i].first == id) {
            if (sink_) sink_->fingerCancel(touches_[i].second);
            touches_.erase(touches_.begin() + long(i));
            return;
        }
}

// Leaves the mouse finger and the held fingers alone.
void PointerFingers::cancelTouches() {
    for (auto& t : touches_)
        if (sink_) sink_->fingerCancel(t.second);
    touches_.clear();
}

} // namespace voltikon::device
