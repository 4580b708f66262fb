// Handling of each bus in the gameplay scene, driven headless by a scripted driver on a flat
// test ground of its own outside the city: 0 to 40 on the speed read-out, top speed, braking
// distance, turning circle, a full-lock turn at 30 km/h, creep at rest. Each figure is a
// benchmark counter; the time is the cost of the run.
#include <algorithm>
#include <cmath>

#include <benchmark/benchmark.h>

#include "bus/SimpleCarController.h"
#include "content/BuildList.h"
#include "content/BusData.h"
#include "core/PrefKeys.h"
#include "level/GamePlay.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Engine.h"
#include "traffic/RoadRescue.h"

namespace kerbside {
namespace {

constexpr float kDt = 0.02f;
// Far past the city's wall, so nothing of the town is met; the runs head along +z, the
// longest (to top speed and braking from it) about 1.5 km.
const Vector3 kTrack{4000.0f, 0.3f, -1000.0f};
constexpr float kGroundSize = 4000.0f;

// Flat ground under the whole track. The rescue that puts vehicles off the map back on a
// road is switched off, as this ground lies off the map by design.
void LayTestGround() {
    GameObject* ground = GameObject::Create("TestGround");
    ground->SetTag("Grounds");
    ground->transform()->SetPosition({kTrack.x, 0.0f, kTrack.z + kGroundSize * 0.5f - 200.0f});
    auto* floor = ground->AddComponent<BoxCollider>();
    floor->SetSize({kGroundSize, 1.0f, kGroundSize});
    floor->SetCenter({0.0f, -0.5f, 0.0f});
    if (RoadRescue::Instance) {
        RoadRescue::Instance->SetEnabled(false);
    }
}

struct Run {
    Engine engine;
    SimpleCarController* bus = nullptr;
    GamePlay* controls = nullptr;

    explicit Run(int index) {
        engine.prefs().SetInt(keys::SelectedVehicle, index);
        RegisterScenes(engine.scenes());
        engine.Boot(2);
        engine.Step(kDt);
        bus = SimpleCarController::Instance;
        controls = GamePlay::instance;
        LayTestGround();
        bus->transform()->SetPositionAndRotation(kTrack, Quat::identity);
        Steps(150);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Step(kDt);
        }
    }
    void Pedals(bool accelerate, bool brake) {
        controls->Accelerate = accelerate;
        controls->Brake = brake;
    }
    // Holds the read-out speed near `target` with the accelerator alone.
    void Cruise(float target) { Pedals(bus->CurrentSpeed < target, false); }
    Vector3 position() const { return bus->transform()->position(); }
    float readout() const { return bus->CurrentSpeed * 2.0f; }
};

struct Figures {
    float creep = 0;
    float zeroTo40 = -1;
    float topSpeed = 0;
    float topHeldMax = 0;
    float brakeDistance = 0;
    float turningCircle = 0;
    float worstTilt = 0;
    float turnEntry = 0;  // m/s when the full-lock turn began
    float turnedDegrees = 0;
};

Figures Measure(int index) {
    Figures f;
    {
        Run run(index);
        const Vector3 rest = run.position();
        run.Steps(250);
        f.creep = Vec3::Distance(rest, run.position());

        run.Pedals(true, false);
        for (int i = 0; i < 60 * 50 && f.zeroTo40 < 0.0f; ++i) {
            run.Steps(1);
            if (run.readout() >= 40.0f) {
                f.zeroTo40 = (i + 1) * kDt;
            }
        }
        run.Steps(40 * 50);
        for (int i = 0; i < 10 * 50; ++i) {
            run.Steps(1);
            f.topHeldMax = std::max(f.topHeldMax, run.bus->CurrentSpeed);
            f.topSpeed += run.bus->CurrentSpeed / (10.0f * 50.0f);
        }
        const Vector3 start = run.position();
        run.Pedals(false, true);
        for (int i = 0; i < 60 * 50 && run.bus->r_body->velocity().z > 0.02f; ++i) {
            run.Steps(1);
        }
        f.brakeDistance = Vec3::Distance(start, run.position());
    }
    {
        Run run(index);
        run.controls->Right = true;
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        for (int i = 0; i < 45 * 50; ++i) {
            run.Cruise(8.0f);
            run.Steps(1);
            if (i > 5 * 50) {
                // The outer front corner sweeps the widest circle.
                const Vector3 corner = run.bus->WheelColl_FL->transform()->position();
                minX = std::min(minX, corner.x);
                maxX = std::max(maxX, corner.x);
                minZ = std::min(minZ, corner.z);
                maxZ = std::max(maxZ, corner.z);
            }
        }
        f.turningCircle = std::max(maxX - minX, maxZ - minZ) + 0.3f;
    }
    {
        Run run(index);
        // 30 km/h is 8.33 m/s, a read-out speed of about 57.
        for (int i = 0; i < 30 * 50 && run.bus->r_body->velocity().z < 8.33f; ++i) {
            run.Pedals(true, false);
            run.Steps(1);
        }
        f.turnEntry = Vec3::Magnitude(run.bus->r_body->velocity());
        float yaw = run.bus->transform()->eulerAngles().y;
        run.controls->Right = true;
        for (int i = 0; i < 8 * 50; ++i) {
            run.Cruise(57.0f / 2.0f);
            run.Steps(1);
            const float up = run.bus->transform()->up().y;
            f.worstTilt = std::max(f.worstTilt, std::acos(std::clamp(up, -1.0f, 1.0f)) * 57.2958f);
            const float now = run.bus->transform()->eulerAngles().y;
            f.turnedDegrees += Mathf::DeltaAngle(yaw, now);
            yaw = now;
        }
    }
    return f;
}

void BM_BusHandling(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    Figures f;
    for (auto _ : state) {
        f = Measure(index);
    }
    state.SetLabel(BusCatalog()[index].name);
    state.counters["zero_to_40_s"] = f.zeroTo40;
    state.counters["top_speed"] = f.topSpeed;
    state.counters["top_speed_peak"] = f.topHeldMax;
    state.counters["MaxSpeed"] = static_cast<float>(BusCatalog()[index].MaxSpeed);
    state.counters["brake_from_top_m"] = f.brakeDistance;
    state.counters["turning_circle_m"] = f.turningCircle;
    state.counters["full_lock_30kmh_max_tilt_deg"] = f.worstTilt;
    state.counters["creep_at_rest_m"] = f.creep;
    state.counters["turn_entry_m_per_s"] = f.turnEntry;
    state.counters["turned_deg"] = f.turnedDegrees;
}
BENCHMARK(BM_BusHandling)->DenseRange(0, kBusCount - 1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
