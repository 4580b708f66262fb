#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/object/Math.h"

namespace kerbside {

// Points on the ground (x, z) filed by their index in square cells, so a look-up over a box
// meets only the points filed about it. Cells share the buckets of a fixed table, so the grid
// needs no bounds and filing costs the same wherever the points lie; a look-up may name a few
// points from cells that share a bucket, which its caller tests as it tests every point.
class GroundGrid {
public:
    explicit GroundGrid(float cell) : cell_(cell) {}

    // Files points[i] as i, in place of what was filed before. A point at no real place is not
    // filed: no distance to it is ever within reach.
    void File(std::span<const Vector2> points);
    // The indices of the points filed in the cells that the box from `lo` to `hi` covers, and
    // perhaps a few more, ascending and each once, into `out`. A box at no real place covers
    // no cell.
    void Near(const Vector2& lo, const Vector2& hi, std::vector<int>& out) const;

private:
    static constexpr int kBuckets = 256;

    int CellOf(float at) const;
    static int Bucket(int column, int row);

    float cell_;
    std::array<int, kBuckets + 1> first_{};
    std::vector<int> items_;     // bucket by bucket, each ascending
    std::vector<int> bucketOf_;  // of each point given, or -1
};

}  // namespace kerbside
