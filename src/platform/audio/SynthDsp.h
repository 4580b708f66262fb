#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// Building blocks for the clips made at start-up: a seeded noise source, filters, envelopes
// and the finishing steps that make loops seamless and keep levels safe.
namespace kerbside::synth {

inline constexpr int kRate = 44100;
inline constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

using Buffer = std::vector<float>;

inline int Samples(float seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

// A small, fast generator with a fixed seed, so every start-up makes the same sounds.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t Next();
    float Uniform();  // 0..1
    float Bipolar();  // -1..1
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

private:
    std::uint64_t state_;
};

// A second-order section (RBJ cookbook forms).
class Biquad {
public:
    static Biquad LowPass(float hz, float q = 0.7071f);
    static Biquad HighPass(float hz, float q = 0.7071f);
    static Biquad BandPass(float hz, float q);
    // A peak of `gainDb` around `hz`.
    static Biquad Peak(float hz, float q, float gainDb);
    float Process(float x) {
        const float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }
    // Takes another section's response and keeps this one's state, for sweeping filters.
    void Retune(const Biquad& other) {
        b0_ = other.b0_;
        b1_ = other.b1_;
        b2_ = other.b2_;
        a1_ = other.a1_;
        a2_ = other.a2_;
    }

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

// Filters a periodic buffer in place so its start continues from its own end: one warm-up
// pass settles the filter's state, the second pass is kept.
template <class Filter>
void FilterLoop(Buffer& x, Filter filter) {
    for (float s : x) {
        filter.Process(s);
    }
    for (float& s : x) {
        s = filter.Process(s);
    }
}

template <class Filter>
void FilterOnce(Buffer& x, Filter filter) {
    for (float& s : x) {
        s = filter.Process(s);
    }
}

// Smooth 0→1 over `n` samples (raised cosine); used for soft attacks and releases.
inline float SmoothStep01(float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t);
}

// Attack-then-exponential-decay envelope at time `t` seconds.
inline float Strike(float t, float attack, float decay) {
    if (t < 0.0f) {
        return 0.0f;
    }
    if (t < attack) {
        return SmoothStep01(t / attack);
    }
    return std::exp(-(t - attack) / decay);
}

// Warm, level-preserving saturation.
inline float Saturate(float x, float drive) {
    return std::tanh(drive * x) / std::tanh(drive);
}

// Noise that has been through `filter`, `n` samples long.
template <class Filter>
Buffer FilteredNoise(int n, Random& rng, Filter filter) {
    Buffer out(static_cast<std::size_t>(n));
    for (float& s : out) {
        s = filter.Process(rng.Bipolar());
    }
    return out;
}

// `n` samples of f(t), t in seconds.
template <class F>
Buffer Render(int n, F f) {
    Buffer out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        out[static_cast<std::size_t>(i)] = f(static_cast<float>(i) / kRate);
    }
    return out;
}

// Adds f(τ) for τ in [0, seconds) starting at `start` seconds (not tied to a sample), wrapping
// past the end of `out`: events near a loop's end ring on into its start.
template <class F>
void AddWrapped(Buffer& out, double start, float seconds, F f) {
    const auto n = static_cast<long>(out.size());
    if (n == 0) {
        return;
    }
    const auto first = static_cast<long>(std::ceil(start * kRate));
    const long count = Samples(seconds);
    for (long i = 0; i < count; ++i) {
        const long k = first + i;
        const auto tau = static_cast<float>(static_cast<double>(k) / kRate - start);
        out[static_cast<std::size_t>(((k % n) + n) % n)] += f(tau);
    }
}

// Turns `x` (loopLength + overlap samples) into a seamless loop of loopLength samples by
// cross-fading its tail over its head with equal power.
Buffer CrossfadeLoop(const Buffer& x, int loopLength);

// Rotates a seamless loop so it begins at a zero crossing in its quietest stretch (or, when
// not `anywhere`, the one nearest its start): a device that starts it without a fade then
// starts it without a click.
void StartQuietly(Buffer& loop, bool anywhere = true);

// Scales so the peak sits at `peakDb` dBFS.
void Normalize(Buffer& x, float peakDb);
// Subtracts the mean: for loops, whose ends must stay joined.
void RemoveMean(Buffer& x);
// Fades the first and last samples to silence: for one-shots.
void FadeEdges(Buffer& x, float fadeInSeconds, float fadeOutSeconds);

}  // namespace kerbside::synth
