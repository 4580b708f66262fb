/*
 * Builds the roadside objects of a level out of simple meshes: a builder makes a root, poses it,
 * hangs the parts on it and returns it. Parts are placed in the root's own frame, where x runs
 * across the lane, y is height and z follows the heading, so a prop turns and moves as one. Lit
 * and Glowing make the materials, and Part joins a mesh to its parent. The tunnel differs from the
 * rest: it has fixed coordinates under its parent, solid walls and two trigger boxes.
 */
#include "content/LevelProps.h"

#include <string>

#include "content/TriggerLayers.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Geometry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

namespace kerbside {
namespace {

std::shared_ptr<Material> Lit(const Vector4& colour, float smoothness = 0.3f) {
    auto m = Material::Create(ShaderKind::Lit, colour);
    m->smoothness = smoothness;
    return m;
}

std::shared_ptr<Material> Glowing(const Vector4& colour, float glow) {
    auto m = Lit(colour, 0.4f);
    // Only the colour is scaled, alpha stays 1: the canopy's 0.85, 0.15, 0.12 at a glow of 0.35
    // emits about 0.30, 0.05, 0.04. The tunnel lamp's 1.5 takes red above 1.
    m->emissionColor = Vector4(Vector3(colour) * glow, 1.0f);
    return m;
}

GameObject* Part(const char* name, Transform* parent, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> material, const Vector3& at) {
    GameObject* o = CreateMeshObject(name, std::move(mesh), std::move(material), parent);
    o->transform()->SetLocalPosition(at);
    return o;
}

GameObject* Root(const char* name, Transform* parent, const StreetPlace& place) {
    GameObject* root = GameObject::Create(name, parent);
    // The multiplication drops the place's height: a place at (4, 0.3, 9) puts the root at (4, 0,
    // 9), so the heights of the parts count from 0.
    root->transform()->SetPositionAndRotation(place.position * Vector3(1.0f, 0.0f, 1.0f),
                                              place.rotation());
    return root;
}

void Cone(Transform* parent, const Vector3& at) {
    // Static, so the first cone makes the two materials and all later cones share them; a change
    // to one would show on every cone.
    static auto orange = Lit({1.0f, 0.42f, 0.05f, 1.0f});
    static auto white = Lit({0.95f, 0.95f, 0.95f, 1.0f});
    GameObject* c = GameObject::Create("Cone", parent);
    c->transform()->SetLocalPosition(at);
    Part("ConeBody", c->transform(), Geometry::Cone(0.2f, 0.7f, 10), orange, Vec3::zero);
    Part("Band", c->transform(), Geometry::Cylinder(0.13f, 0.09f, 10), white, {0.0f, 0.4f, 0.0f});
    Part("Base", c->transform(), Geometry::Box({0.46f, 0.04f, 0.46f}), orange, {0.0f, 0.02f, 0.0f});
}

}  // namespace

// The shelter stands on the kerb to the right of the bus's stopping place.
GameObject* BuildShelter(Transform* parent, const StreetPlace& stop) {
    GameObject* root = Root("Shelter", parent, stop);
    Transform* t = root->transform();
    auto frame = Lit({0.2f, 0.24f, 0.3f, 1.0f}, 0.6f);
    auto glass = Lit({0.55f, 0.75f, 0.85f, 0.45f}, 0.9f);
    auto roof = Lit({0.12f, 0.45f, 0.75f, 1.0f});
    auto bench = Lit({0.55f, 0.36f, 0.2f, 1.0f});
    const float x = 5.6f;  // from the lane centre to the shelter's kerb edge
    // Four posts at x 5.6 and 7.2. A box is placed by its middle, so a post 2.5 tall sits at 1.25
    // to stand on the ground.
    for (float z : {-2.0f, 2.0f}) {
        for (float dx : {0.0f, 1.6f}) {
            Part("Post", t, Geometry::Box({0.1f, 2.5f, 0.1f}), frame, {x + dx, 1.25f, z});
        }
    }
    Part("Roof", t, Geometry::Box({2.0f, 0.12f, 4.4f}), roof, {x + 0.8f, 2.55f, 0.0f});
    Part("Back", t, Geometry::Box({0.05f, 1.9f, 4.0f}), glass, {x + 1.6f, 1.25f, 0.0f});
    Part("Bench", t, Geometry::Box({0.45f, 0.08f, 3.0f}), bench, {x + 1.25f, 0.5f, 0.0f});
    // The stop sign: a pole and a round board, lit so it reads from down the street.
    Part("SignPole", t, Geometry::Cylinder(0.05f, 3.0f, 8), frame, {x - 0.2f, 1.5f, 3.0f});
    GameObject* board = Part("SignBoard", t, Geometry::Cylinder(0.42f, 0.06f, 20),
                             Glowing({0.1f, 0.55f, 0.2f, 1.0f}, 0.6f), {x - 0.2f, 3.1f, 3.0f});
    // The cylinder's axis starts upright, as the pole's does; the quarter turn about x lays it
    // along z, so the round faces look up and down the street.
    board->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    // A painted box on the lane where the bus stops.
    auto paint = Lit({0.95f, 0.85f, 0.2f, 1.0f});
    for (float z : {-7.0f, 7.0f}) {
        Part("BoxLine", t, Geometry::Box({3.0f, 0.01f, 0.2f}), paint, {0.0f, 0.03f, z});
    }
    for (float dx : {-1.5f, 1.5f}) {
        Part("BoxLine", t, Geometry::Box({0.2f, 0.01f, 14.0f}), paint, {dx, 0.03f, 0.0f});
    }
    return root;
}

GameObject* BuildFuelStation(Transform* parent, const StreetPlace& stop) {
    GameObject* root = Root("FuelStation", parent, stop);
    Transform* t = root->transform();
    auto pillar = Lit({0.9f, 0.9f, 0.92f, 1.0f});
    auto canopy = Glowing({0.85f, 0.15f, 0.12f, 1.0f}, 0.35f);
    auto pump = Lit({0.95f, 0.8f, 0.1f, 1.0f});
    auto hose = Lit({0.1f, 0.1f, 0.1f, 1.0f});
    for (float z : {-5.0f, 5.0f}) {
        Part("Pillar", t, Geometry::Box({0.4f, 5.0f, 0.4f}), pillar, {6.5f, 2.5f, z});
    }
    // The underside is at 4.9, so the 5.0 pillars end inside it without a gap. Across, it covers
    // 2.7 to 7.7 and does not reach over the lane centre.
    Part("Canopy", t, Geometry::Box({5.0f, 0.6f, 13.0f}), canopy, {5.2f, 5.2f, 0.0f});
    for (float z : {-2.5f, 2.5f}) {
        Part("Pump", t, Geometry::RoundedBox({0.7f, 1.7f, 0.9f}, 0.08f), pump, {6.0f, 1.0f, z});
        Part("Hose", t, Geometry::Cylinder(0.04f, 1.0f, 6), hose, {5.6f, 1.0f, z + 0.3f});
    }
    auto paint = Lit({0.95f, 0.95f, 0.95f, 1.0f});
    for (float z : {-6.5f, 6.5f}) {
        Part("BayLine", t, Geometry::Box({3.2f, 0.01f, 0.2f}), paint, {0.0f, 0.03f, z});
    }
    return root;
}

GameObject* BuildBay(Transform* parent, const ParkingBay& bay, bool paint) {
    GameObject* root = GameObject::Create("Bay", parent);
    // The bay looks along its forward vector, which must not be zero: the way in is then at -hl
    // and the head at +hl. As in Root, the height is dropped.
    root->transform()->SetPositionAndRotation(bay.centre * Vector3(1.0f, 0.0f, 1.0f),
                                              Quat::LookRotation(bay.forward));
    Transform* t = root->transform();
    auto white = Lit({0.97f, 0.97f, 0.97f, 1.0f});
    auto hatch = Lit({0.95f, 0.8f, 0.1f, 1.0f});
    const float hw = bay.width * 0.5f;
    const float hl = bay.length * 0.5f;
    // Without paint the cones, sign and letter are still built. The yellow line marks the head
    // alone; the mouth stays open.
    if (paint) {
        for (float x : {-hw, hw}) {
            Part("BayLine", t, Geometry::Box({0.18f, 0.01f, bay.length}), white, {x, 0.03f, 0.0f});
        }
        Part("BayEnd", t, Geometry::Box({bay.width, 0.01f, 0.3f}), hatch, {0.0f, 0.03f, hl});
    }
    auto frame = Lit({0.2f, 0.24f, 0.3f, 1.0f}, 0.6f);
    auto sign = Glowing({0.1f, 0.35f, 0.85f, 1.0f}, 0.7f);
    if (bay.kind == ParkingKind::Parallel) {
        // Cones at the lane corners mark the gap; the sign stands on the kerb beside it.
        for (float z : {-hl, hl}) {
            Cone(t, {-hw, 0.0f, z});
        }
        Part("SignPole", t, Geometry::Cylinder(0.06f, 3.2f, 8), frame, {hw + 0.9f, 1.6f, 0.0f});
        GameObject* board =
            Part("SignBoard", t, Geometry::Box({1.2f, 1.2f, 0.08f}), sign, {hw + 0.9f, 3.3f, 0.0f});
        // The board is thin along z, so it is turned to show its broad side to the lane. In the
        // other branch it already faces the mouth.
        board->transform()->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    } else {
        // Cones on the corners of the mouth, the sign beyond the head.
        for (float x : {-hw, hw}) {
            Cone(t, {x, 0.0f, -hl});
        }
        Part("SignPole", t, Geometry::Cylinder(0.06f, 3.2f, 8), frame, {0.0f, 1.6f, hl + 1.2f});
        Part("SignBoard", t, Geometry::Box({1.2f, 1.2f, 0.08f}), sign, {0.0f, 3.3f, hl + 1.2f});
    }
    // A yellow "P" of three strokes on the floor, read from the way in.
    GameObject* letter = GameObject::Create("P", t);
    if (bay.kind == ParkingKind::Parallel) {
        // Turned, the letter's top points to the sign's side, so it reads upright from the lane.
        // It stays at the bay's middle, while the other case shifts it towards the head.
        letter->transform()->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    } else {
        letter->transform()->SetLocalPosition({0.0f, 0.0f, hl - 2.5f});
    }
    Transform* l = letter->transform();
    Part("Stem", l, Geometry::Box({0.25f, 0.01f, 2.2f}), hatch, {-0.4f, 0.035f, 0.0f});
    Part("Top", l, Geometry::Box({0.9f, 0.01f, 0.25f}), hatch, {0.0f, 0.035f, 1.0f});
    Part("Middle", l, Geometry::Box({0.9f, 0.01f, 0.25f}), hatch, {0.0f, 0.035f, 0.1f});
    Part("Bowl", l, Geometry::Box({0.25f, 0.01f, 0.9f}), hatch, {0.4f, 0.035f, 0.55f});
    return root;
}

GameObject* BuildArch(Transform* parent, const StreetPlace& gate, bool finish) {
    GameObject* root = Root(finish ? "FinishArch" : "CheckPointArch", parent, gate);
    Transform* t = root->transform();
    const Vector4 colour =
        finish ? Vector4(0.95f, 0.95f, 0.95f, 1.0f) : Vector4(0.1f, 0.75f, 0.95f, 1.0f);
    auto pillar = Glowing(colour, 0.5f);
    // The arch spans the whole road, beside the place's lane.
    const float centre = -gate.toCentre;
    // With toCentre 3 and a road 12 wide, centre is -3 and half 7.2, so the pillars stand at -10.2
    // and 4.2, each 1.2 outside the road's edge.
    const float half = gate.roadWidth * 0.5f + 1.2f;
    for (float x : {centre - half, centre + half}) {
        Part("Pillar", t, Geometry::Box({0.7f, 7.5f, 0.7f}), pillar, {x, 3.75f, 0.0f});
        Part("Beacon", t, Geometry::Sphere(0.55f, 12, 8), Glowing({1.0f, 0.85f, 0.2f, 1.0f}, 1.2f),
             {x, 8.0f, 0.0f});
    }
    std::shared_ptr<Material> banner;
    if (finish) {
        banner = Lit(Vector4(1.0f));
        banner->mainTexture =
            Textures::Checker(64, 8, {0.05f, 0.05f, 0.05f, 1.0f}, {0.97f, 0.97f, 0.97f, 1.0f});
        banner->emissionColor = {0.35f, 0.35f, 0.35f, 1.0f};
    } else {
        banner = Glowing({0.1f, 0.6f, 0.9f, 1.0f}, 0.6f);
    }
    Part("Banner", t, Geometry::Box({half * 2.0f, 1.4f, 0.4f}), banner, {centre, 6.9f, 0.0f});
    return root;
}

GameObject* BuildTunnel(Transform* parent) {
    GameObject* root = GameObject::Create("Tunnel", parent);
    Transform* t = root->transform();
    auto concrete = Lit(Vector4(1.0f), 0.1f);
    concrete->mainTexture = Textures::Noise(128, {0.55f, 0.53f, 0.5f, 1.0f}, 0.1f, 21);
    auto lamp = Glowing({1.0f, 0.9f, 0.6f, 1.0f}, 1.5f);
    const float z0 = 58.0f;
    const float z1 = 86.0f;
    const float length = z1 - z0;
    const float mid = (z0 + z1) * 0.5f;
    for (float x : {-6.9f, 6.9f}) {
        GameObject* wall =
            Part("TunnelWall", t, Geometry::Box({0.8f, 6.0f, length}), concrete, {x, 3.0f, mid});
        // The collider repeats the mesh size. Walls at 6.9 and 0.8 thick leave inner faces at 6.5,
        // so 13 is clear between them, the width of the gates below.
        wall->AddComponent<BoxCollider>()->SetSize({0.8f, 6.0f, length});
    }
    Part("TunnelRoof", t, Geometry::Box({14.6f, 0.8f, length}), concrete, {0.0f, 6.4f, mid});
    // Lamps fall at 61, 66, 71, 76 and 81; the next would be 86, which the strict comparison
    // leaves out.
    for (float z = z0 + 3.0f; z < z1; z += 5.0f) {
        Part("TunnelLamp", t, Geometry::Box({0.4f, 0.08f, 1.2f}), lamp, {0.0f, 5.95f, z});
    }
    for (float z : {z0, z1}) {
        GameObject* gate = GameObject::Create("TunnelGate", t);
        // Both mouths carry the same tag, so a handler cannot tell the way in from the way out by
        // it.
        gate->SetTag("TunnelIn");
        gate->SetLayer(kPlayerTriggerLayer);
        gate->transform()->SetLocalPosition({0.0f, 2.5f, z});
        auto* box = gate->AddComponent<BoxCollider>();
        // As a trigger the box reports what passes instead of stopping it; a solid one would close
        // the tunnel.
        box->SetTrigger(true);
        box->SetSize({13.0f, 5.0f, 0.6f});
    }
    return root;
}

}  // namespace kerbside
