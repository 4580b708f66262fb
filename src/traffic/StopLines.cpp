/*
 * Finds which stop lines, trigger boxes on objects tagged "SignalEnemy", a vehicle's boxes
 * overlap, and which of those touches last from one call to the next. Gather files the lines in a
 * flat grid over x and z, and Touching looks only in the cells under a box, sorting out candidates
 * by layer and bounds before the exact overlap test. TouchedLines runs this for all of a vehicle's
 * boxes and keeps the result while the vehicle's pose is unchanged. StopLineVisits compares a set
 * of touches with the one from its previous call.
 */
#include "traffic/StopLines.h"

#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

namespace kerbside {
namespace {

// Metres a side: a car's probe lies in one cell or at a corner of four.
constexpr float kCell = 16.0f;
constexpr float kBoundsPadding = 0.01f;

OrientedBox WorldBox(const BoxCollider& box) {
    const Transform* t = box.transform();
    // The offset is scaled in the box's own axes before it is turned. A mirrored object has a
    // negative scale, so the size is made positive: 4 at a scale of -0.5 gives a half size of 1.
    const Vector3 scale = t->lossyScale();
    return {t->position() + t->rotation() * (box.center() * scale), t->rotation(),
            glm::abs(box.size() * scale) * 0.5f};
}

// Half the size of the box, lined up with the world's axes, round a turned box.
Vector3 Reach(const OrientedBox& b) {
    // Each column is one of the box's axes in world space, and the absolute parts add up to the
    // farthest corner. Half sizes (2, 1, 0.5) turned a quarter round y give (0.5, 1, 2).
    const glm::mat3 r = glm::mat3_cast(b.rotation);
    Vector3 out(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        out += glm::abs(r[axis]) * b.half[axis];
    }
    return out;
}

// The grid cells, clamped to the grid, that a box's reach covers.
struct CellSpan {
    int c0, c1, r0, r1;
};

CellSpan Cells(const Vector3& centre, const Vector3& reach, float x0, float z0, int columns,
               int rows) {
    // Rounds down rather than towards zero, so a box wholly left of the grid, ending at -5 m, gets
    // a last column of -1 against a first of 0, and loops over the span do nothing.
    const auto cell = [](float at) { return static_cast<int>(std::floor(at / kCell)); };
    return {std::max(cell(centre.x - reach.x - x0), 0),
            std::min(cell(centre.x + reach.x - x0), columns - 1),
            std::max(cell(centre.z - reach.z - z0), 0),
            std::min(cell(centre.z + reach.z - z0), rows - 1)};
}

}  // namespace

StopLines::Index StopLines::Gather(const World& world) {
    Index out;
    for (GameObject* o : world.FindAllWithTag("SignalEnemy")) {
        for (BoxCollider* box : o->GetComponents<BoxCollider>()) {
            if (box->isTrigger()) {
                const OrientedBox shape = WorldBox(*box);
                out.lines.push_back({box, shape, Reach(shape), o->layer()});
                // One bit for each layer that holds a line lets Touching give up early when the
                // box's layer collides with none of them.
                out.layers |= 1u << o->layer();
            }
        }
    }
    // Without lines the limits below would stay infinite and could not be turned into a grid size.
    if (out.lines.empty()) {
        return out;
    }
    Vector2 lo(INFINITY), hi(-INFINITY);
    for (const Line& l : out.lines) {
        lo = glm::min(lo, Vector2(l.shape.centre.x - l.reach.x, l.shape.centre.z - l.reach.z));
        hi = glm::max(hi, Vector2(l.shape.centre.x + l.reach.x, l.shape.centre.z + l.reach.z));
    }
    out.x0 = lo.x;
    out.z0 = lo.y;
    // The extra column takes in the far edge: a width of 32 m gives 3 columns, because a point at
    // exactly 32 falls in column 2.
    out.columns = static_cast<int>((hi.x - lo.x) / kCell) + 1;
    out.rows = static_cast<int>((hi.y - lo.y) / kCell) + 1;
    const std::size_t cells = static_cast<std::size_t>(out.columns) * out.rows;
    // Filed by cell, then laid out flat: each cell's lines lie together.
    std::vector<std::vector<int>> byCell(cells);
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        const Line& l = out.lines[i];
        const CellSpan span = Cells(l.shape.centre, l.reach, out.x0, out.z0, out.columns, out.rows);
        for (int r = span.r0; r <= span.r1; ++r) {
            for (int c = span.c0; c <= span.c1; ++c) {
                byCell[static_cast<std::size_t>(r) * out.columns + c].push_back(int(i));
            }
        }
    }
    out.first.reserve(cells + 1);
    for (const std::vector<int>& cell : byCell) {
        // Each entry is where the cell's lines begin. Cells holding 2, 0 and 1 lines give 0, 2, 2
        // and, with the closing entry, 3.
        out.first.push_back(int(out.lineOf.size()));
        out.lineOf.insert(out.lineOf.end(), cell.begin(), cell.end());
    }
    // The closing entry gives the last cell an end, as a cell's lines run up to the next cell's
    // start.
    out.first.push_back(int(out.lineOf.size()));
    return out;
}

// Adds to `out` from position `count` on and returns the new total, so calls for several boxes can
// be chained. Entries already there are kept, and the total is held to kMost.
int StopLines::Touching(const BoxCollider& box, Touches& out, int count) const {
    const World& world = box.gameObject()->world();
    const Index& index = index_.Get(world, [&world] { return Gather(world); });
    const int layer = box.gameObject()->layer();
    bool meets = false;
    for (int l = 0; l < Physics::kLayerCount && !meets; ++l) {
        meets = (index.layers >> l & 1u) && !Physics::GetIgnoreLayerCollision(layer, l);
    }
    if (!meets) {
        return count;
    }
    const OrientedBox shape = WorldBox(box);
    // Boxes whose axis-aligned bounds lie apart do not overlap; the padding leaves the overlap
    // test, with its own slack, the cases that only just touch.
    const Vector3 extent = Reach(shape);
    const Vector3 reach = extent + Vector3(kBoundsPadding);
    const CellSpan span =
        Cells(shape.centre, extent, index.x0, index.z0, index.columns, index.rows);
    // Lines over two cells are met twice; the lowest index first keeps them in their order.
    std::array<int, kMost> found{};
    int n = 0;
    for (int r = span.r0; r <= span.r1; ++r) {
        for (int c = span.c0; c <= span.c1; ++c) {
            const std::size_t cell = static_cast<std::size_t>(r) * index.columns + c;
            for (int k = index.first[cell]; k < index.first[cell + 1]; ++k) {
                const int i = index.lineOf[k];
                const Line& l = index.lines[i];
                // A gap on any single axis is enough to prove the boxes apart.
                if (glm::any(glm::greaterThan(glm::abs(l.shape.centre - shape.centre),
                                              l.reach + reach))) {
                    continue;
                }
                // The limit comes first because it guards the write to `found`, and the overlap
                // test last because it is the most work. The search turns down a line already
                // found through another cell.
                if (n < kMost &&
                    std::find(found.begin(), found.begin() + n, i) == found.begin() + n &&
                    l.box->enabled() && l.box->gameObject()->activeInHierarchy() &&
                    !Physics::GetIgnoreLayerCollision(layer, l.layer) &&
                    BoxesOverlap(shape, l.shape)) {
                    found[n++] = i;
                }
            }
        }
    }
    std::sort(found.begin(), found.begin() + n);
    for (int k = 0; k < n && count < kMost; ++k) {
        out[count++] = {index.lines[found[k]].box, &box};
    }
    return count;
}

int TouchedLines::Find(const StopLines& lines, const Transform& vehicle,
                       std::span<const BoxCollider* const> boxes, StopLines::Touches& out) {
    const Vector3 at = vehicle.position();
    const Quaternion facing = vehicle.rotation();
    // A negative count_ forces a search whatever the pose. Otherwise a vehicle standing exactly
    // still gets the stored touches back without asking the grid.
    if (count_ < 0 || at != at_ || facing != facing_) {
        count_ = 0;
        for (const BoxCollider* box : boxes) {
            if (box && box->enabled() && box->gameObject()->activeInHierarchy()) {
                // Each box continues from the count the one before it reached, so all share one
                // list.
                count_ = lines.Touching(*box, touches_, count_);
            }
        }
        at_ = at;
        facing_ = facing;
    }
    out = touches_;
    return count_;
}

// Reports the pairs of line and box that were also present in the previous call, so a touch shows
// from its second call in a row. Calls with A, then A and B, then B give nothing, then A, then B.
// It changes the stored state, so an extra call in between would make a new touch look like a
// lasting one.
int StopLineVisits::Staying(const StopLines::Touches& now, int count, StopLines::Touches& out) {
    int staying = 0;
    // Built apart from last_, which is still being searched while the loop runs.
    decltype(last_) next{};
    for (int i = 0; i < count; ++i) {
        const std::pair<ObjectId, ObjectId> key{now[i].line->GetInstanceID(),
                                                now[i].by->GetInstanceID()};
        if (std::find(last_.begin(), last_.begin() + count_, key) != last_.begin() + count_) {
            out[staying++] = now[i];
        }
        next[i] = key;
    }
    // Replaced even when count is 0, so a line that was left and is touched again starts as new.
    last_ = next;
    count_ = count;
    return staying;
}

}  // namespace kerbside
