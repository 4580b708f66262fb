/*
 * Implements the random generator, the coefficient formulas of the filters and the finishing
 * passes over whole buffers. The filter builders return a Biquad with zeroed state, which Process
 * then runs sample by sample. The finishing functions keep nothing between calls and edit the
 * caller's buffer, except CrossfadeLoop, which returns a new one. StartQuietly reads its buffer as
 * a ring, so a loop has to be joined before it is rotated.
 */
#include "platform/audio/SynthDsp.h"

#include <algorithm>

namespace kerbside::synth {

std::uint32_t Random::Next() {
    // PCG-XSH-RR
    const std::uint64_t old = state_;
    // The state steps on with 64-bit wraparound, while the output below is drawn from the old
    // state.
    state_ = old * 6364136223846793005ull + 1442695040888963407ull;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // Rotates right by the top five bits of the old state. The mask turns a left shift by 32,
    // undefined when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::Uniform() {
    // Keeps 24 bits, as many as a float holds exactly, so the largest result is 16777215/16777216
    // and 1 is never returned.
    return static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24);
}

float Random::Bipolar() {
    return 2.0f * Uniform() - 1.0f;
}

namespace {

struct Coefficients {
    float w, cosw, alpha;
};
Coefficients Prepare(float hz, float q) {
    // Caps the frequency at 0.49 of the sample rate, 21609 Hz, to stay below Nyquist, where the
    // sine in alpha would reach zero.
    const float w = kTwoPi * std::min(hz, 0.49f * kRate) / kRate;
    return {w, std::cos(w), std::sin(w) / (2.0f * q)};
}

}  // namespace

Biquad Biquad::LowPass(float hz, float q) {
    const auto [w, c, a] = Prepare(hz, q);
    Biquad f;
    const float a0 = 1.0f + a;
    // The three b terms add up to the same value as 1 + a1 + a2, so a constant input passes at
    // gain 1.
    f.b0_ = (1.0f - c) / 2.0f / a0;
    f.b1_ = (1.0f - c) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.0f * c / a0;
    f.a2_ = (1.0f - a) / a0;
    return f;
}

Biquad Biquad::HighPass(float hz, float q) {
    const auto [w, c, a] = Prepare(hz, q);
    Biquad f;
    const float a0 = 1.0f + a;
    f.b0_ = (1.0f + c) / 2.0f / a0;
    // b1 cancels b0 + b2, so a constant input settles to silence.
    f.b1_ = -(1.0f + c) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.0f * c / a0;
    f.a2_ = (1.0f - a) / a0;
    return f;
}

Biquad Biquad::BandPass(float hz, float q) {
    const auto [w, c, a] = Prepare(hz, q);
    Biquad f;
    const float a0 = 1.0f + a;
    f.b0_ = a / a0;
    f.b1_ = 0.0f;
    f.b2_ = -a / a0;
    f.a1_ = -2.0f * c / a0;
    f.a2_ = (1.0f - a) / a0;
    return f;
}

Biquad Biquad::Peak(float hz, float q, float gainDb) {
    const auto [w, c, a] = Prepare(hz, q);
    // Divides by 40, not 20, because A acts in both numerator and denominator and the gain at the
    // centre is A squared: 6 dB gives A of about 1.41 and a gain of about 2. At 0 dB the b and a
    // terms match and the signal passes unchanged.
    const float A = std::pow(10.0f, gainDb / 40.0f);
    Biquad f;
    const float a0 = 1.0f + a / A;
    f.b0_ = (1.0f + a * A) / a0;
    f.b1_ = -2.0f * c / a0;
    f.b2_ = (1.0f - a * A) / a0;
    f.a1_ = -2.0f * c / a0;
    f.a2_ = (1.0f - a / A) / a0;
    return f;
}

// Needs x to hold at least loopLength samples and at most twice that, since the overlap is written
// over the head. With 110 samples and a loopLength of 100, the first 10 outputs are blended with
// x[100] to x[109]; with no overlap the result is a plain copy.
Buffer CrossfadeLoop(const Buffer& x, int loopLength) {
    const int overlap = static_cast<int>(x.size()) - loopLength;
    Buffer out(x.begin(), x.begin() + loopLength);
    // The head fades in while the tail that follows the loop's end fades out over it, so the
    // last sample of the loop runs straight on into what was its continuation.
    for (int i = 0; i < overlap; ++i) {
        const float t = (i + 0.5f) / overlap;
        const float in = std::sin(0.5f * std::numbers::pi_v<float> * t);
        const float fade = std::cos(0.5f * std::numbers::pi_v<float> * t);
        out[static_cast<std::size_t>(i)] = in * x[static_cast<std::size_t>(i)] +
                                           fade * x[static_cast<std::size_t>(loopLength + i)];
    }
    return out;
}

void StartQuietly(Buffer& loop, bool anywhere) {
    const auto n = static_cast<long>(loop.size());
    constexpr long kHalfWindow = 64;
    if (n < 4 * kHalfWindow) {
        return;
    }
    // Wraps any index, negative ones included, so the window can straddle the loop's joint.
    auto at = [&](long i) { return loop[static_cast<std::size_t>(((i % n) + n) % n)]; };
    double energy = 0.0;
    for (long i = -kHalfWindow; i < kHalfWindow; ++i) {
        energy += double(at(i)) * at(i);
    }
    long quietest = 0;
    double lowest = energy;
    for (long i = 1; anywhere && i < n; ++i) {
        // Slides the 128-sample window by one: the sample entering on the right is added and the
        // one leaving on the left removed, so the search costs one pass rather than 128 reads per
        // position.
        energy += double(at(i + kHalfWindow - 1)) * at(i + kHalfWindow - 1) -
                  double(at(i - kHalfWindow - 1)) * at(i - kHalfWindow - 1);
        if (energy < lowest) {
            lowest = energy;
            quietest = i;
        }
    }
    long start = quietest;
    float smallest = std::abs(at(quietest));
    // Within the chosen window, picks the sample of smallest magnitude as the new start. The index
    // may be negative here, so it is wrapped before the rotation: -10 in a loop of 1000 becomes
    // 990.
    for (long i = quietest - kHalfWindow; i < quietest + kHalfWindow; ++i) {
        if (std::abs(at(i)) < smallest) {
            smallest = std::abs(at(i));
            start = i;
        }
    }
    start = ((start % n) + n) % n;
    std::rotate(loop.begin(), loop.begin() + start, loop.end());
}

void Normalize(Buffer& x, float peakDb) {
    float peak = 0.0f;
    for (float s : x) {
        peak = std::max(peak, std::abs(s));
    }
    // A silent or empty buffer has no peak to scale from, and dividing by it would fill the buffer
    // with invalid values.
    if (peak <= 0.0f) {
        return;
    }
    const float gain = std::pow(10.0f, peakDb / 20.0f) / peak;
    for (float& s : x) {
        s *= gain;
    }
}

void RemoveMean(Buffer& x) {
    if (x.empty()) {
        return;
    }
    // Summed in double, as a float total would lose small samples over a long buffer.
    double sum = 0.0;
    for (float s : x) {
        sum += s;
    }
    const auto mean = static_cast<float>(sum / static_cast<double>(x.size()));
    for (float& s : x) {
        s -= mean;
    }
}

void FadeEdges(Buffer& x, float fadeInSeconds, float fadeOutSeconds) {
    const int n = static_cast<int>(x.size());
    // Both fades are capped at the buffer's length. In a short clip they may overlap, and those
    // samples are scaled by both. The first and last samples become exactly 0 when their fade has
    // any length.
    const int in = std::min(Samples(fadeInSeconds), n);
    const int out = std::min(Samples(fadeOutSeconds), n);
    for (int i = 0; i < in; ++i) {
        x[static_cast<std::size_t>(i)] *= SmoothStep01(static_cast<float>(i) / in);
    }
    for (int i = 0; i < out; ++i) {
        x[static_cast<std::size_t>(n - 1 - i)] *= SmoothStep01(static_cast<float>(i) / out);
    }
}

}  // namespace kerbside::synth
