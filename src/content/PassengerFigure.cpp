/*
 * Builds the low-poly people of the game out of boxes and a sphere and gives them code-made
 * animations. BuildBody makes the joint hierarchy and the animator; BuildFigure adds the path
 * mover and passenger helper to it, and BuildPedestrian adds a street walker instead. The two
 * public functions wrap these builders in prefabs. Animation tracks find their joints by path,
 * such as "Hips/LegL", so the object names in BuildBody and the paths in Walk, Idle and Sitting
 * must change together.
 */
#include "content/PassengerFigure.h"

#include <array>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "passengers/Bus_Passenger_Helper.h"
#include "passengers/StreetWalker.h"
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

// A row is top, legs, skin. MeshesFor makes one set of meshes per row, so a new row needs a new
// array size and nothing else.
const std::array<Clothes, 6> kClothes = {{
    {{0.8f, 0.2f, 0.2f, 1.0f}, {0.15f, 0.2f, 0.35f, 1.0f}, {0.93f, 0.78f, 0.65f, 1.0f}},
    {{0.2f, 0.55f, 0.8f, 1.0f}, {0.25f, 0.25f, 0.25f, 1.0f}, {0.62f, 0.45f, 0.32f, 1.0f}},
    {{0.95f, 0.75f, 0.2f, 1.0f}, {0.3f, 0.22f, 0.15f, 1.0f}, {0.85f, 0.68f, 0.52f, 1.0f}},
    {{0.3f, 0.65f, 0.35f, 1.0f}, {0.18f, 0.18f, 0.22f, 1.0f}, {0.45f, 0.32f, 0.24f, 1.0f}},
    {{0.55f, 0.3f, 0.7f, 1.0f}, {0.35f, 0.35f, 0.4f, 1.0f}, {0.95f, 0.82f, 0.7f, 1.0f}},
    {{0.92f, 0.92f, 0.9f, 1.0f}, {0.12f, 0.3f, 0.55f, 1.0f}, {0.7f, 0.52f, 0.38f, 1.0f}},
}};

// Every figure draws with one material: its colours are in the vertices, and the meshes of a
// set of clothes are shared, so a crowd draws as a few instanced batches.
struct FigureMeshes {
    // Two colours in one mesh: the torso takes the top's colour and the head the skin's, which
    // saves a separate head object.
    std::shared_ptr<Mesh> body;  // torso and head
    std::shared_ptr<Mesh> leg;
    std::shared_ptr<Mesh> arm;
};

constexpr float kLegLength = 0.88f;
constexpr float kArmLength = 0.62f;

// A limb's box hangs below its joint.
std::shared_ptr<Mesh> LimbMesh(float length, float thickness, const Vector4& colour) {
    auto mesh = Mesh::Create();
    // Moving the box down by half its length puts the mesh's origin at its upper end. A leg of
    // 0.88 is shifted by -0.44 and spans 0 to -0.88, so turning the joint swings it from the top.
    mesh->Append(*Geometry::Box({thickness, length, thickness}),
                 glm::translate(Matrix4x4(1.0f), {0.0f, -length * 0.5f, 0.0f}), colour);
    mesh->RecalculateBounds();
    return mesh;
}

// The meshes are built on the first call and shared from then on. The variant wraps round the
// table, so 7 gives the same clothes as 1, and the unsigned cast keeps a negative variant in range
// too.
const FigureMeshes& MeshesFor(int variant) {
    static const std::vector<FigureMeshes> meshes = [] {
        std::vector<FigureMeshes> out;
        for (const Clothes& c : kClothes) {
            FigureMeshes m;
            m.body = Mesh::Create();
            m.body->Append(*Geometry::RoundedBox({0.42f, 0.62f, 0.24f}, 0.07f),
                           glm::translate(Matrix4x4(1.0f), {0.0f, 0.33f, 0.0f}), c.top);
            m.body->Append(*Geometry::Sphere(0.13f, 10, 8),
                           glm::translate(Matrix4x4(1.0f), {0.0f, 0.8f, 0.0f}), c.skin);
            m.body->RecalculateBounds();
            m.leg = LimbMesh(kLegLength, 0.15f, c.legs);
            m.arm = LimbMesh(kArmLength, 0.11f, c.top);
            out.push_back(std::move(m));
        }
        return out;
    }();
    return meshes[static_cast<std::size_t>(variant) % meshes.size()];
}

// One shared instance: a change made to it shows on all figures at once.
const std::shared_ptr<Material>& FigureMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = Material::Create(ShaderKind::Lit, Vector4(1.0f));
        m->name = "Figure";
        m->smoothness = 0.15f;
        return m;
    }();
    return material;
}

// A limb hangs from its joint: the joint object turns, the mesh sits below it.
void Limb(const char* name, Transform* parent, const Vector3& joint,
          const std::shared_ptr<Mesh>& mesh) {
    // The joint carries the plain name because the animation paths look for it; the mesh below it
    // gets the "Mesh" suffix.
    GameObject* j = GameObject::Create(name, parent);
    j->transform()->SetLocalPosition(joint);
    CreateMeshObject(std::string(name) + "Mesh", mesh, FigureMaterial(), j->transform());
}

// A stride of 0.9 seconds. Each arm swings against the leg on its own side, and the first and last
// keys are equal so the loop has no jump. The hips rise by 0.04 twice per stride, at 0.225 and
// 0.675, when the legs pass each other, and are lowest when the legs are spread widest.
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

// The legs have tracks although they do not move, so this state sets the same five properties as
// Walk and Sitting. Leave one out and Idle no longer says where that joint belongs after a stride
// or a seat.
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

// Body, head, arms and legs on a hip joint, with the animator's states.
GameObject* BuildBody(const char* name, Transform* parent, int variant) {
    const FigureMeshes& m = MeshesFor(variant);
    GameObject* root = GameObject::Create(name, parent);
    GameObject* hips = GameObject::Create("Hips", root->transform());
    hips->transform()->SetLocalPosition({0.0f, kHip, 0.0f});
    Transform* h = hips->transform();
    CreateMeshObject("Body", m.body, FigureMaterial(), h);
    Limb("LegL", h, {-0.11f, 0.0f, 0.0f}, m.leg);
    Limb("LegR", h, {0.11f, 0.0f, 0.0f}, m.leg);
    // The shoulders are 0.6 above the hips. At 0.27 from the middle, an arm 0.11 thick has its
    // inner face at 0.215, just clear of the torso's side at 0.21.
    Limb("ArmL", h, {-0.27f, 0.6f, 0.0f}, m.arm);
    Limb("ArmR", h, {0.27f, 0.6f, 0.0f}, m.arm);
    // The animator goes on the root because the track paths start at its child "Hips".
    auto* animator = root->AddComponent<Animator>();
    animator->AddState(Walk());
    animator->AddState(Idle());
    animator->AddState(Sitting());
    animator->defaultState = "Idle";
    // A crowd out of sight costs only its clocks.
    animator->cullingMode = AnimatorCullingMode::CullUpdateTransforms;
    return root;
}

GameObject* BuildFigure(Transform* parent, int variant, bool alighting) {
    GameObject* root = BuildBody(alighting ? "DropPassenger" : "Passenger", parent, variant);
    auto* mover = root->AddComponent<PathFollower>();
    mover->speed = 1.5f;
    // One flag sets both: an alighting figure follows its path from the far end and starts as soon
    // as it is enabled. A boarding figure waits to be told to move.
    mover->reverse = alighting;
    mover->moveOnEnable = alighting;
    auto* walker = root->AddComponent<Bus_Passenger_Helper>();
    walker->isPickup = false;
    // The callbacks are stored in the walker they point to, so the raw pointer does not outlive
    // its target.
    walker->ReachedInBus_event = [walker] { walker->ReachedInBus(); };
    walker->ReachedInStation_event = [walker] { walker->ReachedStation(); };
    // Figures are built switched off. The components are fully set up before the first enable,
    // which matters because moveOnEnable acts at that moment.
    root->SetActive(false);
    return root;
}

GameObject* BuildPedestrian(Transform* parent, int variant) {
    GameObject* root = BuildBody("Pedestrian", parent, variant);
    auto* walker = root->AddComponent<StreetWalker>();
    walker->animator = root->GetComponent<Animator>();
    // Each walks at a pace of their own.
    walker->speed = 1.25f + 0.07f * static_cast<float>(variant % 5);
    // The stride is scaled to the ground speed so that the feet do not seem to slide; 1.5 is the
    // passengers' speed, at which Walk plays at its normal rate. Variant 3 walks at 1.46 and plays
    // at about 0.97.
    walker->animator->speed = walker->speed / 1.5f;
    return root;
}

}  // namespace

Prefab MakePassengerFigure(int variant, bool alighting) {
    return Prefab(alighting ? "DropPassenger" : "Passenger", [variant, alighting](Transform* p) {
        return BuildFigure(p, variant, alighting);
    });
}

Prefab MakePedestrianFigure(int variant) {
    return Prefab("Pedestrian", [variant](Transform* p) { return BuildPedestrian(p, variant); });
}

}  // namespace kerbside
