#include "platform/audio/MixLimiter.h"

#include <algorithm>
#include <cmath>

namespace kerbside {

MixLimiter::MixLimiter(float ceiling, float releaseSeconds, int rate)
    : ceiling_(ceiling), release_(1.0f - std::exp(-1.0f / (releaseSeconds * float(rate)))) {
    need_.fill(1.0f);
    hold_.fill(1.0f);
}

// The gain for the sample leaving the delay line is the average of the last kLookahead
// window minima; every one of those windows covers that sample, so the average never exceeds
// the gain it needs, and averaging turns the steps of the minima into ramps.
void MixLimiter::Process(float* samples, int frames) {
    for (int f = 0; f < frames; ++f) {
        const float x = samples[f];
        const float magnitude = std::abs(x);
        need_[at_] = magnitude > ceiling_ ? ceiling_ / magnitude : 1.0f;
        const float least = *std::min_element(need_.begin(), need_.end());
        holdSum_ += least - hold_[at_];
        hold_[at_] = least;
        const std::size_t oldest = (at_ + 1) % kLookahead;
        const float delayed = input_[oldest];
        input_[at_] = x;
        at_ = oldest;
        const float smooth = std::min(1.0f, static_cast<float>(holdSum_ / kLookahead));
        gain_ = std::min(smooth, gain_ + (1.0f - gain_) * release_);
        samples[f] = std::clamp(delayed * gain_, -ceiling_, ceiling_);
    }
}

}  // namespace kerbside
