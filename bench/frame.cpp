// One whole headless frame of the gameplay scene while a replay drives the bus through the
// starter streets: components, physics, delayed calls and routines, no window or sound.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "content/BuildList.h"
#include "content/BusData.h"
#include "level/InputRecorder.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

constexpr float kFrame = 0.02f;
constexpr int kWarmupFrames = 100;
constexpr int kMeasuredFrames = 3000;

// Pulls away and weaves gently, braking now and then; long enough for every measured frame.
InputRecording Drive() {
    InputRecording rec;
    for (int i = 0; i < kWarmupFrames + kMeasuredFrames + 10; ++i) {
        InputStep s;
        const float t = i * kFrame;
        const float phase = std::fmod(t, 20.0f);
        s.accelerate = phase < 12.0f;
        s.brake = phase > 15.0f && phase < 18.0f;
        s.right = phase > 4.0f && phase < 5.0f;
        s.left = phase > 9.0f && phase < 10.0f;
        rec.steps.push_back(std::move(s));
    }
    return rec;
}

void BM_GameplayFrameHeadless(benchmark::State& state) {
    Engine engine(EngineConfig{true, {}});
    std::string error;
    if (!LoadBusCatalog(GameDataDir(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    InputRecorder::ConfigureReplay(Drive());
    RegisterScenes(engine.scenes());
    engine.Boot(2);
    for (int i = 0; i < kWarmupFrames; ++i) {
        engine.Step(kFrame);
    }
    for (auto _ : state) {
        engine.Step(kFrame);
    }
    InputRecorder::ConfigureOff();
}
BENCHMARK(BM_GameplayFrameHeadless)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames)
    ->Repetitions(1);

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
