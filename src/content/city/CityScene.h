#pragma once

#include <optional>
#include <string>

#include "content/StreetProps.h"
#include "content/city/CityPlaces.h"
#include "content/city/CityPlan.h"
#include "content/city/CityTraffic.h"
#include "environment/LightBake.h"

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
    // What the lightmaps are baked from (the weather adds its sun and resolution), in the
    // scene only;
    // the city's ground and roofs already hold their lightmap placement over its area.
    LightBakeInput light;
};

// Plans the city from `description` without building anything: the road graph, places and
// traffic network, for tests and tools.
CityLayout LayOutCity(const CityDescription& description);

// Builds the city in the scene: merged meshes per material and map cell, the ground and solid
// collision meshes, tunnel gates, signals, the traffic network and pool, and the place markers.
CityLayout BuildCity(const CityDescription& description, Transform* parent);

// The render meshes, collision meshes and lamps of a laid-out city, before any object exists.
CityGeometry BuildCityGeometry(const CityLayout& city);

// The ground, solids, lamps and lanes of the built city, for baking its light.
LightBakeInput CityLightInput(const CityPlan& plan, const CityGeometry& geometry);

}  // namespace kerbside
