/*
 * Plays clips through AudioSource while the audio system dumps its mix to a WAV file, then reads
 * that file back and measures it. The fixture opens the dump before the first frame; a test sets
 * up sources, steps the engine with Run and changes settings between runs, so that each setting
 * covers a known span of samples. Finish comes after the last step, since it closes the dump
 * before ReadWav opens the file. Levels are compared with tolerances and short gaps, because gain
 * changes glide and the limiter delays the output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include <unistd.h>

#include "WavFile.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixLimiter.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kRate = AudioSystem::kMixRate;
// The mix reaches the file through the limiter's look-ahead.
constexpr std::size_t kLag = MixLimiter::kLatency;

// Starts at phase zero, so clips of one frequency that begin together add peak to peak.
std::shared_ptr<AudioClip> SineClip(float hz, float seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = std::sin(2.0f * std::numbers::pi_v<float> * hz * i / kRate);
    }
    return std::make_shared<AudioClip>("sine", kRate, std::move(s));
}

float Peak(const std::vector<float>& x, std::size_t from, std::size_t to) {
    float p = 0.0f;
    for (std::size_t i = from; i < std::min(to, x.size()); ++i) {
        p = std::max(p, std::abs(x[i]));
    }
    return p;
}

// Frequency from rising zero crossings; fine for a clean sine.
float ZeroCrossingHz(const std::vector<float>& x, std::size_t from, std::size_t to) {
    int crossings = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t i = from + 1; i < std::min(to, x.size()); ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            if (crossings == 0) {
                first = i;
            }
            last = i;
            ++crossings;
        }
    }
    // Between the first and last of n crossings lie n - 1 periods: crossings at samples 100, 200
    // and 300 give 2 periods in 200 samples, or kRate / 100. A single crossing spans no period, so
    // the result is 0 instead of a division by zero.
    return crossings > 1 ? (crossings - 1) * float(kRate) / float(last - first) : 0.0f;
}

class MixdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test processes that run at once from writing to the same
        // file.
        file = std::filesystem::temp_directory_path() /
               ("kerbside-mixdown-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav");
        ASSERT_TRUE(AudioSystem::Current().StartDump(file));
    }
    void TearDown() override { std::filesystem::remove(file); }

    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, bool loop) {
        auto* source = GameObject::Create("source")->AddComponent<AudioSource>();
        source->clip = std::move(clip);
        source->loop = loop;
        return source;
    }
    // Steps `frames` frames and returns the sample index the dump has reached.
    std::size_t Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.Step(kDt);
        }
        // Computed from Time::frameCount(), not from `frames`, so successive runs return
        // boundaries within one dump: after 60 frames of 1/60 s it is kRate.
        return static_cast<std::size_t>(std::lround(Time::frameCount() * double(kDt) * kRate));
    }
    testing::Wav Finish() {
        AudioSystem::Current().FinishDump();
        return testing::ReadWav(file);
    }

    Engine engine;
    std::filesystem::path file;
};

TEST_F(MixdownTest, DumpFollowsVolumePitchPauseAndTheListenerPause) {
    AudioSource* source = MakeSource(SineClip(441.0f, 4.0f), true);
    source->volume = 0.5f;
    source->Play();
    const std::size_t a = Run(30);  // 0.5 s at volume 0.5, pitch 1
    source->pitch = 2.0f;
    const std::size_t b = Run(30);  // pitch 2
    source->Pause();
    const std::size_t c = Run(30);  // paused
    source->UnPause();
    AudioListener::SetPause(true);
    const std::size_t d = Run(30);  // listener paused
    AudioListener::SetPause(false);
    AudioListener::SetVolume(0.5f);
    const std::size_t e = Run(30);  // half the listener volume
    const testing::Wav wav = Finish();
    ASSERT_EQ(wav.rate, kRate);
    ASSERT_NEAR(static_cast<double>(wav.samples.size()), static_cast<double>(e), 2.0);
    const auto& x = wav.samples;
    const std::size_t settle = kRate / 50;
    EXPECT_NEAR(Peak(x, 0, a), 0.5f, 0.01f);
    EXPECT_NEAR(ZeroCrossingHz(x, 0, a), 441.0f, 3.0f);
    EXPECT_NEAR(ZeroCrossingHz(x, a + settle, b), 882.0f, 6.0f);
    // The last audible samples leave the limiter kLag samples after b; the 2 absorbs rounding at
    // the frame boundary.
    EXPECT_LT(Peak(x, b + 2 + kLag, c), 1e-4f);
    EXPECT_LT(Peak(x, c, d), 1e-4f);
    // Source volume 0.5 times listener volume 0.5.
    EXPECT_NEAR(Peak(x, d + settle, e), 0.25f, 0.01f);
}

TEST_F(MixdownTest, VolumeChangesGlideInsteadOfJumping) {
    // A full-scale constant clip makes any step in gain show as a step in the output.
    auto dc = std::make_shared<AudioClip>("dc", kRate, std::vector<float>(kRate, 0.8f));
    AudioSource* source = MakeSource(dc, true);
    source->Play();
    Run(10);
    source->volume = 0.1f;
    Run(10);
    const testing::Wav wav = Finish();
    float biggestStep = 0.0f;
    // Skips the onset, where the clip's own jump from silence to 0.8 would count as a step.
    for (std::size_t i = 100 + kLag; i < wav.samples.size(); ++i) {
        biggestStep = std::max(biggestStep, std::abs(wav.samples[i] - wav.samples[i - 1]));
    }
    EXPECT_LT(biggestStep, 0.01f);  // a step would be 0.7
    // Clip level 0.8 times volume 0.1, reached once the glide is over.
    EXPECT_NEAR(wav.samples.back(), 0.08f, 0.001f);
}

TEST_F(MixdownTest, OneShotsAddUpAndEndOnTheirOwn) {
    AudioSource* source = MakeSource(SineClip(441.0f, 2.0f), false);
    source->PlayOneShot(SineClip(441.0f, 0.25f), 0.5f);
    source->PlayOneShot(SineClip(441.0f, 0.25f), 0.25f);
    Run(30);
    EXPECT_FALSE(source->isPlaying());  // the source's own clip never started
    const testing::Wav wav = Finish();
    // Both shots start in the same frame and in phase, so their peaks add: 0.5 + 0.25.
    EXPECT_NEAR(Peak(wav.samples, 0, kRate / 4), 0.75f, 0.01f);
    EXPECT_LT(Peak(wav.samples, kRate / 4 + 2 + kLag, kRate / 2), 1e-4f);
}

}  // namespace
}  // namespace kerbside
