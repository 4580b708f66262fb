/*
 * Builds the garage scene in one pass: lights and render settings, then the shell, then the
 * turntable with one bus per catalogue entry, then the orbit camera. The buses hang under a stand
 * inside the spinner, so turning the spinner carries them all. Each is made inert and inactive, so
 * nothing stands on the deck until one is activated. The returned struct holds plain pointers to
 * the scene's objects, with buses and liveries sharing the catalogue's index.
 */
#include "content/GarageRoom.h"

#include "bus/BusLivery.h"
#include "bus/SimpleCarController.h"
#include "content/BusData.h"
#include "content/BusPrefabs.h"
#include "menu/PinchZoom.h"
#include "menu/RotateObject.h"
#include "menu/garageOrbit.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Geometry.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace kerbside {
namespace {

// Half the side of a square room centred on the origin. The trim relies on the room being square,
// as one layout is turned to fit all four walls.
constexpr float kRoomHalf = 24.0f;
constexpr float kRoomHeight = 9.0f;

// Makes a new material on each call, so the texture set on the floor's material touches no other
// surface.
std::shared_ptr<Material> Lit(std::uint32_t hex, float smoothness = 0.2f) {
    auto m = Material::Create(ShaderKind::Lit, ColorFromHex(hex));
    m->smoothness = smoothness;
    return m;
}

void BuildShell() {
    auto floor = Lit(0x2b323c, 0.5f);
    floor->mainTexture = Textures::Noise(64, Vector4(1.0f), 0.08f, 3);
    floor->mainTextureScale = Vector2(8.0f);
    CreateMeshObject("Floor", Geometry::Plane(kRoomHalf * 2, kRoomHalf * 2), floor);

    auto wall = Lit(0x5b6b7d);
    auto panel = Lit(0x4a5868);
    // One unit cube serves the walls, panels, stripes and lamps; since its sides are 1, each
    // object's local scale is its size in scene units.
    auto box = Geometry::Box(Vector3(1.0f));
    // Centres and sizes of the four walls and the ceiling. The 0.4 thickness straddles the room's
    // limit, so the walls' inner faces stand at 23.8 and the ceiling's underside at 8.8.
    const struct {
        Vector3 position, scale;
    } walls[] = {
        {{0.0f, kRoomHeight * 0.5f, kRoomHalf}, {kRoomHalf * 2, kRoomHeight, 0.4f}},
        {{0.0f, kRoomHeight * 0.5f, -kRoomHalf}, {kRoomHalf * 2, kRoomHeight, 0.4f}},
        {{kRoomHalf, kRoomHeight * 0.5f, 0.0f}, {0.4f, kRoomHeight, kRoomHalf * 2}},
        {{-kRoomHalf, kRoomHeight * 0.5f, 0.0f}, {0.4f, kRoomHeight, kRoomHalf * 2}},
        {{0.0f, kRoomHeight, 0.0f}, {kRoomHalf * 2, 0.4f, kRoomHalf * 2}},
    };
    for (const auto& w : walls) {
        GameObject* o = CreateMeshObject("Wall", box, wall);
        o->transform()->SetPosition(w.position);
        o->transform()->SetLocalScale(w.scale);
    }
    // Wall panels and a yellow safety stripe give the walls depth.
    auto stripe = Lit(0xffc531, 0.4f);
    // The trim is laid out once against the +z wall, under a holder at the origin; turning the
    // holder by 0, 90, 180 and 270 degrees puts the same layout on each wall.
    for (int side = 0; side < 4; ++side) {
        const float angle = side * 90.0f;
        GameObject* holder = GameObject::Create("WallTrim");
        holder->transform()->SetEulerAngles({0.0f, angle, 0.0f});
        // Seven panels centred from -19.5 to 19.5; a width of 5.6 at a step of 6.5 leaves gaps of
        // 0.9. In depth they span 23.6 to 23.8, so their backs just meet the wall's inner face.
        for (int i = -3; i <= 3; ++i) {
            GameObject* p = CreateMeshObject("Panel", box, panel, holder->transform());
            p->transform()->SetLocalPosition({i * 6.5f, 4.6f, kRoomHalf - 0.3f});
            p->transform()->SetLocalScale({5.6f, 5.0f, 0.2f});
        }
        GameObject* s = CreateMeshObject("Stripe", box, stripe, holder->transform());
        s->transform()->SetLocalPosition({0.0f, 0.6f, kRoomHalf - 0.3f});
        s->transform()->SetLocalScale({kRoomHalf * 2, 0.5f, 0.25f});
    }
    // Ceiling lamps: glowing strips with a light under every other one.
    auto glow = Material::Create(ShaderKind::Unlit, ColorFromHex(0xfff4dc));
    for (int row = -1; row <= 1; ++row) {
        for (int col = -2; col <= 2; ++col) {
            GameObject* lamp = CreateMeshObject("CeilingLamp", box, glow);
            // The strip's top lies at 8.76, just clear of the ceiling's underside at 8.8; raising
            // it by more than 0.04 would sink it in.
            lamp->transform()->SetPosition({col * 8.0f, kRoomHeight - 0.3f, row * 9.0f});
            lamp->transform()->SetLocalScale({4.5f, 0.12f, 0.6f});
        }
    }
    // Tyre stacks by the walls.
    auto rubber = Lit(0x1d2126, 0.3f);
    auto tyre = Geometry::Cylinder(0.55f, 0.38f, 20);
    for (int stack = 0; stack < 4; ++stack) {
        const float x = -18.0f + stack * 12.0f;
        // Steps of 0.4 for tyres 0.38 high leave a sliver between them, so their faces do not
        // coincide and flicker.
        for (int level = 0; level < 3; ++level) {
            GameObject* t = CreateMeshObject("Tyre", tyre, rubber);
            t->transform()->SetPosition({x, 0.2f + level * 0.4f, kRoomHalf - 2.0f});
        }
    }
}

void BuildLights() {
    // Must come first: a reset after the lines below would undo them.
    RenderSettings::Reset();
    RenderSettings::ambientLight = ColorFromHex(0x56606e);
    RenderSettings::fog = false;
    auto sky = Material::Create(ShaderKind::Sky);
    sky->skyTopColor = ColorFromHex(0x1c2430);
    sky->skyHorizonColor = ColorFromHex(0x2a3444);
    sky->skyGroundColor = ColorFromHex(0x1c2430);
    RenderSettings::skybox = sky;

    GameObject* key = GameObject::Create("KeyLight");
    auto* sun = key->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->color = ColorFromHex(0xfff1dc);
    sun->intensity = 0.75f;
    sun->shadows = true;
    // Only the rotation matters for a directional light, so no position is set. A positive pitch
    // points it down, the opposite of the spinner's -90, which points up.
    key->transform()->SetEulerAngles({58.0f, -30.0f, 0.0f});

    const struct {
        Vector3 position;
        std::uint32_t color;
        float intensity;
    } spots[] = {
        {{-7.0f, 8.0f, -6.0f}, 0xffe2b8, 0.9f},
        {{7.0f, 8.0f, -6.0f}, 0xd9e8ff, 0.8f},
        {{0.0f, 8.2f, 7.0f}, 0xffffff, 0.6f},
    };
    for (const auto& s : spots) {
        GameObject* o = GameObject::Create("SpotLight");
        auto* light = o->AddComponent<Light>();
        light->type = LightType::Spot;
        light->color = ColorFromHex(s.color);
        light->intensity = s.intensity;
        light->range = 30.0f;
        light->spotAngle = 70.0f;
        o->transform()->SetPosition(s.position);
        // Aimed after the position is set, because the direction is worked out from where the lamp
        // stands.
        o->transform()->LookAt({0.0f, 0.5f, 0.0f});
    }
}

// A bus from the bus list, standing still for show.
GameObject* ShowBus(const BusDesign& design, int index, Transform* parent, BusLivery*& livery) {
    GameObject* bus = MakeBusPrefab(design, index).Instantiate(parent);
    // A bus prefab without a body or controller is accepted. Kinematic keeps gravity and contacts
    // from moving a bus whose colliders are switched off below.
    if (auto* body = bus->GetComponent<Rigidbody>()) {
        body->SetKinematic(true);
    }
    if (auto* controller = bus->GetComponent<SimpleCarController>()) {
        controller->SetEnabled(false);
    }
    for (Collider* c : bus->GetComponentsInChildren<Collider>(true)) {
        c->SetEnabled(false);
    }
    // Handed back through the reference parameter; the pointer belongs to the bus object.
    livery = bus->GetComponent<BusLivery>();
    bus->SetActive(false);
    return bus;
}

}  // namespace

GarageRoom BuildGarageRoom() {
    GarageRoom room;
    BuildLights();
    BuildShell();

    auto deck = Lit(0x8d98a5, 0.4f);
    GameObject* table = CreateMeshObject("Turntable", Geometry::Cylinder(8.5f, 0.22f, 64), deck);
    // Half the deck's height of 0.22, so it rests on the floor with its top at 0.22, where the
    // spinner is placed. The rim is 0.2 wider and lower, and shows as a ring around it.
    table->transform()->SetPosition({0.0f, 0.11f, 0.0f});
    auto edge = Material::Create(ShaderKind::Unlit, ColorFromHex(0x43d1fa));
    GameObject* rim = CreateMeshObject("TurntableRim", Geometry::Cylinder(8.7f, 0.12f, 64), edge);
    rim->transform()->SetPosition({0.0f, 0.06f, 0.0f});

    // The turntable turns about its own forward axis, so its forward points up.
    GameObject* spinner = GameObject::Create("BusTurntable");
    spinner->transform()->SetPosition({0.0f, 0.22f, 0.0f});
    spinner->transform()->SetEulerAngles({-90.0f, 0.0f, 0.0f});
    spinner->AddComponent<RotateObject>();
    GameObject* stand = GameObject::Create("Stand", spinner->transform());
    // Cancels the spinner's tilt, so the buses stand upright while the spin still carries them
    // about the vertical.
    stand->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    room.turntable = spinner->transform();

    const std::vector<BusDesign>& designs = BusCatalog();
    for (std::size_t i = 0; i < designs.size(); ++i) {
        BusLivery* livery = nullptr;
        // Both lists grow together, even when a livery is null, so index i means the same bus in
        // each.
        room.buses.push_back(ShowBus(designs[i], static_cast<int>(i), stand->transform(), livery));
        room.liveries.push_back(livery);
    }

    GameObject* pivot = GameObject::Create("CameraPivot");
    pivot->transform()->SetPosition({0.0f, 1.7f, 0.0f});
    pivot->transform()->SetEulerAngles({0.0f, 35.0f, 0.0f});
    // The orbit works in a bus-sized frame: its distances are scaled up to fit a whole bus.
    pivot->transform()->SetLocalScale(Vector3(1.9f));
    GameObject* eye = GameObject::Create("GarageCamera", pivot->transform());
    eye->SetTag("MainCamera");
    auto* camera = eye->AddComponent<Camera>();
    camera->fieldOfView = 55.0f;
    camera->backgroundColor = ColorFromHex(0x1c2430);
    auto* zoom = eye->AddComponent<PinchZoom>();
    auto* orbit = eye->AddComponent<garageOrbit>();
    orbit->target = room.turntable;
    orbit->touchZoom = zoom;
    // Counted in the pivot's scaled frame: 7 there makes 7 * 1.9 = 13.3 scene units.
    orbit->distanceMin = 7.0f;
    return room;
}

}  // namespace kerbside
