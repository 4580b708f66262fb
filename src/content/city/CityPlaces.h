#pragma once

#include <string>
#include <vector>

#include "content/city/CityGeometry.h"
#include "content/city/CityPlan.h"

namespace kerbside {

// A named pose in the city. Level files name places ("stop:market-east", "bay:depot-3",
// "fuel:ring-road", "gate:j2-1-j3-1", "start:depot", "junction:j3-3"), never coordinates.
struct CityPlace {
    std::string name;
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 size{1.0f};  // the volume a trigger there should cover, in the place's axes
    // Road places: how far left of the place the road's centre line runs, and the road's width.
    float toCentre = 0.0f;
    float roadWidth = 0.0f;
};

struct CityPlaces {
    std::vector<CityPlace> places;
    // Trigger volumes at both mouths of the tunnel.
    std::vector<CityPlace> tunnelMouths;
    // Shelters, the fuel station, the tunnel and its hill.
    CityGeometry geometry{200.0f};

    const CityPlace* Find(const std::string& name) const;
};

// The kerb-lane pose of a road place, facing along its traffic.
CityPlace RoadPlacePose(const CityPlan& plan, const CityRoadPlace& place, const std::string& name);

CityPlaces BuildCityPlaces(const CityPlan& plan);

}  // namespace kerbside
