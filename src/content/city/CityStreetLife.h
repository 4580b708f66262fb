#pragma once

#include <vector>

#include "content/city/CityScene.h"

namespace kerbside {

class Transform;

// A vehicle that stands on a lane from the start: at node `at`, facing and heading for `next`.
struct CityLanePlacement {
    int at = 0;
    int next = 0;
};

// What lives in the streets besides the pooled traffic.
struct CityStreetLifePlan {
    std::vector<int> stopNodes;                 // where bikes halt: every lane's end at a junction
    std::vector<CityLanePlacement> overtakers;  // kerb lanes of the four-lane roads
    std::vector<CityLanePlacement> bikes;       // two-lane roads
};

inline constexpr int kCityOvertakers = 6;
inline constexpr int kCityBikes = 8;

// Picks the stop nodes and spreads the scene cars and bikes over the city, clear of the
// pool's spawn points and of each other.
CityStreetLifePlan PlanCityStreetLife(const CityPlan& plan, const CityTrafficNetwork& net);

// Marks the stop nodes and puts the overtaking cars and bikes in the scene; `nodes` are the
// network's node objects by index.
void BuildCityStreetLife(const CityLayout& city, const std::vector<Transform*>& nodes,
                         Transform* parent);

}  // namespace kerbside
