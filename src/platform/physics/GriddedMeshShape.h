#pragma once

#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace kerbside {

// A triangle mesh whose triangles near a box are found through a grid over the ground plan
// instead of Bullet's tree. A town's mesh is mostly long road strips and tall walls whose boxes
// overlap all over its tree, so a car's look at the triangles under it walked a thousand nodes
// to find two. The grid holds the tree's own leaves, with the boxes the tree tests, and hands
// them on in the tree's order, so every caller meets the same triangles in the same order.
class GriddedMeshShape : public btBvhTriangleMeshShape {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    // `mesh` holds 32-bit indices and float corners, in one part, and outlives the shape.
    explicit GriddedMeshShape(btStridingMeshInterface* mesh);

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;
    void setLocalScaling(const btVector3& scaling) override;

private:
    struct Leaf {
        unsigned short lo[3], hi[3];
        int triangle;
    };
    // Grid cells along x and z, from a leaf's quantised box.
    int CellX(unsigned short q) const { return int(q) * cellsX_ >> 16; }
    int CellZ(unsigned short q) const { return int(q) * cellsZ_ >> 16; }
    void Emit(btTriangleCallback* callback, int leaf) const;

    const btOptimizedBvh* bvh_ = nullptr;
    // The mesh's corners and indices, read as the tree's walk reads them.
    const unsigned char* vertices_ = nullptr;
    const unsigned char* indices_ = nullptr;
    int vertexStride_ = 0, indexStride_ = 0;
    btVector3 scale_{1, 1, 1};
    std::vector<Leaf> leaves_;  // in the tree's order; empty: the tree answers
    int cellsX_ = 1, cellsZ_ = 1;
    std::vector<int> cellStart_;  // leaves of cell c: cellLeaves_[cellStart_[c], cellStart_[c + 1])
    std::vector<int> cellLeaves_;
    // The leaves met in one query of several cells, each once (a leaf's stamp is the query's).
    mutable std::vector<int> found_;
    mutable std::vector<std::uint32_t> stamp_;
    mutable std::uint32_t query_ = 0;
};

}  // namespace kerbside
