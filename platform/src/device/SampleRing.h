#pragma once
// Mixed sound on its way from the game's mixer (main thread) to the audio device (its own thread; the caller
// locks). Bounded: when the game runs ahead of real time the oldest samples go, so the sound keeps up with
// the picture; when it runs dry the sound fades out over a few frames rather than dropping to silence (a
// step to zero is heard as a click), and fades back in when samples come again. Samples are stereo pairs.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace voltikon::device {

class SampleRing {
  public:
    // capacity: floats held at most; keepAt: when more than maxQueued are waiting, the oldest are dropped
    // down to keepAt. Counts are kept even, so left and right stay paired. fadeFrames: the length of the fade
    // out when dry and of the fade in after it (0: a hard stop).
    SampleRing(std::size_t capacity, std::size_t maxQueued, std::size_t keepAt, std::size_t fadeFrames = 0)
        : ring_(capacity, 0.0f), maxQueued_(maxQueued & ~std::size_t(1)), keepAt_(keepAt & ~std::size_t(1)),
          fade_(fadeFrames), fadeIn_(0) {}

    void push(const float* src, std::size_t n) {
        const std::size_t size = ring_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (fill_ == size) { // full: the oldest sample goes
                read_ = (read_ + 1) % size;
                --fill_;
            }
            ring_[(read_ + fill_) % size] = src[i];
            ++fill_;
        }
        if (fill_ > maxQueued_) {
            std::size_t drop = (fill_ - keepAt_) & ~std::size_t(1);
            read_ = (read_ + drop) % size;
            fill_ -= drop;
        }
    }
    // Fills dst with n floats (n even): what is queued, then the fade from the last frame down to silence.
    void pop(float* dst, std::size_t n) {
        const std::size_t size = ring_.size();
        const std::size_t take = std::min(n, fill_) & ~std::size_t(1);
        for (std::size_t i = 0; i < take; ++i) {
            float x = ring_[(read_ + i) % size];
            if (fadeIn_ < fade_) {
                x *= float(fadeIn_ + 1) / float(fade_ + 1);
                if (i % 2 == 1) ++fadeIn_;
            }
            dst[i] = x;
        }
        read_ = (read_ + take) % size;
        fill_ -= take;
        if (take >= 2) {
            last_[0] = dst[take - 2];
            last_[1] = dst[take - 1];
            fadeOut_ = fade_;
        }
        for (std::size_t i = take; i < n; ++i) {
            if (fadeOut_ == 0) {
                dst[i] = 0.0f;
                continue;
            }
            dst[i] = last_[i % 2] * float(fadeOut_) / float(fade_ + 1);
            if (i % 2 == 1) --fadeOut_;
        }
        if (take < n) fadeIn_ = 0; // ran dry: what comes next starts from silence
    }
    std::size_t queued() const { return fill_; }

  private:
    std::vector<float> ring_;
    std::size_t maxQueued_, keepAt_;
    std::size_t read_ = 0, fill_ = 0;
    std::size_t fade_;
    std::size_t fadeIn_;      // frames into the fade in; fade_ when it is done
    std::size_t fadeOut_ = 0; // frames of fade out left
    float last_[2] = {0, 0};  // the last frame played
};

} // namespace voltikon::device
