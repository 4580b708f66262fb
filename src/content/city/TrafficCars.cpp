#include "content/city/TrafficCars.h"
#include "content/TriggerLayers.h"

#include <array>
#include <string>

#include "content/TrafficEngineSound.h"
#include "environment/NightLights.h"
#include "platform/audio/AudioSource.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Geometry.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "traffic/TrafficLod.h"
#include "traffic/Vehicle_TrafficHandler.h"
#include "traffic/Vehicle_Traffic_OverTake.h"

namespace kerbside {
namespace {

struct CarDesign {
    const char* name;
    Vector3 size;       // body: width, height of the lower body, length
    float cabinHeight;  // above the lower body
    float cabinLength;  // share of the length
    float cabinShift;   // toward the back, metres
    Vector4 paint;
    float mass;
    // km/h: the driver takes every turn at this speed, so it is what the junctions' right turns
    // allow.
    int maxSpeed;
    // Long enough that a car braking only its back wheels, from the first sighting, stops
    // behind a standing one.
    float sensorLength;
    bool bed = false;  // an open load bed behind the cab
    bool roofSign = false;
};

const CarDesign kDesigns[] = {
    {"Saloon", {1.8f, 0.75f, 4.6f}, 0.6f, 0.5f, 0.2f, {0.62f, 0.08f, 0.10f, 1}, 1300, 30, 13.0f},
    {"Hatchback",
     {1.7f, 0.75f, 3.9f},
     0.65f,
     0.55f,
     0.45f,
     {0.15f, 0.35f, 0.70f, 1},
     1100,
     32,
     12.0f},
    {"Taxi",
     {1.8f, 0.75f, 4.7f},
     0.62f,
     0.5f,
     0.2f,
     {0.96f, 0.76f, 0.08f, 1},
     1350,
     32,
     13.0f,
     false,
     true},
    {"Van", {2.0f, 1.1f, 5.2f}, 0.9f, 0.8f, 0.45f, {0.92f, 0.93f, 0.94f, 1}, 2100, 26, 15.0f},
    {"PickUp",
     {1.9f, 0.85f, 5.1f},
     0.7f,
     0.38f,
     -0.6f,
     {0.20f, 0.42f, 0.25f, 1},
     1800,
     28,
     14.5f,
     true},
};

constexpr float kWheelRadius = 0.34f;
constexpr float kClearance = 0.28f;

void Add(Mesh& into, const Vector3& size, const Vector3& centre, const Vector4& colour) {
    into.Append(*Geometry::Box(size), glm::translate(Matrix4x4(1.0f), centre), colour);
}

std::shared_ptr<Mesh> BodyMesh(const CarDesign& d) {
    auto mesh = Mesh::Create();
    const Vector3 s = d.size;
    const float hl = s.z * 0.5f;
    const Vector4 glass{0.16f, 0.2f, 0.25f, 1.0f};
    const Vector4 trim{0.12f, 0.12f, 0.13f, 1.0f};
    Add(*mesh, s, {0, kClearance + s.y * 0.5f, 0}, d.paint);
    const float cabin = s.z * d.cabinLength;
    const float cabinZ = -d.cabinShift;
    const float top = kClearance + s.y;
    Add(*mesh, {s.x * 0.92f, d.cabinHeight, cabin}, {0, top + d.cabinHeight * 0.5f, cabinZ}, glass);
    Add(*mesh, {s.x * 0.94f, 0.08f, cabin * 0.96f}, {0, top + d.cabinHeight + 0.04f, cabinZ},
        d.paint);
    // Pillars between the windows, in the paint colour.
    for (float z : {cabinZ - cabin * 0.5f + 0.06f, cabinZ + cabin * 0.5f - 0.06f, cabinZ}) {
        Add(*mesh, {s.x * 0.95f, d.cabinHeight, 0.1f}, {0, top + d.cabinHeight * 0.5f, z}, d.paint);
    }
    Add(*mesh, {s.x + 0.06f, 0.18f, s.z + 0.08f}, {0, kClearance + 0.12f, 0}, trim);
    for (float x : {-1.0f, 1.0f}) {
        Add(*mesh, {0.38f, 0.14f, 0.06f}, {x * (s.x * 0.5f - 0.28f), top - 0.2f, hl + 0.02f},
            {1.0f, 0.97f, 0.85f, 1.0f});
        Add(*mesh, {0.34f, 0.14f, 0.06f}, {x * (s.x * 0.5f - 0.26f), top - 0.2f, -hl - 0.02f},
            {0.75f, 0.05f, 0.05f, 1.0f});
    }
    if (d.bed) {
        const float bedStart = cabinZ - cabin * 0.5f;
        const float bedLength = bedStart + hl;
        for (float x : {-1.0f, 1.0f}) {
            Add(*mesh, {0.08f, 0.35f, bedLength},
                {x * (s.x * 0.5f - 0.04f), top + 0.17f, -hl + bedLength * 0.5f}, d.paint);
        }
        Add(*mesh, {s.x, 0.35f, 0.08f}, {0, top + 0.17f, -hl + 0.04f}, d.paint);
    }
    if (d.roofSign) {
        Add(*mesh, {0.7f, 0.2f, 0.3f}, {0, top + d.cabinHeight + 0.18f, cabinZ},
            {0.98f, 0.98f, 0.9f, 1.0f});
    }
    mesh->RecalculateBounds();
    return mesh;
}

struct Shared {
    std::shared_ptr<Material> paint;
    std::shared_ptr<Material> rubber;
    std::shared_ptr<Mesh> tyre;
    std::shared_ptr<Mesh> lamp;
    std::shared_ptr<Material> brakeGlow;
    std::shared_ptr<Material> headGlow;  // lit after dark
    std::vector<std::shared_ptr<Mesh>> bodies;
};

const Shared& Parts() {
    static const Shared shared = [] {
        Shared s;
        s.paint = Material::Create(ShaderKind::Lit, Vector4(1.0f));
        s.paint->name = "TrafficPaint";
        s.paint->smoothness = 0.55f;
        s.rubber = Material::Create(ShaderKind::Lit, {0.1f, 0.1f, 0.1f, 1.0f});
        s.rubber->name = "TrafficTyre";
        s.tyre = Geometry::Cylinder(kWheelRadius, 0.24f, 12);
        s.lamp = Geometry::Box({0.36f, 0.16f, 0.04f});
        s.brakeGlow = Material::Create(ShaderKind::Unlit, {1.0f, 0.12f, 0.08f, 1.0f});
        s.brakeGlow->name = "TrafficBrakeGlow";
        s.headGlow = Material::Create(ShaderKind::Lit, {0.95f, 0.93f, 0.85f, 1.0f});
        s.headGlow->name = "TrafficHeadGlow";
        s.headGlow->smoothness = 0.8f;
        for (const CarDesign& d : kDesigns) {
            s.bodies.push_back(BodyMesh(d));
        }
        return s;
    }();
    return shared;
}

// What both kinds of traffic car share: the tagged root with its body, box and engine, the
// merged body mesh, and four wheels with visible tyres that follow them (front left, front
// right, back left, back right).
struct Chassis {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    BoxCollider* box = nullptr;
    AudioSource* engine = nullptr;
    TrafficBody* traffic = nullptr;
    std::array<WheelCollider*, 4> wheels{};
    float nose = 0.0f;  // just ahead of the front bumper
};

// Lamps that glow and a beam on the road ahead once the sky is dark; the weather picks the
// sky after the cars are built.
void AddHeadLights(const CarDesign& d, Transform* car) {
    const Shared& parts = Parts();
    const float y = kClearance + d.size.y - 0.2f;
    const float front = d.size.z * 0.5f + 0.04f;
    for (float x : {-1.0f, 1.0f}) {
        GameObject* lamp = CreateMeshObject("HeadLight", parts.lamp, parts.headGlow, car);
        lamp->transform()->SetLocalPosition({x * (d.size.x * 0.5f - 0.28f), y, front});
        lamp->GetComponent<MeshRenderer>()->castShadows = false;
    }
    GameObject* beam = GameObject::Create("Beam", car);
    beam->transform()->SetLocalPosition({0.0f, y, front + 0.1f});
    beam->transform()->SetLocalEulerAngles({8.0f, 0.0f, 0.0f});
    auto* light = beam->AddComponent<Light>();
    light->type = LightType::Spot;
    light->color = {1.0f, 0.94f, 0.8f, 1.0f};
    light->range = 28.0f;
    light->spotAngle = 60.0f;
    light->intensity = 0.0f;
    car->gameObject()->AddComponent<NightLights>()->apply = [light](bool night) {
        light->intensity = night ? 2.2f : 0.0f;
        Parts().headGlow->emissionColor =
            night ? Vector4(1.6f, 1.5f, 1.3f, 1.0f) : Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    };
}

Chassis BuildChassis(const CarDesign& d, std::size_t index, const std::string& name,
                     Transform* parent) {
    const Shared& parts = Parts();
    Chassis c;
    c.root = GameObject::Create(name, parent);
    c.root->SetTag("TrafficVehicle");
    c.root->SetLayer(kTrafficLayer);
    KeepTrafficOffPlayerTriggers();
    c.body = c.root->AddComponent<Rigidbody>();
    c.body->SetMass(d.mass);
    c.box = c.root->AddComponent<BoxCollider>();
    const float height = d.size.y + d.cabinHeight;
    c.box->SetSize({d.size.x, height, d.size.z});
    c.box->SetCenter({0.0f, kClearance + height * 0.5f, 0.0f});
    c.traffic = c.root->AddComponent<TrafficBody>();
    c.traffic->box = c.box;
    c.engine = AddTrafficEngineSound(c.root, static_cast<TrafficVoice>(index));
    CreateMeshObject("Body", parts.bodies[index], parts.paint, c.root->transform());
    AddHeadLights(d, c.root->transform());
    const float hx = d.size.x * 0.5f - 0.12f;
    const float axle = d.size.z * 0.5f - 0.85f;
    const Vector2 corners[] = {{-hx, axle}, {hx, axle}, {-hx, -axle}, {hx, -axle}};
    for (std::size_t k = 0; k < 4; ++k) {
        GameObject* holder = GameObject::Create("Wheel", c.root->transform());
        holder->transform()->SetLocalPosition({corners[k].x, kWheelRadius + 0.12f, corners[k].y});
        auto* wheel = holder->AddComponent<WheelCollider>();
        wheel->radius = kWheelRadius;
        wheel->suspensionDistance = 0.2f;
        wheel->suspensionSpring = {d.mass * 25.0f, d.mass * 2.5f, 0.5f};
        wheel->forceAppPointDistance = 0.15f;
        c.wheels[k] = wheel;
        GameObject* tyre = GameObject::Create("WheelMesh", c.root->transform());
        CreateMeshObject("Tyre", parts.tyre, parts.rubber, tyre->transform())
            ->transform()
            ->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
        tyre->AddComponent<Traffic_WheelMovement>()->TargetCollider = wheel;
    }
    c.nose = d.size.z * 0.5f + 0.15f;
    return c;
}

// Degrees the side rays turn in toward the middle one.
constexpr float kSideToeIn = 2.0f;

Transform* SensorPoint(const char* name, Transform* car, const Vector3& at, float yaw) {
    GameObject* point = GameObject::Create(name, car);
    point->transform()->SetLocalPosition(at);
    point->transform()->SetLocalEulerAngles({0.0f, yaw, 0.0f});
    return point->transform();
}

GameObject* BuildCar(const CarDesign& d, std::size_t index, Transform* parent) {
    const Chassis c = BuildChassis(d, index, std::string("Traffic") + d.name, parent);
    c.traffic->pooled = true;
    // Low and a little back: the car does not roll over in a turn and its braking back wheels
    // keep their load.
    c.body->SetCenterOfMass({0.0f, 0.35f, -0.25f});
    // Grippy tyres: a locked back wheel still brakes hard, and turns hold at full speed.
    for (WheelCollider* wheel : c.wheels) {
        wheel->forwardFriction = {0.4f, 1.0f, 0.8f, 1.0f, 1.6f};
        wheel->sidewaysFriction = {0.2f, 1.0f, 0.5f, 0.9f, 1.5f};
    }
    auto* driver = c.root->AddComponent<Vehicle_TrafficHandler>();
    driver->rBody = c.body;
    driver->bodyCollider = c.box;
    driver->enginesound = c.engine;
    driver->MaxSpeed = d.maxSpeed;
    // Steering is the sine of the node's bearing times this: less lets a car drift wide of a
    // turn's nodes 4 m apart, miss one and circle back over the pavement.
    driver->MaxSteerAngle = 50;
    driver->SensorLength = d.sensorLength;
    driver->WC_FL = c.wheels[0];
    driver->WC_FR = c.wheels[1];
    driver->WC_BL = c.wheels[2];
    driver->WC_BR = c.wheels[3];
    // Sensors at the front bumper, just outside the body's box, looking ahead across the car's
    // own width. Turned outward, the side ones saw oncoming cars and queues waiting at other
    // approaches' red lines, and stopped for them; straight ahead, a bike a little off the
    // middle slipped between them. Turned in a little, they sweep from the corners toward the
    // middle over the distance the car stops in.
    Transform* t = c.root->transform();
    const float y = kClearance + 0.45f;
    const float side = d.size.x * 0.45f;
    driver->F_MidSensor = SensorPoint("F_MidSensor", t, {0.0f, y, c.nose}, 0.0f);
    driver->F_LeftSensor = SensorPoint("F_LeftSensor", t, {-side, y, c.nose}, kSideToeIn);
    driver->F_RightSensor = SensorPoint("F_RightSensor", t, {side, y, c.nose}, -kSideToeIn);
    // The stop line probe: a thin slab just inside the front bumper.
    GameObject* probe = GameObject::Create("SignalProbe", t);
    probe->SetLayer(kSignalLayer);
    probe->transform()->SetLocalPosition({0.0f, kClearance + 0.5f, d.size.z * 0.5f - 0.1f});
    auto* probeBox = probe->AddComponent<BoxCollider>();
    probeBox->SetTrigger(true);
    probeBox->SetSize({d.size.x * 0.5f, 0.4f, 0.2f});
    driver->signalProbe = probeBox;
    KeepSignalLayerApart();
    // The safety trigger reaches from 6 m behind the tail to 4 m past the nose: a car put down
    // on top of another or just ahead of one coming up behind, not only just behind one, goes
    // back to the pool.
    GameObject* safety = GameObject::Create("AISafetyCollider", t);
    const float tail = -d.size.z * 0.5f - 6.0f;
    const float reach = c.nose + 4.0f;
    safety->transform()->SetLocalPosition({0.0f, kClearance + 0.8f, (tail + reach) * 0.5f});
    auto* trigger = safety->AddComponent<BoxCollider>();
    trigger->SetTrigger(true);
    trigger->SetSize({d.size.x, 1.4f, reach - tail});
    auto* guard = safety->AddComponent<AISafetyCollider>();
    guard->parent = driver;
    driver->SafetyCollider = guard;
    safety->SetActive(false);
    return c.root;
}

// The overtaking driver's car: a single sensor at the middle of the bumper and brake lights
// that start dark.
GameObject* BuildOvertakingCar(const CarDesign& d, std::size_t index, Transform* parent) {
    const Chassis c = BuildChassis(d, index, std::string("Overtaking") + d.name, parent);
    auto* driver = c.root->AddComponent<Vehicle_Traffic_OverTake>();
    driver->Wheels = c.wheels;
    // The top speed a first backing-off leaves it anyway; any faster and it runs wide on turns.
    driver->MaxSpeed = 30.0f;
    // As for the pool's cars: with less it runs wide on right turns, into queues waiting at the
    // red lines of the road it turns into, and swerves off the road to pass them.
    driver->MaxSteerAngle = 50.0f;
    driver->SensorLength = d.sensorLength;
    Transform* t = c.root->transform();
    driver->FrontMiddleSensor =
        SensorPoint("FrontMiddleSensor", t, {0.0f, kClearance + 0.45f, c.nose}, 0.0f);
    const Shared& parts = Parts();
    for (float x : {-1.0f, 1.0f}) {
        GameObject* lamp = CreateMeshObject("BackLight", parts.lamp, parts.brakeGlow, t);
        lamp->transform()->SetLocalPosition({x * (d.size.x * 0.5f - 0.26f),
                                             kClearance + d.size.y - 0.2f,
                                             -d.size.z * 0.5f - 0.06f});
        lamp->GetComponent<MeshRenderer>()->castShadows = false;
        lamp->SetActive(false);
        driver->BackLights.push_back(lamp);
    }
    return c.root;
}

using CarBuilder = GameObject* (*)(const CarDesign&, std::size_t, Transform*);

std::vector<Prefab> PrefabsOf(const char* prefix, CarBuilder build) {
    std::vector<Prefab> out;
    for (std::size_t i = 0; i < std::size(kDesigns); ++i) {
        out.emplace_back(std::string(prefix) + kDesigns[i].name,
                         [i, build](Transform* parent) { return build(kDesigns[i], i, parent); });
    }
    return out;
}

}  // namespace

void KeepSignalLayerApart() {
    for (int layer = 0; layer < Physics::kLayerCount; ++layer) {
        Physics::IgnoreLayerCollision(kSignalLayer, layer, layer != kSignalLayer);
    }
}

const std::vector<Prefab>& TrafficCarPrefabs() {
    static const std::vector<Prefab> prefabs = PrefabsOf("Traffic", BuildCar);
    return prefabs;
}

const std::vector<Prefab>& OvertakingCarPrefabs() {
    static const std::vector<Prefab> prefabs = PrefabsOf("Overtaking", BuildOvertakingCar);
    return prefabs;
}

}  // namespace kerbside
