#pragma once
// Mixed sound on its way from the game's mixer (main thread) to the audio device (its own thread; the caller
// locks). Bounded: when the game runs ahead of real time the oldest samples go, so the sound keeps up with
// the picture; when it runs dry the device gets silence.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace voltikon::device {

class SampleRing {
  public:
    // capacity: floats held at most; keepAt: when more than maxQueued are waiting, the oldest are dropped
    // down to keepAt. Counts are kept even, so left and right stay paired.
    SampleRing(std::size_t capacity, std::size_t maxQueued, std::size_t keepAt)
        : ring_(capacity, 0.0f), maxQueued_(maxQueued & ~std::size_t(1)), keepAt_(keepAt & ~std::size_t(1)) {}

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
    // Fills dst with n floats: what is queued, then silence.
    void pop(float* dst, std::size_t n) {
        const std::size_t size = ring_.size();
        const std::size_t take = std::min(n, fill_);
        for (std::size_t i = 0; i < take; ++i)
            dst[i] = ring_[(read_ + i) % size];
        read_ = (read_ + take) % size;
        fill_ -= take;
        std::fill(dst + take, dst + n, 0.0f);
    }
    std::size_t queued() const { return fill_; }

  private:
    std::vector<float> ring_;
    std::size_t maxQueued_, keepAt_;
    std::size_t read_ = 0, fill_ = 0;
};

} // namespace voltikon::device
