// The test drive over twenty minutes of game time with the hands-free driver: the frame's CPU
// time, resident memory and object count in the first and in the last minute, which must
// match for a road that never runs out.

#include <benchmark/benchmark.h>

#include <chrono>

#include "content/BuildList.h"
#include "content/BusData.h"
#include "core/PrefKeys.h"
#include "level/AutoDriver.h"
#include "platform/object/World.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"

namespace kerbside {
namespace {

void BM_TestDriveTwentyMinutes(benchmark::State& state) {
    std::string error;
    LoadBusCatalog(GameDataDir(), error);
    for (auto _ : state) {
        AutoDriver::Enable(true);
        Engine engine;
        engine.prefs().SetInt(keys::SelectedVehicle, 0);
        RegisterScenes(engine.scenes());
        engine.Boot(3);
        AutoDriver::Enable(false);
        constexpr int kStepsPerMinute = 3000;
        for (int minute = 1; minute <= 20; ++minute) {
            const auto begin = std::chrono::steady_clock::now();
            for (int i = 0; i < kStepsPerMinute; ++i) {
                engine.Step(0.02f);
            }
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                    .count() /
                kStepsPerMinute;
            if (minute == 1 || minute == 20) {
                const std::string at = minute == 1 ? "_minute1" : "_minute20";
                state.counters["frame_ms" + at] = ms;
                state.counters["rss_mb" + at] = SystemInfo::residentMemoryMb();
                state.counters["objects" + at] =
                    static_cast<double>(engine.world().objects().size());
            }
        }
    }
}
BENCHMARK(BM_TestDriveTwentyMinutes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
