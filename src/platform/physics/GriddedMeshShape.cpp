/*
 * Answers box queries on a triangle mesh from a flat grid over x and z. The constructor copies the
 * leaves out of Bullet's quantised tree and lists, for each cell, the leaves whose boxes touch it.
 * A query quantises its box, visits the cells it covers, tests the leaf boxes there and hands the
 * matching triangles to the callback in leaf order. An empty leaf list means there is no grid, and
 * the base class's tree answers instead.
 */
#include "platform/physics/GriddedMeshShape.h"

#include <algorithm>

namespace kerbside {
namespace {

// Metres a grid cell spans along x and z; a car's shape and its wheels' reach cover one to four.
constexpr btScalar kCell = 8;
// Keeps the cell arithmetic inside an int: 65535 * 512 is about 33.5 million.
constexpr int kMaxCells = 512;

}  // namespace

GriddedMeshShape::GriddedMeshShape(btStridingMeshInterface* mesh)
    : btBvhTriangleMeshShape(mesh, true, true) {
    const unsigned char* indices = nullptr;
    int vertexCount = 0, indexStride = 0, faces = 0;
    PHY_ScalarType vertexType, indexType;
    mesh->getLockedReadOnlyVertexIndexBase(&vertices_, vertexCount, vertexType, vertexStride_,
                                           &indices, indexStride, faces, indexType);
    // The pointers stay in use after the unlock, which holds because the mesh outlives the shape.
    mesh->unLockReadOnlyVertexBase(0);
    indices_ = indices;
    indexStride_ = indexStride;
    scale_ = mesh->getScaling();
    btOptimizedBvh* bvh = getOptimizedBvh();
    bvh_ = bvh;
    // Anything else goes to the tree.
    if (mesh->getNumSubParts() != 1 || vertexType != PHY_FLOAT || indexType != PHY_INTEGER ||
        faces <= 0 || !bvh || !bvh->isQuantized()) {
        return;
    }
    // The tree is binary, so its first 2n - 1 nodes are its n leaves and their parents.
    const auto& nodes = bvh->getQuantizedNodeArray();
    const int used = std::min(2 * faces - 1, nodes.size());
    for (int i = 0; i < used; ++i) {
        const btQuantizedBvhNode& node = nodes[i];
        if (node.isLeafNode()) {
            if (node.getPartId() != 0) {
                leaves_.clear();
                return;
            }
            Leaf leaf{};
            std::copy_n(node.m_quantizedAabbMin, 3, leaf.lo);
            std::copy_n(node.m_quantizedAabbMax, 3, leaf.hi);
            leaf.triangle = node.getTriangleIndex();
            leaves_.push_back(leaf);
        }
    }
    // A grid that lacks a triangle would silently drop it from queries, so any mismatch falls back
    // to the tree.
    if (int(leaves_.size()) != faces) {
        leaves_.clear();
        return;
    }
    const btVector3 extent = m_localAabbMax - m_localAabbMin;
    // An extent of 100 m gives 12 cells of about 8.3 m, and 5000 m would give 625, cut to 512. A
    // mesh narrower than one cell still gets one.
    cellsX_ = std::clamp(int(extent.x() / kCell), 1, kMaxCells);
    cellsZ_ = std::clamp(int(extent.z() / kCell), 1, kMaxCells);
    cellStart_.assign(std::size_t(cellsX_) * cellsZ_ + 1, 0);
    auto eachCell = [&](const Leaf& leaf, auto visit) {
        for (int z = CellZ(leaf.lo[2]); z <= CellZ(leaf.hi[2]); ++z) {
            for (int x = CellX(leaf.lo[0]); x <= CellX(leaf.hi[0]); ++x) {
                visit(z * cellsX_ + x);
            }
        }
    };
    // Counts go one slot late so that the running sum turns them into start offsets. With leaf 0
    // in cells 0 and 1 and leaf 1 in cell 1, the counts 0, 1, 2 become the starts 0, 1, 3, and
    // cellLeaves_ becomes 0, 0, 1.
    for (const Leaf& leaf : leaves_) {
        eachCell(leaf, [&](int cell) { ++cellStart_[cell + 1]; });
    }
    for (std::size_t c = 1; c < cellStart_.size(); ++c) {
        cellStart_[c] += cellStart_[c - 1];
    }
    cellLeaves_.resize(cellStart_.back());
    std::vector<int> next(cellStart_.begin(), cellStart_.end() - 1);
    // Going through the leaves in ascending order leaves each cell's list ascending, which the
    // single-cell query relies on.
    for (int i = 0; i < int(leaves_.size()); ++i) {
        eachCell(leaves_[i], [&](int cell) { cellLeaves_[next[cell]++] = i; });
    }
    stamp_.assign(leaves_.size(), 0);
}

void GriddedMeshShape::setLocalScaling(const btVector3& scaling) {
    // A rescaled mesh builds its tree anew; the grid no longer matches it.
    leaves_.clear();
    btBvhTriangleMeshShape::setLocalScaling(scaling);
}

void GriddedMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                           const btVector3& aabbMax) const {
    if (leaves_.empty()) {
        btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
        return;
    }
    // The query's box as the tree quantises it, tested against each leaf as the tree does.
    unsigned short lo[3], hi[3];
    // The low corner is rounded down and the high corner up, so quantising never shrinks the box.
    bvh_->quantizeWithClamp(lo, aabbMin, 0);
    bvh_->quantizeWithClamp(hi, aabbMax, 1);
    auto meets = [&](int leaf) {
        return testQuantizedAabbAgainstQuantizedAabb(lo, hi, leaves_[leaf].lo, leaves_[leaf].hi);
    };
    // Cell numbers never decrease as the quantised value grows, so boxes that overlap share at
    // least one cell and no leaf is missed.
    const int x0 = CellX(lo[0]), x1 = CellX(hi[0]), z0 = CellZ(lo[2]), z1 = CellZ(hi[2]);
    if (x0 == x1 && z0 == z1) {
        // A cell lists its leaves in the tree's order.
        const int cell = z0 * cellsX_ + x0;
        for (int i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) {
            if (meets(cellLeaves_[i])) {
                Emit(callback, cellLeaves_[i]);
            }
        }
        return;
    }
    // A new query number makes all old stamps stale without clearing them. When the counter wraps
    // to 0, which is also the initial stamp, the stamps are cleared and counting restarts at 1.
    if (++query_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        query_ = 1;
    }
    // This list and the stamps are scratch kept between calls, so one shape must answer one such
    // query at a time.
    found_.clear();
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const int cell = z * cellsX_ + x;
            for (int i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) {
                const int leaf = cellLeaves_[i];
                if (stamp_[leaf] != query_) {
                    stamp_[leaf] = query_;
                    if (meets(leaf)) {
                        found_.push_back(leaf);
                    }
                }
            }
        }
    }
    // Cells were visited row by row, so leaves from different cells are out of the tree's order
    // until sorted.
    std::sort(found_.begin(), found_.end());
    for (int leaf : found_) {
        Emit(callback, leaf);
    }
}

// The triangle's corners as the tree's own walk reads them.
void GriddedMeshShape::Emit(btTriangleCallback* callback, int leaf) const {
    const int triangle = leaves_[leaf].triangle;
    const auto* index = reinterpret_cast<const unsigned int*>(indices_ + triangle * indexStride_);
    btVector3 corners[3];
    for (int j = 2; j >= 0; --j) {
        const auto* v = reinterpret_cast<const float*>(vertices_ + int(index[j]) * vertexStride_);
        corners[j] = btVector3(v[0] * scale_.getX(), v[1] * scale_.getY(), v[2] * scale_.getZ());
    }
    callback->processTriangle(corners, 0, triangle);
}

}  // namespace kerbside
