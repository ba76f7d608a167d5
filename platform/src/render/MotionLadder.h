#pragma once
// The share of the resolution a turning frame's 3D picture is drawn at, stepped to what turning frames cost.
// On a software renderer shading is most of a turn's cost, and what a frame costs depends on the machine and
// on what else runs on it: a fixed share is either too coarse for a fast machine or too slow for a busy one.
#include <algorithm>
#include <array>
#include <cstddef>

namespace voltikon::gfx {

class MotionLadder {
  public:
    // The rungs, as shares of the top: from the top down to half of it.
    static constexpr std::array<float, 6> kRungs{1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
    // A step down needs this many turning frames over the budget in a row, so one slow frame (another
    // program took the core for a moment) does not blur the rest of the turn; a frame far over it
    // (kFarOver of the budget) steps down at once, so a turn that starts far too slow is not slow for long.
    static constexpr int kSlowToStepDown = 2;
    static constexpr float kFarOver = 1.5f;
    // A step up needs this many turning frames well inside it (kRoomToStepUp of the budget) in a row: a
    // rung up costs more, and stepping back and forth would make the picture pulse.
    static constexpr int kFastToStepUp = 8;
    static constexpr float kRoomToStepUp = 0.6f;

    // top: the share while nothing says it is too slow. A new top starts at it.
    void setTop(float top) {
        top_ = top;
        rung_ = 0;
        slow_ = fast_ = 0;
    }
    // budgetMs: what a turning frame may take; 0 keeps the top share whatever the frames cost.
    void setBudget(float budgetMs) {
        budget_ = std::max(0.0f, budgetMs);
        if (budget_ == 0.0f) setTop(top_);
    }
    float budget() const { return budget_; }
    float share() const { return top_ * kRungs[std::size_t(rung_)]; }

    // A turning frame, drawn at share(), took this long.
    void turningFrameTook(float ms) {
        if (budget_ == 0.0f) return;
        if (ms > budget_) {
            fast_ = 0;
            if (++slow_ >= kSlowToStepDown || ms > kFarOver * budget_) {
                slow_ = 0;
                rung_ = std::min(rung_ + 1, int(kRungs.size()) - 1);
            }
        } else if (ms < kRoomToStepUp * budget_) {
            slow_ = 0;
            if (++fast_ >= kFastToStepUp) {
                fast_ = 0;
                rung_ = std::max(rung_ - 1, 0);
            }
        } else {
            slow_ = fast_ = 0;
        }
    }

  private:
    float top_ = 0.5f;
    float budget_ = 0.0f;
    int rung_ = 0;
    int slow_ = 0, fast_ = 0;
};

} // namespace voltikon::gfx
