// Physics costs: a full step of a bus and forty cars on a city-sized triangle mesh, closest-hit
// rays against that mesh, and our wheels against Bullet's own ray-cast vehicle.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

constexpr float kStep = 0.02f;
constexpr int kCars = 40;
constexpr int kCells = 158;  // 158 x 158 quads: 49,928 triangles
constexpr float kCitySize = 500.0f;
constexpr float kCell = kCitySize / kCells;
constexpr int kBlock = 10;  // cells per block; the first two of each are road

// A street grid: roads at ground level, blocks raised six to fourteen metres.
void BuildCity() {
    // The vectors are filled completely before they are moved into the collider at the end, so
    // neither may be read after that call.
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    // The fixed seed gives the same roofs on every run, so timings can be compared.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> height(6.0f, 14.0f);
    std::vector<float> blockHeight(kCells * kCells);
    for (float& h : blockHeight) {
        h = height(rng);
    }
    for (int i = 0; i <= kCells; ++i) {
        for (int j = 0; j <= kCells; ++j) {
            // Vertices 0 and 1 of each block lie at street level, so the flat strip between them
            // is one cell, about 3.16 m, wide, and the cells beside it slope up to the roofs. The
            // last row and column are forced to zero because 158 % 10 is 8, which would otherwise
            // leave the city's rim at roof height.
            bool road = i % kBlock < 2 || j % kBlock < 2 || i == kCells || j == kCells;
            // The vertices of one block share an entry, which keeps its roof flat: vertex (23, 47)
            // reads entry 2 * 158 + 4 = 320.
            float h = road ? 0.0f : blockHeight[(i / kBlock) * kCells + j / kBlock];
            vertices.emplace_back(i * kCell - kCitySize / 2, h, j * kCell - kCitySize / 2);
        }
    }
    // A row holds kCells + 1 = 159 vertices, one more than its cells, so this stride has to match
    // the loops above.
    auto at = [](int i, int j) { return i * (kCells + 1) + j; };
    for (int i = 0; i < kCells; ++i) {
        for (int j = 0; j < kCells; ++j) {
            // Both triangles of a quad are wound so that the cross product of their first two
            // edges points up. Swapping two indices would turn that face over.
            triangles.insert(triangles.end(), {at(i, j), at(i, j + 1), at(i + 1, j)});
            triangles.insert(triangles.end(), {at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
        }
    }
    GameObject::Create("City")->AddComponent<MeshCollider>()->SetMesh(std::move(vertices),
                                                                      std::move(triangles));
}

// x of the middle of road line `n` (roads run along z).
float RoadX(int n) {
    // The half cell puts the line midway between the two street-level vertices: road 4 lies at
    // 40.5 * 3.165 - 250, about -121.8.
    return (n * kBlock + 0.5f) * kCell - kCitySize / 2;
}

// The pointers are borrowed from the engine's objects and nothing here frees them, so a Vehicle
// must not be used after its Engine is gone. The wheels are in the order front -x, front +x, rear
// -x, rear +x, with +z as forward.
struct Vehicle {
    Rigidbody* body;
    std::vector<WheelCollider*> wheels;
    Vector3 start;
};

// Builds the body at the root and hangs the four wheels under it as children. Heights are measured
// from the root, which stands at ground level, so start.y is the height of the road.
Vehicle MakeVehicle(const Vector3& start, float mass, const Vector3& size, float wheelbase,
                    float track, float radius, float torque) {
    Vehicle v;
    v.start = start;
    GameObject* root = GameObject::Create("Vehicle");
    root->transform()->SetPosition(start);
    auto* shell = root->AddComponent<BoxCollider>();
    shell->SetSize(size);
    // The shell's underside is 0.3 m above the top of the wheel radius: for a car 0.33 + 0.3 =
    // 0.63 m off the road, which leaves the wheels to carry the weight.
    shell->SetCenter(Vector3(0.0f, radius + 0.3f + size.y / 2, 0.0f));
    v.body = root->AddComponent<Rigidbody>();
    v.body->SetMass(mass);
    v.body->SetCenterOfMass(Vector3(0.0f, radius + 0.5f, 0.0f));
    float quarter = mass * 9.81f / 4.0f;
    for (float z : {wheelbase / 2, -wheelbase / 2}) {
        for (float x : {-track / 2, track / 2}) {
            GameObject* go = GameObject::Create("Wheel", root->transform());
            go->transform()->SetLocalPosition(Vector3(x, radius + 0.1f, z));
            auto* w = go->AddComponent<WheelCollider>();
            w->radius = radius;
            w->mass = mass / 60.0f;
            w->suspensionDistance = 0.25f;
            // The first two values scale with the load on one wheel, so bus and car sit alike on
            // their springs. A 1200 kg car has 2943 N per wheel, which gives about 36,788 for a
            // deflection of 0.08 m, and a tenth of that for the second value.
            w->suspensionSpring = {quarter / 0.08f, quarter / 0.8f, 0.5f};
            // Only the rear pair is driven, and the torque is set once and left on, so a vehicle
            // put back by Reset drives off again by itself.
            w->motorTorque = z < 0 ? torque : 0.0f;
            v.wheels.push_back(w);
        }
    }
    return v;
}

void Reset(std::vector<Vehicle>& vehicles) {
    for (Vehicle& v : vehicles) {
        // The pose alone is not enough: with its old velocities a vehicle would leave the start at
        // the speed it had reached.
        v.body->transform()->SetPositionAndRotation(v.start, Quat::identity);
        v.body->SetVelocity(Vec3::zero);
        v.body->SetAngularVelocity(Vec3::zero);
    }
}

// Steps the world once per iteration; every 250 steps (untimed) the vehicles go back to their
// starts, so the measured traffic keeps driving on the mesh.
void StepTraffic(benchmark::State& state, std::vector<Vehicle>& vehicles) {
    // The world comes from the current engine, so the caller must have made its Engine before
    // calling this.
    PhysicsWorld& physics = Engine::Current().Module<PhysicsWorld>();
    int steps = 0;
    for (auto _ : state) {
        // At 0.02 s a step, 250 steps are five seconds of driving. The count is incremented first,
        // so no reset comes before the first step, and resets are rare enough to keep the cost of
        // pausing the timer small.
        if (++steps % 250 == 0) {
            state.PauseTiming();
            Reset(vehicles);
            state.ResumeTiming();
        }
        physics.FixedStep(kStep);
    }
}

std::vector<Vehicle> MakeTraffic(bool withBus) {
    std::vector<Vehicle> vehicles;
    if (withBus) {
        Vehicle bus = MakeVehicle(Vector3(RoadX(2), 0.0f, -150.0f), 12000.0f,
                                  Vector3(2.5f, 2.6f, 12.0f), 6.0f, 2.0f, 0.5f, 6000.0f);
        // Only the bus sets its own sub-steps here. The cars keep the defaults of WheelCollider
        // unless BM_OurWheels overrides them.
        bus.wheels[0]->ConfigureVehicleSubsteps(55.0f, 20, 30);
        vehicles.push_back(bus);
    }
    for (int i = 0; i < kCars; ++i) {
        // The cars fill roads 4 to 11 in five rows 12 m apart: car 39 is on road 11 at z = -180 +
        // 12 * 4 = -132. The bus has road 2 to itself.
        Vector3 start(RoadX(i % 8 + 4), 0.0f, -180.0f + 12.0f * float(i / 8));
        vehicles.push_back(
            MakeVehicle(start, 1200.0f, Vector3(1.8f, 1.3f, 4.2f), 2.6f, 1.5f, 0.33f, 400.0f));
    }
    return vehicles;
}

// Static boxes and trigger volumes on the roofs, as a city has props, stops and gates.
void BuildProps(int count) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-kCitySize / 2 + 10, kCitySize / 2 - 10);
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("Prop");
        // At 20 m the boxes are clear of the highest roof, 14 m, so the traffic does not run into
        // them and they only add to what the world has to hold.
        go->transform()->SetPosition(Vector3(across(rng), 20.0f, across(rng)));
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(Vector3(2.0f));
        box->SetTrigger(i % 2 == 1);
    }
}

// One physics step of one bus and forty cars driving on the city mesh; range(0) static props.
void BM_CityTrafficStep(benchmark::State& state) {
    // The engine is declared first because the builders create their objects in it, and so that it
    // is destroyed after the vehicle list that points into it.
    Engine engine;
    BuildCity();
    BuildProps(int(state.range(0)));
    std::vector<Vehicle> vehicles = MakeTraffic(true);
    StepTraffic(state, vehicles);
    state.counters["bodies"] = double(vehicles.size());
}
BENCHMARK(BM_CityTrafficStep)->Arg(0)->Arg(2000)->ArgName("props")->Unit(benchmark::kMicrosecond);

// Closest-hit rays against the city mesh. range(0): 0 straight down from 20 m (like a wheel or
// a ground probe), 1 level at 1.5 m over 10 m (a traffic sensor), 2 level over 100 m.
void BM_CityRaycast(benchmark::State& state) {
    const int kind = int(state.range(0));
    // The downward rays start at 20 m and are 40 m long, so they reach past street level from
    // above any roof.
    const float length = kind == 0 ? 40.0f : kind == 1 ? 10.0f : 100.0f;
    Engine engine;
    BuildCity();
    PhysicsWorld& physics = engine.Module<PhysicsWorld>();
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> across(-kCitySize / 2, kCitySize / 2);
    std::uniform_real_distribution<float> angle(0.0f, 2.0f * Mathf::PI);
    struct Ray {
        Vector3 origin, direction;
    };
    // The rays are drawn before the loop so that random numbers and trigonometry are not timed.
    // The size must stay a power of two, because the loop wraps its index with the mask 4095: ray
    // 4096 is ray 0 again.
    std::vector<Ray> rays(4096);
    for (Ray& r : rays) {
        if (kind == 0) {
            r = {Vector3(across(rng), 20.0f, across(rng)), Vec3::down};
        } else {
            float a = angle(rng);
            r = {Vector3(across(rng), 1.5f, across(rng)), Vector3(std::cos(a), 0.0f, std::sin(a))};
        }
    }
    std::size_t i = 0;
    int hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const Ray& r = rays[i++ & 4095];
        hits += physics.Raycast(r.origin, r.direction, &hit, length, Physics::AllLayers);
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
    // The share of rays that hit tells how much of the time is for hits and how much for misses,
    // which differ in cost.
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_CityRaycast)->Arg(0)->Arg(1)->Arg(2)->ArgName("kind");

// Forty cars on flat ground with our wheels; range(0) 1 forces one wheel sub-step per step,
// as Bullet's vehicle takes.
void BM_OurWheels(benchmark::State& state) {
    Engine engine;
    GameObject* ground = GameObject::Create("Ground");
    // The box is 2 m thick and centred at -1, so its top is at y = 0, the height at which
    // MakeTraffic starts the cars.
    ground->transform()->SetPosition(Vector3(0.0f, -1.0f, 0.0f));
    ground->AddComponent<BoxCollider>()->SetSize(Vector3(1000.0f, 2.0f, 1000.0f));
    std::vector<Vehicle> vehicles = MakeTraffic(false);
    if (state.range(0) == 1) {
        for (Vehicle& v : vehicles) {
            v.wheels[0]->ConfigureVehicleSubsteps(5.0f, 1, 1);
        }
    }
    StepTraffic(state, vehicles);
    // A rate over 160 wheels per step, inverted, gives seconds per wheel and step. A step of 800
    // microseconds would show as 5. It covers the whole physics step, bodies included, as the
    // Bullet figure does.
    state.counters["per_wheel"] =
        benchmark::Counter(double(state.iterations()) * kCars * 4,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OurWheels)->Arg(0)->Arg(1)->ArgName("single_substep")->Unit(benchmark::kMicrosecond);

// The same forty cars as Bullet ray-cast vehicles, in the same world on the same ground.
void BM_BulletRaycastVehicle(benchmark::State& state) {
    Engine engine;
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition(Vector3(0.0f, -1.0f, 0.0f));
    ground->AddComponent<BoxCollider>()->SetSize(Vector3(1000.0f, 2.0f, 1000.0f));
    PhysicsWorld& physics = engine.Module<PhysicsWorld>();
    physics.FixedStep(kStep);  // puts the ground into the Bullet world
    btDiscreteDynamicsWorld& world = physics.bullet();

    // Bullet takes half extents, so this is the 1.8 x 1.3 x 4.2 m shell of the other cars. A
    // Bullet body's origin is its centre of mass, and the compound raises the box 0.4 m above it.
    btBoxShape chassisShape(btVector3(0.9f, 0.65f, 2.1f));
    btCompoundShape compound;
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.4f, 0)),
                           &chassisShape);
    btDefaultVehicleRaycaster raycaster(&world);
    btRaycastVehicle::btVehicleTuning tuning;
    // Bullet multiplies the stiffness by the chassis mass, so at rest 30 * x = 9.81 / 4 and x is
    // about 0.082 m, close to the 0.08 m used in MakeVehicle.
    tuning.m_suspensionStiffness = 30.0f;
    tuning.m_suspensionDamping = 4.4f;
    tuning.m_suspensionCompression = 2.3f;
    tuning.m_frictionSlip = 1.0f;
    tuning.m_maxSuspensionTravelCm = 25.0f;
    // Members are destroyed in reverse order, which the pointers need: the vehicle refers to the
    // body, and the body to its motion state.
    struct Car {
        std::unique_ptr<btDefaultMotionState> motion;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btRaycastVehicle> vehicle;
        btTransform start;
    };
    std::vector<Car> cars(kCars);
    const float mass = 1200.0f;
    btVector3 inertia;
    compound.calculateLocalInertia(mass, inertia);
    for (int i = 0; i < kCars; ++i) {
        Car& car = cars[i];
        car.start = btTransform(btQuaternion::getIdentity(),
                                btVector3(RoadX(i % 8 + 4), 0.9f, -180.0f + 12.0f * float(i / 8)));
        car.motion = std::make_unique<btDefaultMotionState>(car.start);
        car.body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, car.motion.get(), &compound, inertia));
        // A sleeping body would drop out of the simulation and make the step look cheaper.
        car.body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(car.body.get());
        car.vehicle = std::make_unique<btRaycastVehicle>(tuning, car.body.get(), &raycaster);
        car.vehicle->setCoordinateSystem(0, 1, 2);
        world.addVehicle(car.vehicle.get());
        for (float z : {1.3f, -1.3f}) {
            for (float x : {-0.75f, 0.75f}) {
                car.vehicle->addWheel(btVector3(x, -0.2f, z), btVector3(0, -1, 0),
                                      btVector3(-1, 0, 0), 0.25f, 0.33f, tuning, z > 0);
            }
        }
        for (int w = 2; w < 4; ++w) {
            // Wheels 2 and 3 are the rear pair, added last. Bullet wants a force, so the torque is
            // divided by the radius: 400 / 0.33 is about 1212 N. It stays applied until changed.
            car.vehicle->applyEngineForce(400.0f / 0.33f, w);
        }
    }
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 250 == 0) {
            state.PauseTiming();
            for (Car& car : cars) {
                car.body->setWorldTransform(car.start);
                car.body->setLinearVelocity(btVector3(0, 0, 0));
                car.body->setAngularVelocity(btVector3(0, 0, 0));
            }
            state.ResumeTiming();
        }
        physics.FixedStep(kStep);
    }
    state.counters["per_wheel"] =
        benchmark::Counter(double(state.iterations()) * kCars * 4,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The world holds plain pointers to the vehicles and bodies, which are freed before the
    // engine, so they have to be taken out first.
    for (Car& car : cars) {
        world.removeVehicle(car.vehicle.get());
        world.removeRigidBody(car.body.get());
    }
}
BENCHMARK(BM_BulletRaycastVehicle)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
