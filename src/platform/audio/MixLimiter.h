#pragma once

#include <array>
#include <cstddef>

namespace kerbside {

// A look-ahead peak limiter for the final mix: below the ceiling it only delays the signal by
// kLatency samples; above it the gain eases down before the peak arrives and recovers
// smoothly after, so the output never passes the ceiling and never clicks.
class MixLimiter {
public:
    static constexpr int kLookahead = 64;  // samples; 1.5 ms at 44.1 kHz
    static constexpr int kLatency = kLookahead - 1;

    // `ceiling` is the largest magnitude let through; `releaseSeconds` how long the gain takes
    // to come most of the way back up.
    explicit MixLimiter(float ceiling = 0.891f, float releaseSeconds = 0.08f, int rate = 44100);

    // Limits `frames` samples in place.
    void Process(float* samples, int frames);
    float ceiling() const { return ceiling_; }

private:
    float ceiling_;
    float release_;
    std::array<float, kLookahead> input_{};  // delay line of the signal
    std::array<float, kLookahead> need_{};   // gain each input sample needs
    std::array<float, kLookahead> hold_{};   // the least need over the look-ahead window
    std::size_t at_ = 0;
    double holdSum_ = kLookahead;
    float gain_ = 1.0f;
};

}  // namespace kerbside
