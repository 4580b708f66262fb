// The draw of one frame of free driving at the city's busiest junction in each weather and
// at both quality presets: culling, uniforms, state changes and draw calls. Run under
// xvfb-run with GALLIUM_NOOP=1 so only the CPU side of submission is measured. Goals: at most
// 150 draw calls and 2 ms.

#include <benchmark/benchmark.h>

#include <string>

#include "content/BuildList.h"
#include "content/BusData.h"
#include "content/LevelData.h"
#include "content/city/CityData.h"
#include "content/city/CityScene.h"
#include "core/PrefKeys.h"
#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"

namespace kerbside {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The signalled junction with the most roads, nearest the bus's start, where the traffic is.
Vector3 BusiestJunction(const CityLayout& city) {
    const CityJunction* best = nullptr;
    float bestDistance = 0.0f;
    for (const CityJunction& j : city.plan.junctions) {
        const float d = Vec3::Distance(j.position, city.spawnPosition);
        if (!best || j.segments.size() > best->segments.size() ||
            (j.segments.size() == best->segments.size() && d < bestDistance)) {
            best = &j;
            bestDistance = d;
        }
    }
    return best ? best->position : Vector3(0.0f);
}

void BM_WeatherFrame(benchmark::State& state) {
    const int weather = static_cast<int>(state.range(0));
    const int quality = static_cast<int>(state.range(1));
    Engine engine(EngineConfig{false, {}});
    std::string error;
    if (!LoadBusCatalog(GameDataDir(), error) || !LoadLevelCatalog(GameDataDir(), error) ||
        !LoadCityCatalog(GameDataDir(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = true;
    if (!engine.Module<Window>().Open(options)) {
        state.SkipWithError("no GL window (run under xvfb-run)");
        return;
    }
    Screen::SetSize(kWidth, kHeight);
    QualitySettings::SetQualityLevel(quality);
    engine.prefs().SetInt(keys::Mode, 0);
    engine.prefs().SetInt(keys::Weather, weather);
    engine.prefs().SetInt(keys::FirstTime, 1);
    RegisterScenes(engine.scenes());
    engine.Boot(2);
    for (int i = 0; i < 120; ++i) {
        engine.Step(1.0f / 30.0f);
    }
    // A camera above the junction's corner, looking across it along the roads.
    const Vector3 centre = BusiestJunction(LayOutCity(CityCatalog()));
    GameObject* eye = GameObject::Create("BenchCamera");
    auto* camera = eye->AddComponent<Camera>();
    camera->depth = 100.0f;
    camera->fieldOfView = 60.0f;
    eye->transform()->SetPosition(centre + Vector3(-22.0f, 7.0f, -22.0f));
    eye->transform()->LookAt(centre + Vector3(10.0f, 0.0f, 10.0f));
    engine.Step(1.0f / 30.0f);
    Renderer& renderer = engine.Module<Renderer>();
    for (auto _ : state) {
        renderer.DrawFrame(kWidth, kHeight);
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["triangles"] = renderer.stats().triangles;
}
// Weather 0 day, 1 night with rain, 2 snow; quality 0 low, 5 high.
BENCHMARK(BM_WeatherFrame)
    ->ArgsProduct({{0, 1, 2}, {0, 5}})
    ->ArgNames({"weather", "quality"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
