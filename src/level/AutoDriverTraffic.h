#pragma once

#include <vector>

#include "platform/object/HierarchyCache.h"
#include "platform/object/Math.h"

namespace kerbside {

class BoxCollider;
class GameObject;

// The traffic vehicles the hands-free driver watches: every object tagged "TrafficVehicle"
// with a solid box on it. The list is gathered again only when the world's structure changes,
// so a look round the bus is a pass over a few dozen boxes, not a query of the whole physics
// world with its city mesh.
class AutoDriverTraffic {
public:
    struct Vehicle {
        GameObject* object = nullptr;
        const BoxCollider* box = nullptr;
        float reach = 0.0f;         // from the object's origin to the box's far corner
        bool heedsSignals = false;  // a pool car; overtaking cars and bikes heed none
    };

    // Takes the vehicles that are active with their box switched on as they stand now; the
    // looks below go over those, so call it once per step before them.
    void Refresh(World& world);

    // The vehicles whose box meets the sphere; valid until the next call.
    const std::vector<const Vehicle*>& Near(const Vector3& centre, float radius);

    // Whether the ray from `origin` along the unit `direction` enters a vehicle's box within
    // `reach` metres.
    bool RayMeets(const Vector3& origin, const Vector3& direction, float reach) const;

private:
    static std::vector<Vehicle> Gather(const World& world);
    static bool Meets(const Vehicle& v, const Vector3& centre, float radius);

    HierarchyCache<std::vector<Vehicle>> vehicles_;
    std::vector<const Vehicle*> active_;
    std::vector<const Vehicle*> near_;
};

}  // namespace kerbside
