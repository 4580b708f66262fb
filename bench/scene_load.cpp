// A gameplay scene load in the city as Restart and Next level do it: the old scene destroyed,
// then the city's meshes, collision, signals, traffic, bus, HUD and panels built anew, and the
// new scene's first frame. The lightmaps are baked by the first load only and kept after it;
// bench_lightmaps times the bake a first load adds.

#include <benchmark/benchmark.h>

#include <string>

#include "audio/GameSounds.h"
#include "content/BuildList.h"
#include "content/BusData.h"
#include "content/LevelData.h"
#include "content/city/CityData.h"
#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"

namespace kerbside {
namespace {

constexpr float kStep = 0.02f;

void BM_GameplayReload(benchmark::State& state) {
    std::string error;
    if (!LoadBusCatalog(GameDataDir(), error) || !LoadLevelCatalog(GameDataDir(), error) ||
        !LoadCityCatalog(GameDataDir(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    RegisterGameSounds();
    Engine engine(EngineConfig{true, {}});
    engine.prefs().SetInt(keys::Mode, static_cast<int>(GameMode::Parking));
    engine.prefs().SetInt(keys::Parking_CurrentLevel, 1);
    engine.prefs().SetInt(keys::FirstTime, 1);
    RegisterScenes(engine.scenes());
    engine.Boot(2);
    engine.Step(kStep);
    for (auto _ : state) {
        SceneManager::LoadScene(2);
        engine.Step(kStep);
        engine.Step(kStep);
    }
}
BENCHMARK(BM_GameplayReload)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
