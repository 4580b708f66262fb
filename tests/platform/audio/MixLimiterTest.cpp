#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "platform/audio/MixLimiter.h"

namespace kerbside {
namespace {

constexpr int kRate = 44100;
constexpr int kLatency = MixLimiter::kLatency;

std::vector<float> Make(int n, const std::function<float(int)>& f) {
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[static_cast<std::size_t>(i)] = f(i);
    }
    return x;
}

// Runs the limiter over `x` in uneven blocks, as the mixer hands them over.
std::vector<float> Limit(std::vector<float> x) {
    MixLimiter limiter;
    for (std::size_t at = 0, block = 1; at < x.size(); at += block, block = block * 3 % 997 + 1) {
        limiter.Process(x.data() + at, static_cast<int>(std::min(block, x.size() - at)));
    }
    return x;
}

float Sine(float hz, int i) {
    return std::sin(2.0f * std::numbers::pi_v<float> * hz * i / kRate);
}

TEST(MixLimiter, BelowTheCeilingItOnlyDelays) {
    const std::vector<float> in = Make(kRate / 4, [](int i) { return 0.85f * Sine(440.0f, i); });
    const std::vector<float> out = Limit(in);
    for (int i = 0; i < kLatency; ++i) {
        ASSERT_EQ(out[static_cast<std::size_t>(i)], 0.0f);
    }
    for (std::size_t i = kLatency; i < out.size(); ++i) {
        ASSERT_FLOAT_EQ(out[i], in[i - kLatency]) << i;
    }
}

struct LoudCase {
    const char* name;
    std::function<float(int)> signal;
};

// Whatever piles up, nothing passes the ceiling, and the gain slides rather than jumps: from
// one sample to the next it moves by at most one look-ahead's share of the way.
TEST(MixLimiter, LoudMixesStayUnderTheCeilingWithoutSteps) {
    const LoudCase cases[] = {
        {"two loud tones", [](int i) { return 1.2f * Sine(300.0f, i) + 0.9f * Sine(1000.0f, i); }},
        {"a crash onto silence",
         [](int i) { return i < kRate / 10 ? 0.0f : 3.0f * Sine(90.0f, i); }},
        {"a single spike", [](int i) { return i == kRate / 10 ? 5.0f : 0.2f; }},
        {"a step of constant level", [](int i) { return i < kRate / 10 ? 0.2f : 1.6f; }},
    };
    const float ceiling = MixLimiter().ceiling();
    for (const LoudCase& c : cases) {
        const std::vector<float> in = Make(kRate / 2, c.signal);
        const std::vector<float> out = Limit(in);
        float lastGain = -1.0f;
        float biggestGainStep = 0.0f;
        for (std::size_t i = kLatency; i < out.size(); ++i) {
            ASSERT_LE(std::abs(out[i]), ceiling) << c.name << " at " << i;
            const float source = in[i - kLatency];
            if (std::abs(source) < 0.05f) {
                lastGain = -1.0f;
                continue;
            }
            const float gain = out[i] / source;
            if (lastGain >= 0.0f) {
                biggestGainStep = std::max(biggestGainStep, std::abs(gain - lastGain));
            }
            lastGain = gain;
        }
        EXPECT_LE(biggestGainStep, 1.0f / MixLimiter::kLookahead + 1e-4f) << c.name;
    }
}

// After a loud moment the gain comes back: a quiet tone following a loud one returns to its
// own level within a quarter of a second.
TEST(MixLimiter, GainRecoversAfterALoudMoment) {
    const std::vector<float> in = Make(kRate, [](int i) {
        return i < kRate / 4 ? 2.5f * Sine(200.0f, i) : 0.3f * Sine(200.0f, i);
    });
    const std::vector<float> out = Limit(in);
    const auto peak = [&](int from, int to) {
        float p = 0.0f;
        for (int i = from; i < to; ++i) {
            p = std::max(p, std::abs(out[static_cast<std::size_t>(i)]));
        }
        return p;
    };
    EXPECT_GT(peak(kRate / 8, kRate / 4), 0.85f);  // held at the ceiling, not squashed
    EXPECT_LT(peak(kRate / 4 + 2 * kLatency, kRate / 4 + kRate / 50), 0.3f);
    EXPECT_NEAR(peak(kRate / 2, kRate), 0.3f, 0.003f);
}

}  // namespace
}  // namespace kerbside
