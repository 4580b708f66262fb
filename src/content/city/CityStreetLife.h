#pragma once

#include <vector>

#include "content/city/CityScene.h"

namespace kerbside {

class SemaphorePeopleMY;
class Transform;

// A vehicle that stands on a lane from the start: at node `at`, facing and heading for `next`.
struct CityLanePlacement {
    int at = 0;
    int next = 0;
};

// A point of a pedestrian's loop. `crossing` is the signal line (by the network's index)
// whose crossing the leg from here to the next point crosses, or -1.
struct CityWalkPoint {
    Vector3 position{0.0f};
    int crossing = -1;
};

// A pedestrian: the loop it walks and the point it starts at.
struct CityWalker {
    std::vector<CityWalkPoint> route;
    int start = 0;
};

// What lives in the streets besides the pooled traffic.
struct CityStreetLifePlan {
    std::vector<int> stopNodes;                 // where bikes halt: by the track's rest points
    std::vector<CityLanePlacement> overtakers;  // the ring road, both ways round
    std::vector<CityLanePlacement> bikes;       // the cycle track, both ways round
    // Round each semaphore junction over its crossings, both ways; round blocks near the middle.
    std::vector<CityWalker> walkers;
};

inline constexpr int kCityOvertakers = 6;
inline constexpr int kCityBikes = 8;
inline constexpr int kWalkersPerCrossing = 10;
inline constexpr int kBlockStrollers = 12;

// Picks the stop nodes, spreads the scene cars over the ring road and the bikes over the cycle
// track, apart from each other, and lays out the pedestrians' walks.
CityStreetLifePlan PlanCityStreetLife(const CityPlan& plan, const CityTrafficNetwork& net);

// Marks the stop nodes and puts the overtaking cars, bikes and pedestrians in the scene;
// `nodes` are the network's node objects by index, `crossings` the crossings by line index.
void BuildCityStreetLife(const CityLayout& city, const std::vector<Transform*>& nodes,
                         const std::vector<SemaphorePeopleMY*>& crossings, Transform* parent);

}  // namespace kerbside
