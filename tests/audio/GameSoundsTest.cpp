#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/GameSounds.h"
#include "audio/SynthClips.h"
#include "platform/audio/SynthDsp.h"

namespace kerbside {
namespace {

// The |value| below which `share` of the values lie.
float Quantile(std::vector<float> v, float share) {
    for (float& x : v) {
        x = std::abs(x);
    }
    const auto k = static_cast<std::size_t>(share * (v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

float Rms(const std::vector<float>& x) {
    double sum = 0.0;
    for (float s : x) {
        sum += double(s) * s;
    }
    return static_cast<float>(std::sqrt(sum / x.size()));
}

class GameSoundsTest : public ::testing::TestWithParam<ClipRecipe> {};

TEST_P(GameSoundsTest, LevelIsSafeAndCentred) {
    const auto clip = SoundBank::Get(GetParam().name);
    ASSERT_NE(clip, nullptr);
    const std::vector<float>& x = clip->data();
    ASSERT_GT(x.size(), 1000u);
    EXPECT_EQ(clip->frequency(), synth::kRate);
    double sum = 0.0;
    float peak = 0.0f;
    for (float s : x) {
        ASSERT_TRUE(std::isfinite(s));
        sum += s;
        peak = std::max(peak, std::abs(s));
    }
    EXPECT_LT(20.0f * std::log10(peak), -1.0f) << "peak";
    EXPECT_LT(std::abs(sum / x.size()), 1e-3) << "DC offset";
    EXPECT_GT(20.0f * std::log10(Rms(x)), -40.0f) << "all but silent";
}

// A one-shot starts and ends in silence. A loop's last sample must run on into its first like
// any two neighbours do: neither the value nor the slope may jump at the seam. A click is a
// step far beyond the clip's own.
TEST_P(GameSoundsTest, StartsAndEndsWithoutAClick) {
    const auto clip = SoundBank::Get(GetParam().name);
    const std::vector<float>& x = clip->data();
    const std::size_t n = x.size();
    if (!GetParam().loop) {
        EXPECT_LT(std::abs(x.front()), 1e-3f);
        EXPECT_LT(std::abs(x.back()), 1e-3f);
        return;
    }
    // A sound device starts a loop with no fade, so it must start close to silence.
    EXPECT_LT(std::abs(x.front()), 0.01f) << "starts mid-wave";
    std::vector<float> step(n), bend(n);
    for (std::size_t i = 0; i < n; ++i) {
        step[i] = x[(i + 1) % n] - x[i];
        bend[i] = x[(i + 2) % n] - 2.0f * x[(i + 1) % n] + x[i];
    }
    const float stepLimit = Quantile(step, 0.999f) + 1e-4f;
    const float bendLimit = Quantile(bend, 0.999f) + 1e-4f;
    EXPECT_LE(std::abs(step[n - 1]), stepLimit) << "value jumps at the seam";
    EXPECT_LE(std::abs(bend[n - 2]), bendLimit) << "slope jumps at the seam";
    EXPECT_LE(std::abs(bend[n - 1]), bendLimit) << "slope jumps at the seam";
}

INSTANTIATE_TEST_SUITE_P(AllClips, GameSoundsTest, ::testing::ValuesIn(GameSoundRecipes()),
                         [](const auto& info) { return info.param.name; });

TEST(GameSounds, ClipsAreMadeOnceAndAlwaysTheSame) {
    const auto first = SoundBank::Get(sounds::Horn);
    EXPECT_EQ(SoundBank::Get(sounds::Horn), first);
    EXPECT_EQ(synth::Horn(), first->data());
    EXPECT_EQ(SoundBank::Get("NoSuchSound"), nullptr);
    EXPECT_TRUE(SoundBank::IsLoop(sounds::Engine));
    EXPECT_FALSE(SoundBank::IsLoop(sounds::Crash));
}

// Clips the bus plays fast must keep their content low enough that pitch 2.7 raises none of
// it past the Nyquist frequency, where it would fold back as a buzz.
TEST(GameSounds, EngineLoopsLeaveRoomForPitchingUp) {
    constexpr float kTopPitch = 2.7f;
    std::vector<const char*> engines{sounds::Engine, sounds::EngineInterior};
    for (int voice = 0; voice < synth::kTrafficVoices; ++voice) {
        engines.push_back(TrafficEngineClip(static_cast<TrafficVoice>(voice)));
    }
    for (const char* name : engines) {
        std::vector<float> x = SoundBank::Get(name)->data();
        const float whole = Rms(x);
        for (int stage = 0; stage < 4; ++stage) {
            synth::FilterOnce(x, synth::Biquad::HighPass(0.5f * synth::kRate / kTopPitch));
        }
        EXPECT_LT(20.0f * std::log10(Rms(x) / whole), -60.0f) << name;
    }
}

// A traffic car alongside (at its source's full-volume distance, volume 1 as its driver sets
// it) must sit clearly under the bus idling at the manager's outside volume of 0.8, and the
// traffic's voices near one another, so no kind of car stands out of the street.
TEST(GameSounds, TrafficEnginesSitUnderTheBusAtIdleAndNearEachOther) {
    const float bus = 20.0f * std::log10(0.8f * Rms(SoundBank::Get(sounds::Engine)->data()));
    std::vector<float> levels;
    for (int voice = 0; voice < synth::kTrafficVoices; ++voice) {
        const char* name = TrafficEngineClip(static_cast<TrafficVoice>(voice));
        levels.push_back(20.0f * std::log10(Rms(SoundBank::Get(name)->data())));
        EXPECT_LT(levels.back(), bus - 3.0f) << name;
    }
    const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LT(*loudest - *quietest, 6.0f);
}

}  // namespace
}  // namespace kerbside
