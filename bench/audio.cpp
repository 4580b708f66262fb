#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <string>

#include "audio/GameSounds.h"
#include "audio/SynthClips.h"
#include "content/TrafficEngineSound.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Mixes `frames` frames into `file`: `setup` makes the sources, `frame` runs before each frame.
int WriteMix(const std::string& file, int frames, const std::function<void()>& setup,
             const std::function<void(int)>& frame = {}) {
    Engine engine;
    if (!AudioSystem::Current().StartDump(file)) {
        return 1;
    }
    setup();
    for (int i = 0; i < frames; ++i) {
        if (frame) {
            frame(i);
        }
        engine.Step(kFrame);
    }
    AudioSystem::Current().FinishDump();
    return 0;
}

AudioSource* BusEngine() {
    auto* source = GameObject::Create("engine")->AddComponent<AudioSource>();
    source->clip = SoundBank::Get(sounds::Engine);
    source->loop = true;
    source->Play();
    return source;
}

// The bus engine rising from idle (pitch 0.5) to the top of a gear (2.7) over five seconds,
// mixed into `file`: the sweep to listen to when the engine sound changes.
int WriteEngineSweep(const std::string& file) {
    constexpr int kFrames = 300;
    AudioSource* source = nullptr;
    return WriteMix(
        file, kFrames, [&] { source = BusEngine(); },
        [&](int i) { source->pitch = 0.5f + 2.2f * static_cast<float>(i) / (kFrames - 1); });
}

// The bus idling as the player hears it (the manager's flat engine source at its outside
// volume and idle pitch), and one traffic engine as its driver runs it `metres` from the
// listener, each mixed alone into `file`: the pair to compare when the traffic's level changes.
int WriteBusIdle(const std::string& file) {
    return WriteMix(file, 180, [] {
        AudioSource* source = BusEngine();
        source->volume = 0.8f;
        source->pitch = 0.5f;
    });
}

int WriteTrafficEngine(const std::string& file, TrafficVoice voice, float metres) {
    return WriteMix(file, 180, [&] {
        GameObject::Create("ears")->AddComponent<AudioListener>();
        GameObject* car = GameObject::Create("car");
        car->transform()->SetPosition({metres, 0.0f, 0.0f});
        AddTrafficEngineSound(car, voice)->Play();
    });
}

// One frame of audio with every sound of the game playing at once, mixed into a file.
void BM_MixAllSoundsOneFrame(benchmark::State& state) {
    SoundBank::MakeAll();  // made before timing starts, as the game does at start-up
    Engine engine;
    const std::string file = "/dev/null";
    AudioSystem::Current().StartDump(file);
    for (const auto& entry : GameSoundRecipes()) {
        auto* source = GameObject::Create(entry.name)->AddComponent<AudioSource>();
        source->clip = SoundBank::Get(entry.name);
        source->loop = true;
        source->pitch = 1.3f;
        source->Play();
    }
    for (auto _ : state) {
        engine.Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(GameSoundRecipes().size()));
}
BENCHMARK(BM_MixAllSoundsOneFrame);

// The same frame without the mixdown: only play state advances (the game's usual cost).
void BM_AdvanceAllSoundsOneFrame(benchmark::State& state) {
    Engine engine;
    for (const auto& entry : GameSoundRecipes()) {
        auto* source = GameObject::Create(entry.name)->AddComponent<AudioSource>();
        source->clip = SoundBank::Get(entry.name);
        source->loop = true;
        source->Play();
    }
    for (auto _ : state) {
        engine.Step(kFrame);
    }
}
BENCHMARK(BM_AdvanceAllSoundsOneFrame);

void BM_MakeEngineLoop(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(synth::DieselEngine());
    }
}
BENCHMARK(BM_MakeEngineLoop)->Unit(benchmark::kMillisecond);

void BM_MakeMusicLoop(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(synth::MusicLoop());
    }
}
BENCHMARK(BM_MakeMusicLoop)->Unit(benchmark::kMillisecond);

void BM_MakeAllClips(benchmark::State& state) {
    for (auto _ : state) {
        for (int voice = 0; voice < synth::kTrafficVoices; ++voice) {
            benchmark::DoNotOptimize(synth::TrafficEngine(voice));
        }
        for (auto make :
             {synth::DieselEngine, synth::DieselEngineInterior, synth::CityAmbience,
              synth::CabinAmbience, synth::BrakeHiss, synth::Crash, synth::Horn,
              synth::IndicatorTick, synth::ReverseBeeper, synth::GearShift, synth::FuelHum,
              synth::BusStopChime, synth::Footsteps, synth::PneumaticDoor, synth::PressureRelease,
              synth::ButtonClick, synth::BlockClick, synth::CardShuffle, synth::MusicLoop}) {
            benchmark::DoNotOptimize(make());
        }
    }
}
BENCHMARK(BM_MakeAllClips)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kerbside

// `bench_audio --engine-sweep FILE.wav`, `--bus-idle FILE.wav` and `--traffic-engine FILE.wav
// VOICE METRES` (VOICE in TrafficVoice order) write those mixes and exit; any other arguments
// go to Google Benchmark.
int main(int argc, char** argv) {
    kerbside::RegisterGameSounds();
    if (argc == 3 && std::strcmp(argv[1], "--engine-sweep") == 0) {
        return kerbside::WriteEngineSweep(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "--bus-idle") == 0) {
        return kerbside::WriteBusIdle(argv[2]);
    }
    if (argc == 5 && std::strcmp(argv[1], "--traffic-engine") == 0) {
        const int voice = std::stoi(argv[3]);
        if (voice < 0 || voice >= kerbside::synth::kTrafficVoices) {
            std::cerr << "voice " << voice << " is not 0 to " << kerbside::synth::kTrafficVoices - 1
                      << "\n";
            return 1;
        }
        return kerbside::WriteTrafficEngine(argv[2], static_cast<kerbside::TrafficVoice>(voice),
                                            std::stof(argv[4]));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
