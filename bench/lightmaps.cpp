// The start-up bake of the whole city's lightmaps: the height field, sky occlusion, sun
// shadows, lamp pools and wheel ruts, then the three weathers' lightmaps and two ground
// covers, on one core. Goal: under a second at the high preset's resolution.

#include <benchmark/benchmark.h>

#include <string>

#include "content/BusData.h"
#include "content/city/CityData.h"
#include "content/city/CityScene.h"
#include "environment/LightBake.h"

namespace kerbside {
namespace {

void BM_CityLightmaps(benchmark::State& state) {
    std::string error;
    if (!LoadCityCatalog(GameDataDir(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const CityLayout city = LayOutCity(CityCatalog());
    LightBakeInput input = CityLightInput(city.plan, BuildCityGeometry(city));
    input.texel = static_cast<float>(state.range(0)) / 100.0f;
    // The day sky's sun.
    input.sunDirection = {0.37f, -0.77f, 0.53f};
    for (auto _ : state) {
        const LightBake bake = BakeLight(input);
        for (const LightmapLook& look :
             {LightmapLook{}, LightmapLook{Vector4(0.2f), 0.8f, Vector4(1.5f), 0.5f},
              LightmapLook{Vector4(0.6f), 0.8f, Vector4(0.0f), 0.7f}}) {
            benchmark::DoNotOptimize(MakeLightmap(bake, look));
        }
        benchmark::DoNotOptimize(MakeCover(bake, CoverKind::Wet));
        benchmark::DoNotOptimize(MakeCover(bake, CoverKind::Snow));
        state.counters["texels"] = static_cast<double>(bake.width) * bake.height;
    }
    state.counters["triangles"] = static_cast<double>(input.triangles.size());
    state.counters["lamps"] = static_cast<double>(input.lamps.size());
}
// Metres per texel ×100: the high preset's 0.5 m and the low preset's 1 m.
BENCHMARK(BM_CityLightmaps)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
