#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/object/Math.h"
#include "traffic/GroundGrid.h"

namespace kerbside {

class TrafficBody;
class World;

// Where the traffic vehicles of one world stand, filed in cells on the ground, for the look-ups
// about one vehicle that would otherwise go over all of them. Get it with
// world.shared<TrafficGrid>().
//
// A filing holds for one pass over the components (a fixed step, the frame's updates), since the
// physics moves vehicles only between passes. Within a pass drivers move their own vehicles and
// tell how far (Moved): a look-up widens by all they have moved since the filing, and its caller
// tests the vehicles it is given where they stand now. A vehicle that joins, leaves or is put
// elsewhere (Jumped), or a change in the world's structure, has everything filed again.
class TrafficGrid {
public:
    // When a grid of vehicles was filed, and how far they may have moved since.
    class Filing {
    public:
        // Whether a grid filed at this mark must be filed again before a look-up now; if so the
        // mark moves to now.
        bool Renew(const World& world, const TrafficGrid& moves);
        // How far on the ground any vehicle may have moved since the filing, metres.
        float slack(const TrafficGrid& moves) const {
            return static_cast<float>(moves.moved_ - moved_);
        }

    private:
        // After this much moving a filing is cheaper than the ever wider look-ups, metres.
        static constexpr float kRefileAfter = 4.0f;

        int frame_ = -1;
        bool inFixedStep_ = false;
        double fixedTime_ = 0.0;
        std::uint64_t structure_ = 0;
        std::uint64_t jumps_ = 0;
        double moved_ = 0.0;
    };

    // Look-ups widen by this much more, metres, so a box's edge rounded off never leaves out a
    // vehicle just within reach.
    static constexpr float kRounding = 0.01f;

    // A driver moved its own vehicle `distance` metres.
    void Moved(float distance) { moved_ += distance; }
    // A vehicle joined or left the traffic or was put elsewhere.
    void Jumped() { ++jumps_; }

    // The enabled traffic bodies whose origin may lie within `reach` of `at` on the ground, or
    // with `boxes` any part of their solid box, in the order of the world's traffic list; a few
    // more may be among them.
    std::span<TrafficBody* const> Near(World& world, const Vector3& at, float reach,
                                       bool boxes = false);

private:
    void File(World& world);

    double moved_ = 0.0;
    std::uint64_t jumps_ = 0;
    Filing filing_;
    std::vector<TrafficBody*> bodies_;  // as filed, in list order
    std::vector<Vector2> at_;           // their origins on the ground
    float boxReach_ = 0.0f;  // the farthest any body's box reaches from its origin, metres
    GroundGrid grid_{32.0f};
    std::vector<int> near_;
    std::vector<TrafficBody*> found_;
};

}  // namespace kerbside
