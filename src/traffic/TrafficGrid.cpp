/*
 * Near answers from a filing of the traffic bodies that is made again only when Filing::Renew
 * finds it out of date. In between, the search square grows by the distance drivers have reported,
 * so a vehicle that moved after the filing is still found. The span returned views found_, which
 * the next Near overwrites.
 */
#include "traffic/TrafficGrid.h"

#include <algorithm>

#include "platform/object/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/time/Time.h"
#include "traffic/TrafficLod.h"

namespace kerbside {

bool TrafficGrid::Filing::Renew(const World& world, const TrafficGrid& moves) {
    const TimeState& time = Time::State();
    if (frame_ == time.frameCount && inFixedStep_ == time.inFixedStep &&
        fixedTime_ == time.fixedTime && structure_ == world.structureVersion() &&
        jumps_ == moves.jumps_ && slack(moves) <= kRefileAfter) {
        return false;
    }
    frame_ = time.frameCount;
    inFixedStep_ = time.inFixedStep;
    fixedTime_ = time.fixedTime;
    structure_ = world.structureVersion();
    jumps_ = moves.jumps_;
    // Taking over the total moved so far sets the slack back to zero.
    moved_ = moves.moved_;
    return true;
}

void TrafficGrid::File(World& world) {
    const auto& items = world.registry<TrafficBody>().items();
    bodies_.assign(items.begin(), items.end());
    at_.clear();
    boxReach_ = 0.0f;
    for (const TrafficBody* body : bodies_) {
        const Vector3 origin = body->transform()->position();
        at_.emplace_back(origin.x, origin.z);
        if (const BoxCollider* box = body->box) {
            // The box's own object may sit apart from the body's, rigidly.
            boxReach_ = std::max(boxReach_, Vec3::Distance(box->transform()->position(), origin) +
                                                glm::length(box->center()) +
                                                glm::length(box->size()) * 0.5f);
        }
    }
    grid_.File(at_);
}

std::span<TrafficBody* const> TrafficGrid::Near(World& world, const Vector3& at, float reach,
                                                bool boxes) {
    if (filing_.Renew(world, *this)) {
        File(world);
    }
    // With a reach of 10 m and 1.5 m moved since the filing, the square reaches 11.51 m each way.
    // The slack must be read after Renew, which may just have cleared it.
    const float r = reach + filing_.slack(*this) + (boxes ? boxReach_ : 0.0f) + kRounding;
    grid_.Near({at.x - r, at.z - r}, {at.x + r, at.z + r}, near_);
    found_.clear();
    for (int i : near_) {
        found_.push_back(bodies_[static_cast<std::size_t>(i)]);
    }
    return found_;
}

}  // namespace kerbside
