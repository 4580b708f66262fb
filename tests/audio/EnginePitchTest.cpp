#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <unistd.h>

#include "audio/GameSounds.h"
#include "audio/SynthClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavFile.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kRate = AudioSystem::kMixRate;

// The repetition rate: the first autocorrelation peak close to the best one, searched
// between `loHz` and `hiHz`, refined between samples. Works on a copy averaged down by four,
// which keeps every rate an engine makes.
float PeriodicityHz(const std::vector<float>& x, std::size_t from, std::size_t length, float loHz,
                    float hiHz) {
    constexpr std::size_t kDown = 4;
    constexpr float kRateDown = float(kRate) / kDown;
    const std::size_t maxLag = static_cast<std::size_t>(kRateDown / loHz) + 1;
    std::vector<double> y((length + kDown - 1) / kDown + maxLag + 1, 0.0);
    for (std::size_t i = 0; i < y.size() * kDown && from + i < x.size(); ++i) {
        y[i / kDown] += x[from + i];
    }
    const std::size_t n = length / kDown;
    const auto minLag = static_cast<std::size_t>(kRateDown / hiHz);
    std::vector<double> r(maxLag + 2, 0.0);
    for (std::size_t lag = minLag - 1; lag <= maxLag; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (std::size_t i = 0; i < n; ++i) {
            xy += y[i] * y[i + lag];
            xx += y[i] * y[i];
            yy += y[i + lag] * y[i + lag];
        }
        r[lag] = xy / std::sqrt(xx * yy + 1e-12);
    }
    const double best = *std::max_element(r.begin() + minLag, r.begin() + maxLag);
    for (std::size_t lag = minLag; lag < maxLag; ++lag) {
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            const double shift = 0.5 * (a - c) / (a - 2 * b + c);
            return static_cast<float>(kRateDown / (lag + shift));
        }
    }
    return 0.0f;
}

// The game's engine loops played through the mixer into a dump.
class EnginePitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = std::filesystem::temp_directory_path() /
               ("kerbside-engine-pitch-" + std::to_string(::getpid()) + ".wav");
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
        return static_cast<std::size_t>(std::lround(Time::frameCount() * double(kDt) * kRate));
    }
    testing::Wav Finish() {
        AudioSystem::Current().FinishDump();
        return testing::ReadWav(file);
    }

    Engine engine;
    std::filesystem::path file;
};

// An engine loop's firing rate must follow the pitch the bus (or a traffic car) gives it, from
// idle to the top of a gear.
TEST_F(EnginePitchTest, EngineFundamentalFollowsThePitch) {
    struct Case {
        const char* clip;
        float firingHz;
        std::vector<float> pitches;
    };
    const std::vector<float> bus{0.5f, 0.9f, 1.6f, 2.2f, 2.7f};
    std::vector<Case> engines{{sounds::Engine, synth::kEngineFiringHz, bus},
                              {sounds::EngineInterior, synth::kEngineFiringHz, bus}};
    // Traffic drivers hold their engines at 1.6.
    for (int voice = 0; voice < synth::kTrafficVoices; ++voice) {
        engines.push_back({TrafficEngineClip(static_cast<TrafficVoice>(voice)),
                           synth::kTrafficFiringHz[static_cast<std::size_t>(voice)],
                           {1.0f, 1.6f}});
    }
    std::vector<std::size_t> starts;
    for (const Case& c : engines) {
        AudioSource* engineSound = MakeSource(SoundBank::Get(c.clip), true);
        engineSound->Play();
        for (float pitch : c.pitches) {
            engineSound->pitch = pitch;
            starts.push_back(Run(0));
            Run(24);
        }
        engineSound->Stop();
    }
    const testing::Wav wav = Finish();
    std::size_t window = 0;
    for (const Case& c : engines) {
        for (float pitch : c.pitches) {
            const float expected = c.firingHz * pitch;
            const float measured =
                PeriodicityHz(wav.samples, starts[window++] + kRate / 20, kRate / 4, 20.0f, 200.0f);
            EXPECT_NEAR(measured, expected, 0.02f * expected) << c.clip << " at pitch " << pitch;
        }
    }
}

}  // namespace
}  // namespace kerbside
