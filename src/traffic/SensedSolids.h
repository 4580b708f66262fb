#pragma once

#include <span>
#include <vector>

#include "platform/object/HierarchyCache.h"
#include "platform/object/Math.h"
#include "traffic/GroundGrid.h"
#include "traffic/TrafficGrid.h"

namespace kerbside {

class BoxCollider;
class Collider;
class GameObject;
class Transform;

// The solid colliders of vehicles, which a driver's sensor ray acts on when it meets one first:
// those on or under an object tagged "TrafficVehicle", "PlayerFollow" or "Player". A ray that
// passes clear of all of them meets at most scenery, so a driver that treats scenery as a clear
// road need not ask the physics. Gathered again only when the world's structure changes.
class SensedSolids {
public:
    // Whether a collider of a vehicle other than `self` may lie on a ray of `length` from any of
    // `sensors` along its forward axis.
    bool MayMeet(const GameObject& self, std::span<Transform* const> sensors, float length) const;

private:
    struct Ray {
        Vector3 origin, direction;
    };
    struct Solid {
        const Collider* collider = nullptr;
        const BoxCollider* box = nullptr;  // the same when it is a box
        float reach = 0.0f;                // from its object's origin round all of its shape
    };
    // A tagged object and its solids, solids_[first, first + count).
    struct Vehicle {
        const GameObject* object = nullptr;
        float reach = 0.0f;  // from its origin round all of its solids
        std::size_t first = 0, count = 0;
    };
    struct Lists {
        std::vector<Vehicle> vehicles;
        std::vector<Solid> solids;
        // Of the vehicles, the traffic (filed on the ground) and the rest (the bus and its parts,
        // which the level may put anywhere): tested at every look-up.
        std::vector<std::size_t> traffic, others;
        float trafficReach = 0.0f;  // the farthest of the traffic's
    };
    static Lists Gather(const World& world);
    // Whether any of `rays`, `length` long, may meet one of `v`'s solids, which may stand up to
    // `moved` from where the physics sees them.
    static bool MayMeetVehicle(const Lists& lists, const Vehicle& v, std::span<const Ray> rays,
                               float length, float moved);

    HierarchyCache<Lists> lists_;
    mutable TrafficGrid::Filing filing_;
    mutable GroundGrid grid_{32.0f};
    mutable std::vector<Vector2> at_;
    mutable std::vector<int> near_;
};

}  // namespace kerbside
