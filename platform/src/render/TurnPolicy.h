#pragma once
// When a frame of a turn is drawn coarse, and how coarse. While the camera turns every frame is a full
// redraw, and a software renderer spends most of it shading pixels: the 3D picture is then drawn at a share
// of the resolution on each axis and stretched over the window. A turn ends a few frames after the view
// last moved (see turning); the frame after it is drawn sharp, whole.
#include "render/FrameParts.h"
#include "render/MotionLadder.h"

namespace voltikon::gfx {

class TurnPolicy {
  public:
    // See GlRenderer::setMotionScale: turns start afresh.
    void setMotionScale(float share, long long fromPixels) {
        motionScale_ = std::clamp(share, 0.1f, 1.0f);
        minPixels_ = fromPixels;
        ladder_.setTop(motionScale_);
        prepared_ = false;
    }
    void setBudget(float ms) { ladder_.setBudget(ms); }
    void setAlwaysRedraw(bool always) { alwaysRedraw_ = always; }
    bool alwaysRedraw() const { return alwaysRedraw_; }
    // The device cannot draw coarse pictures at this size: turns are drawn sharp.
    void drawSharp() { motionScale_ = 1.0f; }
    // A turning frame, drawn at share(), took this long.
    void turningFrameTook(float ms) { ladder_.turningFrameTook(ms); }
    // The share a turning frame is drawn at now.
    float share() const { return ladder_.share(); }

    // Turns on a screen of this size are drawn coarse. Screens up to minPixels draw turns sharp: a full
    // redraw of one costs no more than a coarse one of a phone's 1080x1920.
    bool coarse(int w, int h) const {
        return motionScale_ < 1.0f && (long long)w * h > minPixels_ && !alwaysRedraw_;
    }
    // Frames still after the view last moved that are still frames of the turn: the finger's moves come at
    // their own pace, and a frame between two of them would otherwise be drawn sharp and whole, only for the
    // turn to go on.
    static constexpr int kSettleFrames = 2;
    // This frame belongs to a turn: the view moved in it or in one of the kSettleFrames before. Once a frame.
    bool turning(bool moving) {
        if (moving) {
            settle_ = kSettleFrames;
            return true;
        }
        if (settle_ == 0) return false;
        --settle_;
        return true;
    }
    // This frame is drawn coarse: it belongs to a turn and turns are drawn coarse at its size.
    bool coarseFrame(bool turning, int w, int h) const { return turning && coarse(w, h); }
    // A software renderer makes the code of the stretch the first time it is asked for one (tens of
    // milliseconds): a frame with little to draw asks for one ahead, once, so the first turn does not start
    // late. True when this frame should.
    bool prepareNow(bool software, int w, int h) {
        if (prepared_ || !software || !coarse(w, h)) return false;
        prepared_ = true;
        return true;
    }
    // The device's objects are gone: the next frame with time to spare prepares again.
    void forgetPrepared() { prepared_ = false; }

  private:
    float motionScale_ = 0.5f;
    long long minPixels_ = 1280LL * 720;
    bool alwaysRedraw_ = false;
    bool prepared_ = false;
    int settle_ = 0;
    MotionLadder ladder_; // the share drawn at, down to half of the motion scale when turns are slow
};

} // namespace voltikon::gfx
