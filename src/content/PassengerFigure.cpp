#include "content/PassengerFigure.h"

#include <array>
#include <string>

#include "passengers/Bus_Passenger_Helper.h"
#include "platform/object/GameObject.h"
#include "platform/object/PathFollower.h"
#include "platform/render/Geometry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Animator.h"

namespace kerbside {
namespace {

constexpr float kHip = 0.92f;

struct Clothes {
    Vector4 top;
    Vector4 legs;
    Vector4 skin;
};

const std::array<Clothes, 6> kClothes = {{
    {{0.8f, 0.2f, 0.2f, 1.0f}, {0.15f, 0.2f, 0.35f, 1.0f}, {0.93f, 0.78f, 0.65f, 1.0f}},
    {{0.2f, 0.55f, 0.8f, 1.0f}, {0.25f, 0.25f, 0.25f, 1.0f}, {0.62f, 0.45f, 0.32f, 1.0f}},
    {{0.95f, 0.75f, 0.2f, 1.0f}, {0.3f, 0.22f, 0.15f, 1.0f}, {0.85f, 0.68f, 0.52f, 1.0f}},
    {{0.3f, 0.65f, 0.35f, 1.0f}, {0.18f, 0.18f, 0.22f, 1.0f}, {0.45f, 0.32f, 0.24f, 1.0f}},
    {{0.55f, 0.3f, 0.7f, 1.0f}, {0.35f, 0.35f, 0.4f, 1.0f}, {0.95f, 0.82f, 0.7f, 1.0f}},
    {{0.92f, 0.92f, 0.9f, 1.0f}, {0.12f, 0.3f, 0.55f, 1.0f}, {0.7f, 0.52f, 0.38f, 1.0f}},
}};

std::shared_ptr<Material> Cloth(const Vector4& colour) {
    auto m = Material::Create(ShaderKind::Lit, colour);
    m->smoothness = 0.15f;
    return m;
}

// A limb hangs from its joint: the joint object turns, the mesh sits below it.
Transform* Limb(const char* name, Transform* parent, const Vector3& joint, float length,
                float thickness, std::shared_ptr<Material> material) {
    GameObject* j = GameObject::Create(name, parent);
    j->transform()->SetLocalPosition(joint);
    GameObject* mesh =
        CreateMeshObject(std::string(name) + "Mesh", Geometry::Box({thickness, length, thickness}),
                         std::move(material), j->transform());
    mesh->transform()->SetLocalPosition({0.0f, -length * 0.5f, 0.0f});
    return j->transform();
}

AnimatorState Walk() {
    AnimatorState s{"Walk", 0.9f, true};
    const std::vector<Keyframe> swing{{0.0f, 28.0f}, {0.45f, -28.0f}, {0.9f, 28.0f}};
    const std::vector<Keyframe> counter{{0.0f, -28.0f}, {0.45f, 28.0f}, {0.9f, -28.0f}};
    s.Track(AnimatedProperty::RotationX, swing, "Hips/LegL")
        .Track(AnimatedProperty::RotationX, counter, "Hips/LegR")
        .Track(AnimatedProperty::RotationX, counter, "Hips/ArmL")
        .Track(AnimatedProperty::RotationX, swing, "Hips/ArmR")
        .Track(AnimatedProperty::PositionY,
               {{0.0f, kHip},
                {0.225f, kHip + 0.04f},
                {0.45f, kHip},
                {0.675f, kHip + 0.04f},
                {0.9f, kHip}},
               "Hips");
    return s;
}

AnimatorState Idle() {
    AnimatorState s{"Idle", 2.4f, true};
    const std::vector<Keyframe> still{{0.0f, 0.0f}, {2.4f, 0.0f}};
    s.Track(AnimatedProperty::RotationX, still, "Hips/LegL")
        .Track(AnimatedProperty::RotationX, still, "Hips/LegR")
        .Track(AnimatedProperty::RotationX, {{0.0f, 3.0f}, {1.2f, 6.0f}, {2.4f, 3.0f}}, "Hips/ArmL")
        .Track(AnimatedProperty::RotationX, {{0.0f, 3.0f}, {1.2f, 6.0f}, {2.4f, 3.0f}}, "Hips/ArmR")
        .Track(AnimatedProperty::PositionY, {{0.0f, kHip}, {1.2f, kHip - 0.015f}, {2.4f, kHip}},
               "Hips");
    return s;
}

AnimatorState Sitting() {
    AnimatorState s{"Sitting (1)", 0.5f, false};
    s.Track(AnimatedProperty::RotationX, {{0.0f, 0.0f}, {0.5f, -88.0f}}, "Hips/LegL")
        .Track(AnimatedProperty::RotationX, {{0.0f, 0.0f}, {0.5f, -88.0f}}, "Hips/LegR")
        .Track(AnimatedProperty::RotationX, {{0.0f, 0.0f}, {0.5f, -35.0f}}, "Hips/ArmL")
        .Track(AnimatedProperty::RotationX, {{0.0f, 0.0f}, {0.5f, -35.0f}}, "Hips/ArmR")
        .Track(AnimatedProperty::PositionY, {{0.0f, kHip}, {0.5f, 0.5f}}, "Hips");
    return s;
}

GameObject* BuildFigure(Transform* parent, int variant, bool alighting) {
    const Clothes& c = kClothes[static_cast<std::size_t>(variant) % kClothes.size()];
    GameObject* root = GameObject::Create(alighting ? "DropPassenger" : "Passenger", parent);
    GameObject* hips = GameObject::Create("Hips", root->transform());
    hips->transform()->SetLocalPosition({0.0f, kHip, 0.0f});
    Transform* h = hips->transform();
    auto top = Cloth(c.top);
    auto legs = Cloth(c.legs);
    auto skin = Cloth(c.skin);
    GameObject* torso =
        CreateMeshObject("Torso", Geometry::RoundedBox({0.42f, 0.62f, 0.24f}, 0.07f), top, h);
    torso->transform()->SetLocalPosition({0.0f, 0.33f, 0.0f});
    GameObject* head = CreateMeshObject("Head", Geometry::Sphere(0.13f, 10, 8), skin, h);
    head->transform()->SetLocalPosition({0.0f, 0.8f, 0.0f});
    Limb("LegL", h, {-0.11f, 0.0f, 0.0f}, 0.88f, 0.15f, legs);
    Limb("LegR", h, {0.11f, 0.0f, 0.0f}, 0.88f, 0.15f, legs);
    Limb("ArmL", h, {-0.27f, 0.6f, 0.0f}, 0.62f, 0.11f, top);
    Limb("ArmR", h, {0.27f, 0.6f, 0.0f}, 0.62f, 0.11f, top);

    auto* animator = root->AddComponent<Animator>();
    animator->AddState(Walk());
    animator->AddState(Idle());
    animator->AddState(Sitting());
    animator->defaultState = "Idle";
    auto* mover = root->AddComponent<PathFollower>();
    mover->speed = 1.5f;
    mover->reverse = alighting;
    mover->moveOnEnable = alighting;
    auto* walker = root->AddComponent<Bus_Passenger_Helper>();
    walker->isPickup = false;
    walker->ReachedInBus_event = [walker] { walker->ReachedInBus(); };
    walker->ReachedInStation_event = [walker] { walker->ReachedStation(); };
    root->SetActive(false);
    return root;
}

}  // namespace

Prefab MakePassengerFigure(int variant, bool alighting) {
    return Prefab(alighting ? "DropPassenger" : "Passenger", [variant, alighting](Transform* p) {
        return BuildFigure(p, variant, alighting);
    });
}

}  // namespace kerbside
