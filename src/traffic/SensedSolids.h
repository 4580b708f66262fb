#pragma once

#include <span>
#include <vector>

#include "platform/object/HierarchyCache.h"
#include "platform/object/Math.h"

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
    };
    static Lists Gather(const World& world);

    HierarchyCache<Lists> lists_;
};

}  // namespace kerbside
