#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/physics/GriddedMeshShape.h"

namespace kerbside {
namespace {

struct Met {
    int triangle;
    btVector3 corners[3];
};

struct Record : btTriangleCallback {
    std::vector<Met> met;
    void processTriangle(btVector3* corners, int part, int triangle) override {
        EXPECT_EQ(part, 0);
        met.push_back({triangle, {corners[0], corners[1], corners[2]}});
    }
};

// A street plan like the town's: long strips of road crossing each other, kerbs, tall walls
// and a field of small tiles, on 400 by 300 metres.
struct Town {
    std::vector<float> corners;
    std::vector<int> indices;

    void Quad(btVector3 a, btVector3 b, btVector3 c, btVector3 d) {
        const int first = int(corners.size() / 3);
        for (const btVector3& p : {a, b, c, d}) {
            corners.insert(corners.end(), {p.x(), p.y(), p.z()});
        }
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }

    Town() {
        for (float z = 0; z < 300; z += 40) {
            Quad({0, 0, z}, {400, 0, z}, {400, 0, z + 8}, {0, 0, z + 8});
            Quad({0, 0.15f, z + 8}, {400, 0.15f, z + 8}, {400, 0.15f, z + 9}, {0, 0.15f, z + 9});
        }
        for (float x = 0; x < 400; x += 50) {
            Quad({x, 0.01f, 0}, {x + 8, 0.01f, 0}, {x + 8, 0.01f, 300}, {x, 0.01f, 300});
            Quad({x + 12, 0, 0}, {x + 12, 20, 0}, {x + 12, 20, 300}, {x + 12, 0, 300});
        }
        for (float x = 100; x < 140; x += 2) {
            for (float z = 100; z < 140; z += 2) {
                Quad({x, 0.2f, z}, {x + 2, 0.2f, z}, {x + 2, 0.2f, z + 2}, {x, 0.2f, z + 2});
            }
        }
    }
};

// The grid must hand on exactly the triangles the tree's walk meets, in its order and with the
// same corners: Bullet's contacts, and every car, depend on that order.
TEST(GriddedMeshShapeTest, BoxesMeetTheTrianglesTheTreeMeetsInItsOrder) {
    Town town;
    btTriangleIndexVertexArray mesh(int(town.indices.size() / 3), town.indices.data(),
                                    3 * sizeof(int), int(town.corners.size() / 3),
                                    town.corners.data(), 3 * sizeof(float));
    btBvhTriangleMeshShape tree(&mesh, true, true);
    GriddedMeshShape grid(&mesh);

    std::mt19937 random(7);
    std::uniform_real_distribution<float> along(-20.0f, 420.0f), up(-2.0f, 22.0f),
        size(0.0f, 30.0f);
    for (int i = 0; i < 2000; ++i) {
        // Small boxes like a car's, some wide ones, some reaching past the mesh.
        const float reach = i % 10 == 0 ? size(random) * 4.0f : size(random) * 0.2f;
        const btVector3 lo(along(random), up(random), along(random) * 0.75f);
        const btVector3 hi = lo + btVector3(reach, reach * 0.3f, reach);
        Record fromTree, fromGrid;
        tree.processAllTriangles(&fromTree, lo, hi);
        grid.processAllTriangles(&fromGrid, lo, hi);
        ASSERT_EQ(fromGrid.met.size(), fromTree.met.size()) << i;
        for (std::size_t k = 0; k < fromTree.met.size(); ++k) {
            ASSERT_EQ(fromGrid.met[k].triangle, fromTree.met[k].triangle) << i;
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(fromGrid.met[k].corners[c], fromTree.met[k].corners[c]) << i;
            }
        }
    }
}

}  // namespace
}  // namespace kerbside
