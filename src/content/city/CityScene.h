#pragma once

#include <optional>
#include <string>

#include "content/StreetProps.h"
#include "content/city/CityPlaces.h"
#include "content/city/CityPlan.h"
#include "content/city/CityTraffic.h"

namespace kerbside {

class TrafficPool;
class Transform;

// The generated city as the gameplay scene holds it. Every named place also stands in the
// scene as an empty object of that name under "CityPlaces", so levels find their stops, bays
// and gates by name.
struct CityLayout {
    CityPlan plan;
    CityPlaces places;
    CityTrafficNetwork traffic;
    Vector3 spawnPosition{0.0f};
    Quaternion spawnRotation{1.0f, 0.0f, 0.0f, 0.0f};
    TrafficPool* pool = nullptr;  // in the scene only
    StreetPropLook look;          // the facades' lit windows, in the scene only
};

// Plans the city from `description` without building anything: the road graph, places and
// traffic network, for tests and tools.
CityLayout LayOutCity(const CityDescription& description);

// Builds the city in the scene: merged meshes per material and map cell, the ground and solid
// collision meshes, tunnel gates, signals, the traffic network and pool, and the place markers.
CityLayout BuildCity(const CityDescription& description, Transform* parent);

}  // namespace kerbside
