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
        float reach = 0.0f;  // from the object's origin to the box's far corner
    };

    // The active vehicles whose box meets the sphere; valid until the next call.
    const std::vector<const Vehicle*>& Near(World& world, const Vector3& centre, float radius);

    // Whether the ray from `origin` along the unit `direction` enters an active vehicle's box
    // within `reach` metres.
    bool RayMeets(World& world, const Vector3& origin, const Vector3& direction, float reach);

private:
    static std::vector<Vehicle> Gather(const World& world);
    static bool Usable(const Vehicle& v);
    static bool Meets(const Vehicle& v, const Vector3& centre, float radius);

    const std::vector<Vehicle>& Vehicles(World& world);

    HierarchyCache<std::vector<Vehicle>> vehicles_;
    std::vector<const Vehicle*> near_;
};

}  // namespace kerbside
