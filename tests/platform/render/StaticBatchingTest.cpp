/*
 * Checks how the parts of a group are merged into fewer renderers and how the render queue then
 * batches them, without drawing anything. Body builds a group from the materials in Looks,
 * MergeRigidParts joins its parts, and MergedUnder finds the results among the group's children by
 * name. The merge tests look at materials, sub-meshes, bounds and vertex colours; the queue tests
 * build a RenderQueue for a camera and count its batches. An Engine is made before any object in
 * each test.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Geometry.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/StaticBatching.h"
#include "platform/scene/Engine.h"
#include "support/MeshChecks.h"

namespace kerbside {
namespace {

// Red is plain (no texture, no glow); grey is textured.
struct Looks {
    // The member initialisers below run before this body, so grey already exists when it gets its
    // texture.
    Looks() { grey->mainTexture = Texture::Create(2, 2); }
    std::shared_ptr<Material> red = Material::Create(ShaderKind::Lit, {1, 0, 0, 1});
    std::shared_ptr<Material> grey = Material::Create(ShaderKind::Lit, Vector4(0.5f));
    std::shared_ptr<Material> clear = Material::Create(ShaderKind::Transparent, {1, 1, 1, 0.1f});
    std::shared_ptr<Material> tint = Material::Create(ShaderKind::Transparent, {0, 0, 0, 0.5f});
};

// A turned group of parts: two red boxes (one mirrored), a grey one, and a pane of two
// see-through faces, the clear one first.
GameObject* Body(const Looks& looks, const Vector3& at) {
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetPosition(at);
    // A quarter turn makes the merge apply the group's rotation, yet keeps box edges along the
    // axes, so bounds stay exact and can be compared closely.
    body->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
    CreateMeshObject("Red", Geometry::Box(Vector3(1.0f)), looks.red, body->transform())
        ->transform()
        ->SetLocalPosition({1.0f, 0.5f, 0.0f});
    GameObject* mirrored =
        CreateMeshObject("Mirrored", Geometry::Box(Vector3(1.0f)), looks.red, body->transform());
    mirrored->transform()->SetLocalPosition({-1.0f, 0.5f, 0.0f});
    // The negative x scale mirrors the box, which reverses the winding of its triangles; a merge
    // that copied the indices unchanged would turn its faces inward.
    mirrored->transform()->SetLocalScale({-1.0f, 2.0f, 1.0f});
    CreateMeshObject("Grey", Geometry::Cylinder(0.3f, 1.0f), looks.grey, body->transform());
    // Both panes lie in the same place, so distance cannot sort them: their order comes from the
    // order in which they are created here.
    CreateMeshObject("Inside", Geometry::Plane(1.0f, 1.0f), looks.clear, body->transform());
    CreateMeshObject("Outside", Geometry::Plane(1.0f, 1.0f), looks.tint, body->transform());
    // Under a behaviour of its own, which may switch it: never merged.
    GameObject* lamp = GameObject::Create("Lamp", body->transform());
    lamp->AddComponent<Light>();
    CreateMeshObject("Bulb", Geometry::Sphere(0.2f), looks.grey, lamp->transform());
    return body;
}

// Collects the renderers that merging added, told apart from the original parts by their object's
// name. The order is that of the child search, so the same index in two like groups means the same
// kind of renderer.
std::vector<MeshRenderer*> MergedUnder(GameObject* group) {
    std::vector<MeshRenderer*> out;
    for (MeshRenderer* r : group->GetComponentsInChildren<MeshRenderer>()) {
        if (r->gameObject()->name() == "Merged") {
            out.push_back(r);
        }
    }
    return out;
}

TEST(MergeRigidPartsTest, PartsBecomeOneOpaqueAndOneSeeThroughRendererInPlace) {
    Engine engine;
    Looks looks;
    GameObject* body = Body(looks, {10.0f, 0.0f, 5.0f});
    // Grows one box around the three opaque parts before they are merged; the see-through panes
    // are left out because they end up in the other renderer.
    Bounds before =
        body->transform()->Find("Red")->gameObject()->GetComponent<MeshRenderer>()->bounds();
    for (const char* part : {"Mirrored", "Grey"}) {
        const Bounds b =
            body->transform()->Find(part)->gameObject()->GetComponent<MeshRenderer>()->bounds();
        before.Encapsulate(b.min);
        before.Encapsulate(b.max);
    }

    // Red, Mirrored, Grey, Inside and Outside; the bulb under the lamp is not counted.
    EXPECT_EQ(MergeRigidParts({body}), 5);
    engine.Step(0.016f);
    // The original parts stay in the hierarchy with their renderers switched off, or they would be
    // drawn twice.
    EXPECT_FALSE(
        body->transform()->Find("Red")->gameObject()->GetComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(body->transform()
                    ->Find("Lamp/Bulb")
                    ->gameObject()
                    ->GetComponent<MeshRenderer>()
                    ->enabled());
    const std::vector<MeshRenderer*> merged = MergedUnder(body);
    ASSERT_EQ(merged.size(), 2u);
    // Which of the two comes first is not relied on; the shader of the first material tells them
    // apart.
    const MeshRenderer* opaque =
        merged[0]->materials[0]->shader == ShaderKind::Lit ? merged[0] : merged[1];
    const MeshRenderer* seeThrough = opaque == merged[0] ? merged[1] : merged[0];

    // Materials in the order they first come, each one sub-mesh; the plain red drawn by the
    // shared plain one.
    ASSERT_EQ(opaque->materials.size(), 2u);
    EXPECT_TRUE(opaque->materials[0]->smoothnessFromVertexAlpha);
    EXPECT_EQ(opaque->materials[1], looks.grey);
    EXPECT_EQ(opaque->mesh()->subMeshCount(), 2);
    // Blending depends on what is drawn first, so the panes must keep their order, clear before
    // tint.
    EXPECT_EQ(seeThrough->materials,
              (std::vector<std::shared_ptr<Material>>{looks.clear, looks.tint}));
    // Where the parts were, facing out, the mirrored box too.
    const Bounds after = opaque->bounds();
    EXPECT_LT(glm::length(after.min - before.min), 1e-4f);
    EXPECT_LT(glm::length(after.max - before.max), 1e-4f);
    testing::ExpectWellFormed(*opaque->mesh(), false);
}

TEST(MergeRigidPartsTest, CopiesShareTheirMergedMeshesAndADifferentGroupDoesNot) {
    Engine engine;
    Looks looks;
    // The first two differ in position alone, which must not matter to the shared meshes: those
    // hold the parts relative to their group.
    GameObject* a = Body(looks, {0.0f, 0.0f, 0.0f});
    GameObject* b = Body(looks, {5.0f, 0.0f, 0.0f});
    GameObject* c = Body(looks, {9.0f, 0.0f, 0.0f});
    // One part moved within its group gives another shape, so this group needs a mesh of its own.
    c->transform()->Find("Grey")->SetLocalPosition({0.0f, 1.0f, 0.0f});
    MergeRigidParts({a, b, c});
    for (std::size_t i = 0; i < 2; ++i) {
        // Compares identity, not contents: equal but separate meshes would fail. Both the opaque
        // and the see-through renderer are checked.
        EXPECT_EQ(MergedUnder(a)[i]->mesh(), MergedUnder(b)[i]->mesh());
    }
    EXPECT_NE(MergedUnder(a)[0]->mesh(), MergedUnder(c)[0]->mesh());
}

// Plain parts of any colour and smoothness draw in one call, each keeping its look in the
// vertices (colour, and smoothness in alpha); a part that glows, is textured or is drawn from
// both sides keeps a draw of its own.
TEST(MergeRigidPartsTest, PlainPartsShareOneMaterialWithTheirLooksInTheVertices) {
    Engine engine;
    auto glossyBlue = Material::Create(ShaderKind::Lit, {0.0f, 0.0f, 1.0f, 1.0f});
    glossyBlue->smoothness = 0.8f;
    auto matteRed = Material::Create(ShaderKind::Lit, {1.0f, 0.0f, 0.0f, 1.0f});
    matteRed->smoothness = 0.1f;
    auto glow = Material::Create(ShaderKind::Lit, Vector4(1.0f));
    glow->emissionColor = {1.0f, 0.5f, 0.0f, 1.0f};
    auto twoSided = Material::Create(ShaderKind::Lit, Vector4(0.3f));
    twoSided->doubleSided = true;
    GameObject* body = GameObject::Create("Body");
    // One box for each look: the first two can share a material, the other two cannot.
    for (const auto& m : {glossyBlue, matteRed, glow, twoSided}) {
        CreateMeshObject("Part", Geometry::Box(Vector3(1.0f)), m, body->transform());
    }
    MergeRigidParts({body});
    const std::vector<MeshRenderer*> merged = MergedUnder(body);
    ASSERT_EQ(merged.size(), 1u);
    const auto& materials = merged[0]->materials;
    ASSERT_EQ(materials.size(), 3u) << "the two plain ones, the glow, the two-sided one";
    EXPECT_TRUE(materials[0]->smoothnessFromVertexAlpha);
    // White, so that the shared material adds no tint of its own to the colours stored in the
    // vertices.
    EXPECT_EQ(materials[0]->color, Vector4(1.0f));
    EXPECT_EQ(materials[1], glow);
    EXPECT_TRUE(materials[2]->doubleSided);
    const Mesh& mesh = *merged[0]->mesh();
    // The first sub-mesh belongs to the shared plain material. Its index range leads to the
    // vertices it uses, and the set reduces their colours to the distinct ones: exactly two, blue
    // with 0.8 in alpha and red with 0.1.
    const SubMesh plain = mesh.GetSubMesh(0);
    std::set<std::tuple<float, float, float, float>> looks;
    for (std::uint32_t i = plain.indexStart; i < plain.indexStart + plain.indexCount; ++i) {
        const Vector4& c = mesh.colors[mesh.indices[i]];
        looks.insert({c.r, c.g, c.b, c.a});
    }
    EXPECT_EQ(looks, (std::set<std::tuple<float, float, float, float>>{{0.0f, 0.0f, 1.0f, 0.8f},
                                                                       {1.0f, 0.0f, 0.0f, 0.1f}}));
}

// A camera at the origin looking along +Z.
Camera* LookingNorth() {
    auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->farClipPlane = 500.0f;
    return camera;
}

TEST(RenderQueueTest, AMergedMeshCastsInOneDrawAndKeepsItsSeeThroughOrder) {
    Engine engine;
    Looks looks;
    GameObject* body = Body(looks, {0.0f, 0.0f, 10.0f});
    MergeRigidParts({body});
    Camera* camera = LookingNorth();
    engine.Step(0.016f);
    // The camera's own view serves as the volume in which shadow casters are gathered; 1.5 is the
    // aspect ratio, the same as given to Build.
    const Frustum volume =
        Frustum::FromMatrix(camera->projectionMatrix(1.5f) * camera->worldToCameraMatrix());
    RenderQueue queue;
    queue.Build(*camera, 1.5f, &volume);
    // The merged mesh needs one batch for each of its two materials. The bulb shares the grey
    // material but not the mesh, so it is a third.
    EXPECT_EQ(queue.opaque.size(), 3u) << "red and grey merged, and the bulb";
    // Depth alone matters to a shadow, not material, so the merged mesh's two sub-meshes can be
    // cast together; the bulb is the other caster.
    ASSERT_EQ(queue.shadowCasters.size(), 2u);
    // The order of the casters is not assumed; the merged mesh is the one with two sub-meshes.
    const DrawBatch& merged = queue.shadowCasters[0].mesh->subMeshCount() == 2
                                  ? queue.shadowCasters[0]
                                  : queue.shadowCasters[1];
    EXPECT_EQ(merged.subMesh, kWholeMesh);
    ASSERT_EQ(queue.transparent.size(), 2u);
    EXPECT_EQ(queue.transparent[0].material, looks.clear.get());
    EXPECT_EQ(queue.transparent[1].material, looks.tint.get());
}

// Beyond the far plane nothing is drawn, whole boxes included; fog hides nothing, since what
// it fades shows the fog's colour, not what lies behind.
TEST(RenderQueueTest, OnlyWhatLiesBeyondTheFarPlaneIsLeftOut) {
    Engine engine;
    Looks looks;
    Camera* camera = LookingNorth();
    // One mesh and one material for all the boxes, so they form a single batch and its instance
    // count tells how many survived culling.
    const auto box = Geometry::Box(Vector3(2.0f));
    for (float z : {90.0f, 150.0f, 450.0f}) {
        CreateMeshObject("Box", box, looks.grey)->transform()->SetPosition({0.0f, 0.0f, z});
    }
    engine.Step(0.016f);
    // Fog settings are static, so they are saved here and put back at the end for the tests that
    // follow.
    const bool fog = RenderSettings::fog;
    const float end = RenderSettings::fogEndDistance;
    struct Case {
        float far;
        bool fog;
        // With the far plane at 100 just the box at 90 is left. In the last case fog ends at 100,
        // well before the boxes at 150 and 450, and all three must still be there.
        std::size_t drawn;
    } cases[] = {{500.0f, false, 3}, {100.0f, false, 1}, {500.0f, true, 3}};
    for (const Case& c : cases) {
        camera->farClipPlane = c.far;
        RenderSettings::fog = c.fog;
        RenderSettings::fogEndDistance = 100.0f;
        RenderQueue queue;
        queue.Build(*camera, 1.5f, nullptr);
        ASSERT_EQ(queue.opaque.size(), 1u);
        EXPECT_EQ(queue.opaque[0].instanceCount, c.drawn) << c.far << (c.fog ? " with fog" : "");
    }
    RenderSettings::fog = fog;
    RenderSettings::fogEndDistance = end;
}

}  // namespace
}  // namespace kerbside
