// The generated city in free drive: the frame at its busiest junction with traffic queued, per
// weather and quality preset (draw calls, and the CPU side of submitting them: run under
// xvfb-run with GALLIUM_NOOP=1; goals at most 150 calls and 2 ms),
// the physics step of the bus and 200 traffic cars on the city's collision mesh, and game
// seconds simulated per wall second with the test driver touring the city.
//
// KERBSIDE_BENCH_SHOT=FILE.png also writes each measured junction frame as a PNG, named
// FILE-wW-qQ.png (weather, quality).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/BuildList.h"
#include "content/BusData.h"
#include "content/BusPrefabs.h"
#include "content/city/CityData.h"
#include "content/city/CityScene.h"
#include "content/city/TrafficCars.h"
#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "core/Random.h"
#include "level/AutoDriver.h"
#include "level/GamePlay.h"
#include "platform/object/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"
#include "traffic/TrafficPool.h"
#include "traffic/Vehicle_TrafficHandler.h"

namespace kerbside {
namespace {

constexpr float kStep = 0.02f;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

bool LoadData(benchmark::State& state) {
    std::string error;
    if (!LoadBusCatalog(GameDataDir(), error) || !LoadCityCatalog(GameDataDir(), error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

// The gameplay scene in free drive, past the first-play choice of controls.
std::unique_ptr<Engine> BootFreeDrive(bool headless, int weather = 0) {
    auto engine = std::make_unique<Engine>(EngineConfig{headless, {}});
    engine->prefs().SetInt(keys::Mode, static_cast<int>(GameMode::FreeMode));
    engine->prefs().SetInt(keys::Weather, weather);
    engine->prefs().SetInt(keys::FirstTime, 1);
    engine->prefs().SetInt(keys::SelectedVehicle, 0);
    RegisterScenes(engine->scenes());
    engine->Boot(2);
    engine->Step(kStep);
    return engine;
}

// The junction where the most lanes meet.
int BusiestJunction(const CityPlan& plan) {
    int best = 0, bestLanes = -1;
    for (std::size_t j = 0; j < plan.junctions.size(); ++j) {
        int lanes = 0;
        for (int s : plan.junctions[j].segments) {
            lanes += plan.segments[s].lanes;
        }
        if (lanes > bestLanes) {
            best = static_cast<int>(j);
            bestLanes = lanes;
        }
    }
    return best;
}

void Teleport(GameObject* vehicle, const Vector3& position, const Quaternion& rotation) {
    vehicle->transform()->SetPositionAndRotation(position, rotation);
    if (auto* body = vehicle->GetComponent<Rigidbody>()) {
        body->SetVelocity(Vec3::zero);
        body->SetAngularVelocity(Vec3::zero);
    }
}

// Stops the bus on the kerb lane of the junction's widest road, `before` metres short of the
// junction square, and moves every pool car to the spawn points nearest the junction.
Vector3 GatherAtJunction(const CityPlan& plan, int junction, float before) {
    const CityJunction& j = plan.junctions[junction];
    int road = j.segments.front();
    for (int s : j.segments) {
        if (plan.segments[s].lanes > plan.segments[road].lanes) {
            road = s;
        }
    }
    const CitySegment& seg = plan.segments[road];
    const bool toward = seg.to == junction;
    const Vector3 at = seg.LanePoint(toward, 0, 1.0f - before / seg.length());
    const Vector3 heading = toward ? seg.direction : -seg.direction;
    Teleport(GameObject::FindWithTag("Player"), at + Vector3(0.0f, 0.3f, 0.0f),
             Quat::LookRotation(heading));

    TrafficPool* pool = TrafficPool::Instance;
    std::vector<Transform*> spawns = pool->TrafficSpawns;
    // Only lanes heading into the junction, so the cars queue at its lines.
    std::erase_if(spawns, [&](Transform* s) {
        return glm::dot(s->forward(), j.position - s->position()) <= 0.0f;
    });
    std::sort(spawns.begin(), spawns.end(), [&](Transform* a, Transform* b) {
        return Vec3::Distance(a->position(), j.position) <
               Vec3::Distance(b->position(), j.position);
    });
    std::erase_if(spawns, [&](Transform* s) { return Vec3::Distance(s->position(), at) < 14.0f; });
    pool->AvailableCars.clear();
    for (std::size_t i = 0; i < pool->CarsInPool.size() && i < spawns.size(); ++i) {
        GameObject* car = pool->CarsInPool[i];
        car->SetActive(false);
        Teleport(car, spawns[i]->position(), spawns[i]->rotation());
        car->GetComponent<Vehicle_TrafficHandler>()->UsedSpawnPoint = spawns[i]->gameObject();
        car->SetActive(true);
    }
    return j.position;
}

int CarsNear(const Vector3& point, float radius) {
    int n = 0;
    for (GameObject* car : TrafficPool::Instance->CarsInPool) {
        n += car->activeInHierarchy() &&
             Vec3::Distance(car->transform()->position(), point) < radius;
    }
    return n;
}

// The frame at the busiest junction after fifteen seconds of traffic gathering there, in each
// weather at each quality preset (shadows at the high one).
void BM_CityJunctionFrame(benchmark::State& state) {
    if (!LoadData(state)) {
        return;
    }
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(1)));
    auto engine = BootFreeDrive(false, static_cast<int>(state.range(0)));
    const CityPlan plan = LayOutCity(CityCatalog()).plan;
    const Vector3 junction = GatherAtJunction(plan, BusiestJunction(plan), 30.0f);
    for (int i = 0; i < 750; ++i) {
        engine->Step(kStep);
    }
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = true;
    if (!engine->Module<Window>().Open(options)) {
        state.SkipWithError("no GL window (run under xvfb-run)");
        return;
    }
    Screen::SetSize(kWidth, kHeight);
    engine->Step(kStep);
    Renderer& renderer = engine->Module<Renderer>();
    for (auto _ : state) {
        renderer.DrawFrame(kWidth, kHeight);
    }
    const RenderStats& stats = renderer.stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["shadow_draws"] = stats.shadowDrawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["cars_within_60m"] = CarsNear(junction, 60.0f);
    if (const char* shot = std::getenv("KERBSIDE_BENCH_SHOT")) {
        std::filesystem::path file(shot);
        file.replace_filename(file.stem().string() + "-w" + std::to_string(state.range(0)) + "-q" +
                              std::to_string(state.range(1)) + file.extension().string());
        renderer.SaveScreenshot(file);
    }
}
// Weather 0 day, 1 night with rain, 2 snow; quality 0 low, 5 high.
BENCHMARK(BM_CityJunctionFrame)
    ->ArgsProduct({{0, 1, 2}, {0, 5}})
    ->ArgNames({"weather", "quality"})
    ->Unit(benchmark::kMillisecond);

// One physics step of the bus and 200 traffic cars driving off from spawn points all over
// the city, on its ground and solid meshes; every 250 steps (untimed) they start again. A
// fixed count of four such drives, so every build is timed over the same steps.
void BM_CityFleetStep(benchmark::State& state) {
    if (!LoadData(state)) {
        return;
    }
    Engine engine(EngineConfig{true, {}});
    const CityLayout city = BuildCity(CityCatalog(), nullptr);
    std::vector<GameObject*> vehicles{
        MakeBusPrefab(BusCatalog()[0], 0).Instantiate(city.spawnPosition, city.spawnRotation)};
    const auto& templates = TrafficCarPrefabs();
    const auto& spawns = city.pool->TrafficSpawns;
    for (int i = 0; i < 200; ++i) {
        Transform* at = spawns[static_cast<std::size_t>(i) * spawns.size() / 200];
        vehicles.push_back(
            templates[i % templates.size()].Instantiate(at->position(), at->rotation()));
    }
    engine.Step(kStep);  // the bus sets up its wheels
    struct Start {
        Vector3 position;
        Quaternion rotation;
    };
    std::vector<Start> starts;
    for (GameObject* v : vehicles) {
        starts.push_back({v->transform()->position(), v->transform()->rotation()});
        for (WheelCollider* w : v->GetComponentsInChildren<WheelCollider>()) {
            const bool rear = w->transform()->localPosition().z < 0.0f;
            w->motorTorque = rear ? (v == vehicles.front() ? 4000.0f : 300.0f) : 0.0f;
        }
    }
    PhysicsWorld& physics = engine.Module<PhysicsWorld>();
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 250 == 0) {
            state.PauseTiming();
            for (std::size_t i = 0; i < vehicles.size(); ++i) {
                Teleport(vehicles[i], starts[i].position, starts[i].rotation);
            }
            state.ResumeTiming();
        }
        physics.FixedStep(kStep);
    }
    state.counters["vehicles"] = static_cast<double>(vehicles.size());
}
BENCHMARK(BM_CityFleetStep)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// The kerb-lane points of a loop through `junctions`, each road entered and left, each leg
// planned along the traffic network: straight at the points, the bus cut into the kerbs and
// stood jammed a few hundred metres from its start.
std::vector<DriveGoal> Tour(const CityPlan& plan, const std::vector<std::string>& junctions) {
    std::vector<DriveGoal> points;
    for (std::size_t i = 0; i < junctions.size(); ++i) {
        const int a = plan.FindJunction(junctions[i]);
        const int b = plan.FindJunction(junctions[(i + 1) % junctions.size()]);
        const int s = plan.FindSegment(a, b);
        if (s < 0) {
            continue;
        }
        const CitySegment& seg = plan.segments[s];
        const bool forward = seg.from == a;
        const Vector3 along =
            Vec3::Normalized(seg.LanePoint(forward, 0, 0.9f) - seg.LanePoint(forward, 0, 0.1f));
        for (float t : {0.1f, 0.9f}) {
            points.push_back(
                {seg.LanePoint(forward, 0, t), along, DriveGoal::Kind::Pass, true, 30.0f});
        }
    }
    return points;
}

// Free drive headless, a frame per fixed step, the pool placing seven cars per gate, while the
// test driver tours the ring road (through the tunnel) and the avenues. The counter
// x_real_time is game seconds simulated per wall second, over 1000 s of game time.
void BM_CityFreeDrive(benchmark::State& state) {
    if (!LoadData(state)) {
        return;
    }
    // The same drive and traffic on every run, so the two cases and two builds time one drive.
    Random::InitState(5489u);
    AutoDriver::Enable(true);
    auto engine = BootFreeDrive(true);
    AutoDriver::Enable(false);
    const CityPlan plan = LayOutCity(CityCatalog()).plan;
    std::vector<std::string> loop;
    for (int c = 0; c < 8; ++c) {
        loop.push_back(JunctionName(c, 0));
    }
    for (int r = 1; r < 6; ++r) {
        loop.push_back(JunctionName(7, r));
    }
    for (int c = 6; c >= 0; --c) {
        loop.push_back(JunctionName(c, 5));
    }
    for (int r = 4; r > 0; --r) {
        loop.push_back(JunctionName(0, r));
    }
    auto* driver = GameObject::Find("LevelInitializer")->GetComponent<AutoDriver>();
    driver->goals = Tour(plan, loop);
    driver->loop = true;
    // The bench is about the drive: the bus's own crashes must not end the level (five of them
    // used to offer the revive, whose 20 s ran out with the bus standing before the failed panel).
    GamePlay::instance->CollisionAmountAllowed = 1 << 30;
    TrafficPool::Instance->NoOfSpawnsOnTrigger = 7;
    for (int i = 0; i < 1500; ++i) {
        engine->Step(kStep);
    }
    if (state.range(0) == 0) {
        // The floor under the traffic: the pool stops placing cars and every vehicle goes.
        TrafficPool::Instance->CancelInvoke();
        TrafficPool::Instance->NoOfSpawnsOnTrigger = 0;
        for (GameObject* vehicle : GameObject::FindGameObjectsWithTag("TrafficVehicle")) {
            vehicle->SetActive(false);
        }
    }
    double gameSeconds = 0.0;
    const float drivenBefore = driver->distanceDriven();
    // Driver runs a frame, summed over the cars and averaged over the samples taken once every
    // 50 frames.
    double runs = 0.0;
    int samples = 0;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            engine->Step(kStep);
        }
        gameSeconds += 50 * kStep;
        for (GameObject* car : TrafficPool::Instance->CarsInPool) {
            if (car->activeInHierarchy()) {
                runs += 1.0 / car->GetComponent<Vehicle_TrafficHandler>()->framesPerRun();
            }
        }
        ++samples;
    }
    int active = 0, full = 0;
    for (GameObject* car : TrafficPool::Instance->CarsInPool) {
        active += car->activeInHierarchy();
        full += car->activeInHierarchy() &&
                car->GetComponent<Vehicle_TrafficHandler>()->simulatedInFull();
    }
    state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    // Kilometres the bus drove while timed: a bus that stands measures another frame.
    state.counters["bus_km"] = (driver->distanceDriven() - drivenBefore) / 1000.0;
    state.counters["cars_active"] = active;
    // Of those, the ones near the bus or in sight, on their wheels.
    state.counters["cars_in_full"] = full;
    // Far cars run their drivers only every few frames.
    state.counters["driver_runs_a_frame"] = samples > 0 ? runs / samples : 0.0;
}
// traffic 1: the pool at its largest; 0: no traffic at all after the warm-up.
BENCHMARK(BM_CityFreeDrive)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("traffic")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1000)
    ->UseRealTime();

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
