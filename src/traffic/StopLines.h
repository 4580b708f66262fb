#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/object/BoxOverlap.h"
#include "platform/object/HierarchyCache.h"
#include "platform/object/Math.h"
#include "platform/object/Object.h"

namespace kerbside {

class BoxCollider;
class Collider;
class Transform;
class World;

// The stop lines for traffic ("SignalEnemy" triggers) of one world, filed by where they lie on
// the ground, so a far car out of the physics world finds the lines its colliders touch as the
// physics would. Lines stand still; they are gathered again when the world's structure changes.
// Get it with world.shared<StopLines>().
class StopLines {
public:
    static constexpr int kMost = 4;
    struct Touch {
        Collider* line = nullptr;
        const BoxCollider* by = nullptr;
    };
    using Touches = std::array<Touch, kMost>;

    // The lines that `box` overlaps and may meet by its layer, in the order the lines were made,
    // at most kMost; returns how many.
    int Touching(const BoxCollider& box, Touches& out, int count = 0) const;

private:
    struct Line {
        BoxCollider* box = nullptr;
        OrientedBox shape;
        Vector3 reach{0.0f};  // half the size of the box lined up with the world's axes round it
        int layer = 0;
    };
    struct Index {
        std::vector<Line> lines;
        std::uint32_t layers = 0;  // a bit for each layer a line is on
        // Cells of kCell metres from (x0, z0), columns by rows; each cell's lines are
        // lineOf[first[c], first[c + 1]).
        float x0 = 0.0f, z0 = 0.0f;
        int columns = 0, rows = 0;
        std::vector<int> first, lineOf;
    };
    static Index Gather(const World& world);

    HierarchyCache<Index> index_;
};

// What a far car's stay on the lines it touches would be in the physics world: a touch reported
// on each step after the first of it, as a trigger's stay is.
class StopLineVisits {
public:
    // The touches of this step that the last step had too; `now` becomes the last step's.
    int Staying(const StopLines::Touches& now, int count, StopLines::Touches& out);
    void Forget() { count_ = 0; }

private:
    std::array<std::pair<ObjectId, ObjectId>, StopLines::kMost> last_{};
    int count_ = 0;
};

// The lines one vehicle's boxes touch, looked up again only once the vehicle has moved: lines
// stand still, and a far car stands still between the frames its driver runs.
class TouchedLines {
public:
    // The lines `boxes` of `vehicle` touch, as StopLines::Touching gives them, at most kMost.
    int Find(const StopLines& lines, const Transform& vehicle,
             std::span<const BoxCollider* const> boxes, StopLines::Touches& out);
    void Forget() { count_ = -1; }

private:
    Vector3 at_{0.0f};
    Quaternion facing_{1.0f, 0.0f, 0.0f, 0.0f};
    StopLines::Touches touches_{};
    int count_ = -1;  // none looked up since the last Forget
};

}  // namespace kerbside
