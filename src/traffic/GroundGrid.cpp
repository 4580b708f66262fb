/*
 * Sorts points into hash buckets by the square cell they lie in, so that a box query looks at a
 * few buckets instead of every point. File rebuilds the whole index as one flat array of point
 * indices, with first_ marking where each bucket begins. Near gathers the buckets a box touches
 * and returns indices in ascending order. Its result is a set of candidates: whole cells and hash
 * collisions bring in points outside the box, so exact tests are left to the caller.
 */
#include "traffic/GroundGrid.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <numeric>

namespace kerbside {
namespace {

// Cells this far from the origin and beyond share the last one: no city is that big.
constexpr float kFarthestCell = 1 << 24;

bool Real(const Vector2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

int GroundGrid::CellOf(float at) const {
    // floor keeps cells even across zero: with a cell size of 10, -3 falls in cell -1, where
    // truncation would give 0. Clamping comes before the cast because converting an out-of-range
    // float to int is undefined.
    return static_cast<int>(std::clamp(std::floor(at / cell_), -kFarthestCell, kFarthestCell));
}

int GroundGrid::Bucket(int column, int row) {
    // Unsigned arithmetic lets negative cells and large products wrap in a defined way.
    const auto c = static_cast<unsigned>(column), r = static_cast<unsigned>(row);
    return static_cast<int>((c * 73856093u ^ r * 19349663u) % kBuckets);
}

void GroundGrid::File(std::span<const Vector2> points) {
    bucketOf_.assign(points.size(), -1);
    first_.fill(0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (Real(points[i])) {
            bucketOf_[i] = Bucket(CellOf(points[i].x), CellOf(points[i].y));
            // Counts go one slot up, so the running sum turns them into start offsets: counts 2,
            // 0, 3 become 0, 2, 2, 5. Non-finite points keep -1 and are not filed.
            ++first_[bucketOf_[i] + 1];
        }
    }
    std::partial_sum(first_.begin(), first_.end(), first_.begin());
    items_.resize(static_cast<std::size_t>(first_.back()));
    std::array<int, kBuckets> next;
    std::copy(first_.begin(), first_.end() - 1, next.begin());
    // Going through the points in index order leaves each bucket sorted, which Near relies on.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (bucketOf_[i] >= 0) {
            items_[next[bucketOf_[i]]++] = static_cast<int>(i);
        }
    }
}

void GroundGrid::Near(const Vector2& lo, const Vector2& hi, std::vector<int>& out) const {
    out.clear();
    if (!Real(lo) || !Real(hi)) {
        return;
    }
    const int c0 = CellOf(lo.x), c1 = CellOf(hi.x), r0 = CellOf(lo.y), r1 = CellOf(hi.y);
    // A box over more cells than there are buckets meets every bucket.
    if (static_cast<long long>(c1 - c0 + 1) * (r1 - r0 + 1) >= kBuckets) {
        out = items_;
        std::sort(out.begin(), out.end());
        return;
    }
    std::bitset<kBuckets> seen;
    int filled = 0;  // buckets that gave points: each one's are in order already
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const int b = Bucket(c, r);
            // Different cells may share a bucket; without the seen test its points would be
            // returned twice.
            if (!seen.test(b) && first_[b] != first_[b + 1]) {
                seen.set(b);
                out.insert(out.end(), items_.begin() + first_[b], items_.begin() + first_[b + 1]);
                ++filled;
            }
        }
    }
    if (filled > 1) {
        std::sort(out.begin(), out.end());
    }
}

}  // namespace kerbside
