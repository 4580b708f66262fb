#include "content/city/TrafficBikes.h"
#include "content/TriggerLayers.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "content/TrafficEngineSound.h"
#include "content/city/CityPlan.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Geometry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "traffic/Bike_TrafficHandler.h"
#include "traffic/TrafficLod.h"
#include "traffic/Vehicle_TrafficHandler.h"

namespace kerbside {
namespace {

struct BikeDesign {
    const char* name;
    bool scooter;
    Vector4 paint;
    Vector4 jacket;
    Vector4 trousers;
    Vector4 helmet;
    float mass;
    float maxSpeed;  // km/h
};

const BikeDesign kBikes[] = {
    {"Bicycle",
     false,
     {0.75f, 0.12f, 0.1f, 1},
     {0.2f, 0.45f, 0.75f, 1},
     {0.15f, 0.15f, 0.2f, 1},
     {0.95f, 0.95f, 0.95f, 1},
     95.0f,
     22.0f},
    {"Cyclist",
     false,
     {0.1f, 0.45f, 0.3f, 1},
     {0.95f, 0.6f, 0.1f, 1},
     {0.25f, 0.22f, 0.2f, 1},
     {0.15f, 0.15f, 0.15f, 1},
     90.0f,
     24.0f},
    {"Scooter",
     true,
     {0.15f, 0.3f, 0.65f, 1},
     {0.3f, 0.3f, 0.32f, 1},
     {0.12f, 0.15f, 0.3f, 1},
     {0.85f, 0.1f, 0.1f, 1},
     190.0f,
     32.0f},
    {"Delivery",
     true,
     {0.95f, 0.78f, 0.1f, 1},
     {0.8f, 0.15f, 0.12f, 1},
     {0.1f, 0.1f, 0.12f, 1},
     {0.95f, 0.95f, 0.92f, 1},
     200.0f,
     30.0f},
};

const Vector4 kSkin{0.86f, 0.68f, 0.52f, 1.0f};
const Vector4 kDark{0.08f, 0.08f, 0.09f, 1.0f};
const Vector4 kMetal{0.72f, 0.73f, 0.75f, 1.0f};

// Rider and frame, in the bike's frame: ground at y = 0, +Z forward.
class Shape {
public:
    explicit Shape(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)) {}

    void Box(const Vector3& size, const Vector3& at, const Vector4& colour, float pitch = 0.0f) {
        mesh_->Append(*box_,
                      glm::translate(Matrix4x4(1.0f), at) *
                          glm::mat4_cast(Quat::Euler(pitch, 0.0f, 0.0f)) *
                          glm::scale(Matrix4x4(1.0f), size),
                      colour);
    }
    // A bar of `width` by `height` from a to b.
    void Tube(const Vector3& a, const Vector3& b, float width, float height,
              const Vector4& colour) {
        const Vector3 d = b - a;
        const float length = glm::length(d);
        const Vector3 up = std::abs(d.y) > 0.99f * length ? Vec3::forward : Vec3::up;
        mesh_->Append(*box_,
                      glm::translate(Matrix4x4(1.0f), (a + b) * 0.5f) *
                          glm::mat4_cast(Quat::LookRotation(d / length, up)) *
                          glm::scale(Matrix4x4(1.0f), {width, height, length}),
                      colour);
    }
    void Ball(float radius, const Vector3& at, const Vector4& colour) {
        mesh_->Append(
            *ball_,
            glm::translate(Matrix4x4(1.0f), at) * glm::scale(Matrix4x4(1.0f), Vector3(radius)),
            colour);
    }

private:
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Mesh> box_ = Geometry::Box();
    std::shared_ptr<Mesh> ball_ = Geometry::Sphere(1.0f, 10, 8);
};

struct Layout {
    float wheelRadius;
    float axle;  // front and back axles at ±axle
};

Layout LayoutOf(const BikeDesign& d) {
    return d.scooter ? Layout{0.25f, 0.64f} : Layout{0.34f, 0.53f};
}

// Both legs and arms of a rider whose hips, knees, feet, shoulders and hands are given for
// the right side (+X); the left mirrors them.
void Limbs(Shape& s, const BikeDesign& d, Vector3 hip, Vector3 knee, Vector3 foot, Vector3 shoulder,
           Vector3 hand) {
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 m{side, 1.0f, 1.0f};
        s.Tube(hip * m, knee * m, 0.14f, 0.14f, d.trousers);
        s.Tube(knee * m, foot * m, 0.12f, 0.12f, d.trousers);
        s.Box({0.1f, 0.08f, 0.22f}, foot * m + Vector3(0.0f, -0.03f, 0.05f), kDark);
        s.Tube(shoulder * m, hand * m, 0.1f, 0.1f, d.jacket);
        s.Ball(0.05f, hand * m, kSkin);
    }
}

void Rider(Shape& s, const BikeDesign& d, const Vector3& seat, const Vector3& neck) {
    s.Tube(seat + Vector3(0.0f, 0.02f, 0.0f), neck, 0.36f, 0.24f, d.jacket);
    const Vector3 head = neck + Vector3(0.0f, 0.17f, 0.04f);
    s.Ball(0.11f, head, kSkin);
    s.Ball(0.13f, head + Vector3(0.0f, 0.04f, -0.01f), d.helmet);
    s.Box({0.2f, 0.05f, 0.04f}, head + Vector3(0.0f, 0.0f, 0.1f), kDark);
}

std::shared_ptr<Mesh> BicycleMesh(const BikeDesign& d) {
    auto mesh = Mesh::Create();
    Shape s(mesh);
    const Layout l = LayoutOf(d);
    const float r = l.wheelRadius;
    const Vector3 rear{0.0f, r, -l.axle}, front{0.0f, r, l.axle};
    const Vector3 crank{0.0f, 0.3f, -0.02f}, seat{0.0f, 0.86f, -0.24f}, head{0.0f, 0.84f, 0.38f};
    s.Tube(crank, seat, 0.045f, 0.045f, d.paint);
    s.Tube(seat, head, 0.045f, 0.045f, d.paint);
    s.Tube(crank, head, 0.05f, 0.05f, d.paint);
    for (float x : {-0.05f, 0.05f}) {
        s.Tube(crank, rear + Vector3(x, 0.0f, 0.0f), 0.03f, 0.03f, d.paint);
        s.Tube(seat, rear + Vector3(x, 0.0f, 0.0f), 0.03f, 0.03f, d.paint);
        s.Tube(head, front + Vector3(x, 0.0f, 0.0f), 0.035f, 0.035f, kMetal);
    }
    s.Tube(head, head + Vector3(0.0f, 0.16f, -0.04f), 0.04f, 0.04f, kMetal);
    s.Box({0.56f, 0.035f, 0.035f}, head + Vector3(0.0f, 0.16f, -0.04f), kDark);
    s.Box({0.13f, 0.06f, 0.26f}, seat + Vector3(0.0f, 0.04f, -0.02f), kDark);
    s.Box({0.2f, 0.03f, 0.34f}, {0.0f, r + 0.38f, -l.axle + 0.02f}, kMetal);
    s.Tube(crank + Vector3(0.08f, 0.12f, 0.06f), crank + Vector3(0.08f, -0.12f, -0.06f), 0.03f,
           0.02f, kMetal);
    // Leaning forward to the bars, one pedal up and one down.
    Rider(s, d, seat + Vector3(0.0f, 0.08f, 0.0f), {0.0f, 1.42f, 0.12f});
    Limbs(s, d, {0.1f, 0.94f, -0.2f}, {0.12f, 0.78f, 0.16f}, {0.12f, 0.42f, 0.04f},
          {0.2f, 1.38f, 0.1f}, {0.25f, 1.0f, 0.34f});
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> ScooterMesh(const BikeDesign& d) {
    auto mesh = Mesh::Create();
    Shape s(mesh);
    const Layout l = LayoutOf(d);
    s.Box({0.34f, 0.1f, 0.72f}, {0.0f, 0.3f, 0.04f}, d.paint);
    s.Box({0.44f, 0.36f, 0.8f}, {0.0f, 0.5f, -0.44f}, d.paint);
    s.Box({0.34f, 0.1f, 0.62f}, {0.0f, 0.73f, -0.36f}, kDark);
    s.Box({0.44f, 0.7f, 0.1f}, {0.0f, 0.66f, 0.46f}, d.paint, -14.0f);
    s.Box({0.18f, 0.08f, 0.46f}, {0.0f, 0.5f, l.axle}, d.paint);
    s.Tube({0.0f, 0.5f, l.axle - 0.04f}, {0.0f, 1.02f, 0.42f}, 0.06f, 0.06f, kMetal);
    s.Box({0.62f, 0.05f, 0.05f}, {0.0f, 1.06f, 0.4f}, kDark);
    s.Box({0.16f, 0.1f, 0.06f}, {0.0f, 0.98f, 0.5f}, {1.0f, 0.97f, 0.85f, 1.0f});
    s.Box({0.4f, 0.36f, 0.4f}, {0.0f, 0.96f, -0.72f}, d.helmet);
    // Upright, feet on the floor board.
    Rider(s, d, {0.0f, 0.86f, -0.3f}, {0.0f, 1.4f, -0.2f});
    Limbs(s, d, {0.13f, 0.84f, -0.28f}, {0.15f, 0.84f, 0.12f}, {0.15f, 0.4f, 0.16f},
          {0.2f, 1.36f, -0.2f}, {0.28f, 1.06f, 0.38f});
    mesh->RecalculateBounds();
    return mesh;
}

// A tyre with a hub and spokes, axle along X, so its turning shows.
std::shared_ptr<Mesh> WheelMesh(float radius, float width) {
    auto mesh = Mesh::Create();
    const Matrix4x4 axleX = glm::mat4_cast(Quat::Euler(0.0f, 0.0f, 90.0f));
    mesh->Append(*Geometry::Cylinder(radius, width, 16), axleX, kDark);
    mesh->Append(*Geometry::Cylinder(radius * 0.3f, width + 0.02f, 8), axleX, kMetal);
    const auto spoke = Geometry::Box({width * 0.5f + 0.01f, radius * 1.9f, 0.025f});
    for (float angle : {0.0f, 60.0f, 120.0f}) {
        mesh->Append(*spoke, glm::mat4_cast(Quat::Euler(angle, 0.0f, 0.0f)), kMetal);
    }
    mesh->RecalculateBounds();
    return mesh;
}

struct Shared {
    std::shared_ptr<Material> paint;
    std::shared_ptr<Material> glow;
    std::shared_ptr<Mesh> lamp = Geometry::Box({0.12f, 0.07f, 0.03f});
    std::shared_ptr<Mesh> bicycleWheel = WheelMesh(0.34f, 0.05f);
    std::shared_ptr<Mesh> scooterWheel = WheelMesh(0.25f, 0.12f);
    std::vector<std::shared_ptr<Mesh>> bodies;
};

const Shared& Parts() {
    static const Shared shared = [] {
        Shared s;
        s.paint = Material::Create(ShaderKind::Lit, Vector4(1.0f));
        s.paint->name = "TrafficBike";
        s.paint->smoothness = 0.35f;
        s.glow = Material::Create(ShaderKind::Unlit, {1.0f, 0.12f, 0.08f, 1.0f});
        s.glow->name = "BikeBrakeGlow";
        for (const BikeDesign& d : kBikes) {
            s.bodies.push_back(d.scooter ? ScooterMesh(d) : BicycleMesh(d));
        }
        return s;
    }();
    return shared;
}

// The wheel colliders stand apart in pairs, so the bike stays up without a rider's balance;
// each visible wheel follows one of a pair and sits back on the centre line.
constexpr float kTrack = 0.28f;

// A bike's stop begins 5 m from the vehicle it sees and must end short of it, from up to the
// 30 km/h that a slow-down leaves it. So the stop brakes with the motor's torque sized to the
// tyres: over the four wheels it asks this share of the weight, short of locking them (a locked
// tyre slides at half the grip). And a rider who stops pedalling sheds speed (the body's drag)
// over the look ahead, long enough to start the stop slower; the side rays turn in only so far
// that they keep to the bike's own lane of the cycle track along it.
constexpr float kStopGrip = 0.9f;
constexpr float kCoastDrag = 0.25f;
constexpr float kLookAhead = 16.0f;

GameObject* BuildBike(const BikeDesign& d, std::size_t index, Transform* parent) {
    const Shared& parts = Parts();
    const Layout l = LayoutOf(d);
    GameObject* root = GameObject::Create(d.name, parent);
    root->SetTag("TrafficVehicle");
    root->SetLayer(kTrafficLayer);
    KeepTrafficOffPlayerTriggers();
    auto* body = root->AddComponent<Rigidbody>();
    body->SetMass(d.mass);
    body->SetCenterOfMass({0.0f, 0.15f, 0.0f});
    body->drag = kCoastDrag;
    auto* box = root->AddComponent<BoxCollider>();
    box->SetSize({0.62f, 1.45f, 2.0f * (l.axle + l.wheelRadius)});
    box->SetCenter({0.0f, 0.95f, 0.0f});
    root->AddComponent<TrafficBody>()->box = box;
    auto* driver = root->AddComponent<Bike_TrafficHandler>();
    driver->MaxSpeed = d.maxSpeed;
    driver->MaxTorque = d.mass * -Physics::gravity().y * kStopGrip * l.wheelRadius / 4.0f;
    driver->MaxSteerAngle = 30.0f;
    driver->SensorLength = kLookAhead;
    if (d.scooter) {
        AddTrafficEngineSound(root, TrafficVoice::Scooter);
    }
    Transform* t = root->transform();
    CreateMeshObject("Body", parts.bodies[index], parts.paint, t);

    const Vector2 corners[] = {
        {-kTrack, l.axle}, {kTrack, l.axle}, {-kTrack, -l.axle}, {kTrack, -l.axle}};
    for (std::size_t k = 0; k < 4; ++k) {
        GameObject* holder = GameObject::Create("Wheel", t);
        holder->transform()->SetLocalPosition({corners[k].x, l.wheelRadius + 0.1f, corners[k].y});
        auto* wheel = holder->AddComponent<WheelCollider>();
        wheel->radius = l.wheelRadius;
        wheel->suspensionDistance = 0.15f;
        wheel->suspensionSpring = {d.mass * 30.0f, d.mass * 3.0f, 0.5f};
        wheel->forceAppPointDistance = 0.1f;
        driver->Wheels[k] = wheel;
    }
    for (std::size_t k : {0u, 2u}) {
        GameObject* follower = GameObject::Create("WheelMesh", t);
        follower->AddComponent<Traffic_WheelMovement>()->TargetCollider = driver->Wheels[k];
        CreateMeshObject("Tyre", d.scooter ? parts.scooterWheel : parts.bicycleWheel, parts.paint,
                         follower->transform())
            ->transform()
            ->SetLocalPosition({kTrack, 0.0f, 0.0f});
    }
    // Just inside the bike's own box, which its rays do not meet, so a vehicle against its front
    // wheel is still seen.
    const float nose = l.axle + l.wheelRadius - 0.1f;
    const float sideRay = std::atan(kTrackLaneWidth * 0.5f / kLookAhead) * Mathf::Rad2Deg;
    const std::pair<Transform**, float> sensors[] = {{&driver->FrontMiddleSensor, 0.0f},
                                                     {&driver->FrontLeftSensor, -sideRay},
                                                     {&driver->FrontRightSensor, sideRay}};
    for (const auto& [slot, yaw] : sensors) {
        GameObject* point = GameObject::Create("Sensor", t);
        point->transform()->SetLocalPosition({0.0f, 0.65f, nose});
        point->transform()->SetLocalEulerAngles({0.0f, yaw, 0.0f});
        *slot = point->transform();
    }
    GameObject* lamp = CreateMeshObject("BackLight", parts.lamp, parts.glow, t);
    lamp->transform()->SetLocalPosition(
        {0.0f, d.scooter ? 0.62f : l.wheelRadius + 0.36f, -l.axle - (d.scooter ? 0.42f : 0.16f)});
    lamp->GetComponent<MeshRenderer>()->castShadows = false;
    lamp->SetActive(false);
    driver->BackLights.push_back(lamp);
    return root;
}

}  // namespace

const std::vector<Prefab>& BikePrefabs() {
    static const std::vector<Prefab> prefabs = [] {
        std::vector<Prefab> out;
        for (std::size_t i = 0; i < std::size(kBikes); ++i) {
            out.emplace_back(kBikes[i].name,
                             [i](Transform* parent) { return BuildBike(kBikes[i], i, parent); });
        }
        return out;
    }();
    return prefabs;
}

}  // namespace kerbside
