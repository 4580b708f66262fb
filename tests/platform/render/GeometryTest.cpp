/*
 * Checks generated meshes for form and size, the merging of static meshes by material, and the
 * lifetime of debug lines. These tests open no window: they inspect mesh data, bounds and segment
 * lists directly, and those that need a scene step an Engine by hand.
 */
#include <gtest/gtest.h>

#include "platform/debug/DebugLines.h"
#include "platform/object/GameObject.h"
#include "platform/render/Geometry.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticBatching.h"
#include "platform/scene/Engine.h"
#include "support/MeshChecks.h"

namespace kerbside {
namespace {

// Every generated shape is well formed and faces outwards.
TEST(GeometryTest, GeneratedShapesAreWellFormedAndFaceOutwards) {
    // A strip swept along a bent path, as callers build their own pieces.
    MeshBuilder strip;
    AddStrip(strip, PathFrames({{0, 0, 0}, {0, 0, 30}, {20, 0, 50}}), -2.0f, 2.0f, 5.0f, 40.0f,
             0.0f, Vector4(1.0f), true);
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        bool closed;  // for closed shapes, faces point away from the centre
    };
    const Case cases[] = {
        {"box", Geometry::Box({2, 1, 3}), true},
        {"rounded box", Geometry::RoundedBox({2, 1, 3}, 0.3f), true},
        {"cylinder", Geometry::Cylinder(0.5f, 2.0f), true},
        {"sphere", Geometry::Sphere(1.0f), true},
        {"capsule", Geometry::Capsule(0.5f, 2.0f), true},
        {"cone", Geometry::Cone(1.0f, 2.0f), false},
        {"plane", Geometry::Plane(4.0f, 4.0f, 3), false},
        {"strip", strip.Finish(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ExpectWellFormed(*c.mesh, c.closed);
    }
}

TEST(GeometryTest, BoundsMatchTheSizes) {
    // Boxes are centred on the origin, so each side reaches half its size: 2, 4, 6 gives 1, 2, 3
    // either way. Halves are exact in floating point, so equality holds.
    auto box = Geometry::Box({2, 4, 6});
    EXPECT_EQ(box->bounds().min, Vector3(-1, -2, -3));
    EXPECT_EQ(box->bounds().max, Vector3(1, 2, 3));
}

TEST(GeometryTest, CombinedStaticMeshesKeepWorldPlacesAndMaterialsApart) {
    Engine engine;
    GameObject* street = GameObject::Create("Street");
    street->transform()->SetPosition({100.0f, 0.0f, 0.0f});
    auto red = Material::Create(ShaderKind::Lit, Vector4(1, 0, 0, 1));
    auto grey = Material::Create(ShaderKind::Lit, Vector4(0.5f));
    GameObject* a = CreateMeshObject("A", Geometry::Box(Vector3(2.0f)), red, street->transform());
    // SetPosition takes world coordinates, so under a street at x 100 this box has a local x of
    // 10. Merging must not apply the parent's offset twice.
    a->transform()->SetPosition({110.0f, 1.0f, 0.0f});
    GameObject* b = CreateMeshObject("B", Geometry::Box(Vector3(2.0f)), red, street->transform());
    b->transform()->SetPosition({90.0f, 1.0f, 5.0f});
    b->transform()->SetLocalScale({1.0f, 3.0f, 1.0f});
    CreateMeshObject("C", Geometry::Cylinder(1.0f, 2.0f), grey, street->transform());
    engine.Step(0.016f);

    // The result counts the meshes merged, A, B and C, not the two that come out.
    EXPECT_EQ(CombineStaticMeshes(street), 3);
    engine.Step(0.016f);
    // The source must stop drawing, or it would show on top of its merged copy.
    EXPECT_FALSE(a->GetComponent<MeshRenderer>()->enabled());
    int combined = 0;
    for (MeshRenderer* r : MeshRenderer::All()) {
        // Holds because disabled renderers are not in All(), so only the merged ones are visited.
        ASSERT_EQ(r->gameObject()->name(), "Combined");
        ++combined;
        // Materials are compared by identity. A and B share this one, two units wide at x 110 and
        // 90, so the merged bounds run from 90 - 1 to 110 + 1.
        if (r->material() == red.get()) {
            Bounds world = r->bounds();
            EXPECT_NEAR(world.min.x, 89.0f, 1e-3f);
            EXPECT_NEAR(world.max.x, 111.0f, 1e-3f);
            EXPECT_NEAR(world.max.y, 4.0f, 1e-3f) << "the scaled box: centre 1 plus half of 6";
        }
    }
    EXPECT_EQ(combined, 2) << "one merged mesh per material";
}

TEST(DebugLinesTest, SegmentsLastOneFrameEvenWhenNothingDraws) {
    Engine engine;  // headless: no renderer takes the lines away
    engine.Step(0.016f);
    DebugLines::AddBox(Vec3::zero, Vec3::one, Quat::identity);
    // A box has twelve edges, one segment each.
    EXPECT_EQ(DebugLines::segments().size(), 12u);
    // The step itself has to drop the old segments, or they would pile up in a run without
    // drawing.
    engine.Step(0.016f);
    EXPECT_TRUE(DebugLines::segments().empty());
}

}  // namespace
}  // namespace kerbside
