/*
 * Builds trees and lamp posts from simple meshes that share one set of materials, and adds
 * colliders to the parts a bus or camera can meet. Make comes first, as it creates the materials
 * and switches off the foliage layer's collisions. SetNight then changes those shared materials,
 * so lamps built from the same look light up together.
 */
#include "content/StreetProps.h"

#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Geometry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace kerbside {
namespace {

constexpr float kTrunkHeight = 2.4f;
constexpr float kCrownRadius = 1.5f;
constexpr float kPostHeight = 6.0f;
constexpr float kArmReach = 1.4f;
const Vector4 kLampGlow{1.0f, 0.82f, 0.5f, 1.0f};
const Vector4 kWindowGlow{1.0f, 0.85f, 0.55f, 1.0f};

std::shared_ptr<Material> Lit(const Vector4& colour, float smoothness) {
    auto m = Material::Create(ShaderKind::Lit, colour);
    m->smoothness = smoothness;
    return m;
}

// The position is relative to the prop's root, so the piece moves and turns with it. Colliders are
// left to the caller.
GameObject* Part(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                 Transform* parent, const Vector3& at) {
    GameObject* o = CreateMeshObject(name, std::move(mesh), std::move(material), parent);
    o->transform()->SetLocalPosition(at);
    return o;
}

}  // namespace

StreetPropLook StreetPropLook::Make() {
    StreetPropLook look;
    look.trunk = Lit({0.35f, 0.24f, 0.15f, 1.0f}, 0.15f);
    look.leaves = Lit({0.22f, 0.45f, 0.20f, 1.0f}, 0.15f);
    look.pole = Lit({0.3f, 0.32f, 0.34f, 1.0f}, 0.5f);
    look.lampGlass = Lit({0.86f, 0.86f, 0.82f, 1.0f}, 0.6f);
    // The loop does not skip the foliage layer itself, so crowns ignore one another too.
    for (int layer = 0; layer < Physics::kLayerCount; ++layer) {
        Physics::IgnoreLayerCollision(kFoliageLayer, layer);
    }
    return look;
}

// Const still fits: the look keeps its pointers, and only the materials behind them change.
void StreetPropLook::SetNight(bool night) const {
    const Vector4 off{0.0f, 0.0f, 0.0f, 1.0f};
    if (lampGlass) {
        lampGlass->emissionColor = night ? kLampGlow : off;
    }
    // Make leaves this list empty, so facades have to be added before the call for their windows
    // to light.
    for (const auto& facade : litWindows) {
        facade->emissionFromTextureAlpha = true;
        facade->emissionColor = night ? kWindowGlow : off;
    }
}

GameObject* BuildStreetTree(Transform* parent, const Vector3& base, const StreetPropLook& look) {
    GameObject* tree = GameObject::Create("Tree", parent);
    tree->transform()->SetLocalPosition(base);
    Part("Trunk", Geometry::Cylinder(0.15f, kTrunkHeight, 8), look.trunk, tree->transform(),
         {0.0f, kTrunkHeight * 0.5f, 0.0f});
    // The box is as wide as the trunk, twice its 0.15 radius.
    auto* trunk = tree->AddComponent<BoxCollider>();
    trunk->SetSize({0.3f, kTrunkHeight, 0.3f});
    trunk->SetCenter({0.0f, kTrunkHeight * 0.5f, 0.0f});
    // The crown's centre is at 2.4 + 0.9 = 3.3, so with radius 1.5 it reaches down to 1.8 and
    // hides the top of the trunk.
    GameObject* crown = Part("Crown", Geometry::Sphere(kCrownRadius, 10, 8), look.leaves,
                             tree->transform(), {0.0f, kTrunkHeight + 0.9f, 0.0f});
    crown->SetLayer(kFoliageLayer);
    crown->AddComponent<SphereCollider>()->SetRadius(kCrownRadius);
    return tree;
}

GameObject* BuildLampPost(Transform* parent, const Vector3& base, const Vector3& towardsRoad,
                          const StreetPropLook& look) {
    GameObject* post = GameObject::Create("LampPost", parent);
    post->transform()->SetLocalPosition(base);
    // Local +Z now points at the road, and the arm, head and lamp are laid out along it. The
    // direction may have any length but zero.
    post->transform()->SetRotation(Quat::LookRotation(Vec3::Normalized(towardsRoad)));
    Transform* t = post->transform();
    Part("Pole", Geometry::Cylinder(0.08f, kPostHeight, 8), look.pole, t,
         {0.0f, kPostHeight * 0.5f, 0.0f});
    Part("Base", Geometry::Cylinder(0.14f, 0.5f, 8), look.pole, t, {0.0f, 0.25f, 0.0f});
    // Centred at half its reach, the arm runs from the pole's axis to 1.4, where the head sits.
    Part("Arm", Geometry::Box({0.08f, 0.08f, kArmReach}), look.pole, t,
         {0.0f, kPostHeight - 0.1f, kArmReach * 0.5f});
    Part("Head", Geometry::RoundedBox({0.34f, 0.16f, 0.7f}, 0.05f), look.pole, t,
         {0.0f, kPostHeight - 0.12f, kArmReach});
    // The head's underside is at 5.80 and the lamp spans 5.775 to 5.805, so the glass shows just
    // below it.
    Part("Lamp", Geometry::Box({0.26f, 0.03f, 0.56f}), look.lampGlass, t,
         {0.0f, kPostHeight - 0.21f, kArmReach});
    // Only the pole gets a collider, so the arm and head over the road block nothing.
    auto* pole = post->AddComponent<BoxCollider>();
    pole->SetSize({0.2f, kPostHeight, 0.2f});
    pole->SetCenter({0.0f, kPostHeight * 0.5f, 0.0f});
    return post;
}

}  // namespace kerbside
