#include <gtest/gtest.h>

#include "platform/debug/DebugLines.h"
#include "platform/object/GameObject.h"
#include "platform/render/Geometry.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticBatching.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

// Every generated shape: indices in range, one normal and uv per vertex, unit normals, and
// triangles facing the way their normals point (the renderer culls the other side).
TEST(GeometryTest, GeneratedShapesAreWellFormedAndFaceOutwards) {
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
        {"road", Geometry::RoadStrip({{0, 0, 0}, {0, 0, 30}, {20, 0, 50}}), false},
        {"kerb", Geometry::Kerb({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}), false},
    };
    for (const Case& c : cases) {
        const Mesh& m = *c.mesh;
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        EXPECT_EQ(m.normals.size(), m.positions.size());
        EXPECT_EQ(m.uvs.size(), m.positions.size());
        for (std::uint32_t i : m.indices) {
            ASSERT_LT(i, m.positions.size());
        }
        for (const Vector3& n : m.normals) {
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-3f);
        }
        Vector3 centre = m.bounds().center();
        int wrong = 0;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                    cc = m.positions[m.indices[t + 2]];
            Vector3 face = glm::cross(b - a, cc - a);
            if (glm::length(face) < 1e-8f) {
                continue;
            }
            Vector3 n =
                m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            if (glm::dot(face, n) <= 0.0f) {
                ++wrong;
            }
            if (c.closed && glm::dot(face, (a + b + cc) / 3.0f - centre) < 0.0f) {
                ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(GeometryTest, BoundsAndRoadMarkingsMatchTheirSizes) {
    auto box = Geometry::Box({2, 4, 6});
    EXPECT_EQ(box->bounds().min, Vector3(-1, -2, -3));
    EXPECT_EQ(box->bounds().max, Vector3(1, 2, 3));
    Geometry::RoadStripOptions o;
    o.width = 8.0f;
    auto road = Geometry::RoadStrip({{0, 0, 0}, {0, 0, 100}}, o);
    EXPECT_NEAR(road->bounds().max.x - road->bounds().min.x, 8.0f, 1e-3f);
    EXPECT_NEAR(road->bounds().max.z, 100.0f, 1e-3f);
    // Markings are raised and in the marking colour.
    int marked = 0;
    for (std::size_t i = 0; i < road->positions.size(); ++i) {
        if (road->positions[i].y > 0.0f) {
            EXPECT_EQ(road->colors[i], o.markingColor);
            ++marked;
        }
    }
    EXPECT_GT(marked, 0);
}

TEST(GeometryTest, CombinedStaticMeshesKeepWorldPlacesAndMaterialsApart) {
    Engine engine;
    GameObject* street = GameObject::Create("Street");
    street->transform()->SetPosition({100.0f, 0.0f, 0.0f});
    auto red = Material::Create(ShaderKind::Lit, Vector4(1, 0, 0, 1));
    auto grey = Material::Create(ShaderKind::Lit, Vector4(0.5f));
    GameObject* a = CreateMeshObject("A", Geometry::Box(Vector3(2.0f)), red, street->transform());
    a->transform()->SetPosition({110.0f, 1.0f, 0.0f});
    GameObject* b = CreateMeshObject("B", Geometry::Box(Vector3(2.0f)), red, street->transform());
    b->transform()->SetPosition({90.0f, 1.0f, 5.0f});
    b->transform()->SetLocalScale({1.0f, 3.0f, 1.0f});
    CreateMeshObject("C", Geometry::Cylinder(1.0f, 2.0f), grey, street->transform());
    engine.Step(0.016f);

    EXPECT_EQ(CombineStaticMeshes(street), 3);
    engine.Step(0.016f);
    EXPECT_FALSE(a->GetComponent<MeshRenderer>()->enabled());
    int combined = 0;
    for (MeshRenderer* r : MeshRenderer::All()) {
        ASSERT_EQ(r->gameObject()->name(), "Combined");
        ++combined;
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
    EXPECT_EQ(DebugLines::segments().size(), 12u);
    engine.Step(0.016f);
    EXPECT_TRUE(DebugLines::segments().empty());
}

}  // namespace
}  // namespace kerbside
