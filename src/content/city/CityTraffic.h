#pragma once

#include <string>
#include <vector>

#include "content/city/CityPlan.h"

namespace kerbside {

struct CityTrafficNode {
    Vector3 position{0.0f};
    std::vector<int> next;
};

// Where a car may be put on the road: on a lane, facing its traffic, heading for firstNode.
struct CitySpawn {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int firstNode = 0;
    int segment = 0;
};

// A spawn gate across a road, forward from its `from` junction to its `to` junction.
struct CityGate {
    std::string name;
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 size{1.0f};
    std::vector<int> forwardPoints;   // spawns beyond `to`, for a bus heading that way
    std::vector<int> backwardPoints;  // spawns beyond `from`
};

// A stop line's trigger on one approach of a signalled junction: from the painted stop line
// back along the incoming lanes, so a car that meets it at its top speed stops with its nose
// at the line. Its up axis points along the road away from the junction, toward the traffic
// it stops.
struct CitySignalLine {
    int junction = 0;
    int segment = 0;
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 size{1.0f};          // across the incoming lanes, along the road, up
    Vector3 lampPosition{0.0f};  // foot of the lamp post on the kerb, by the crossing
    // The bus's line over the same lanes reaches from just outside the square: the hands-free
    // driver stops at its junction edge and looks from there for traffic in the junction.
    Vector3 busPosition{0.0f};
    Vector3 busSize{1.0f};
};

struct CityTrafficNetwork {
    // The lanes' first, then those across the junctions, then the ring road's, then the cycle
    // track's.
    std::vector<CityTrafficNode> nodes;
    int laneNodes = 0;
    // The ring road's kerb lane each way round, forward first: its nodes in driving order. No
    // street leads onto it.
    std::vector<std::vector<int>> ringLoops;
    // The cycle track's, the same way: no street and not the ring leads onto it.
    std::vector<std::vector<int>> trackLoops;
    std::vector<CitySpawn> spawns;
    std::vector<CityGate> gates;
    std::vector<CitySignalLine> lines;  // grouped by junction, in junction order
    // Lines that are always open, grouped by junction: each junction's square, whichever way a
    // car faces, and on each approach the way from its stop line into the square. A car already
    // past the stop line when it closes, or one that slides over it, clears the junction
    // instead of keeping the red it last saw.
    std::vector<CitySignalLine> openLines;
};

inline constexpr float kLaneNodeSpacing = 10.0f;
inline constexpr float kTurnNodeSpacing = 4.0f;
inline constexpr float kSignalLineDepth = 5.8f;
inline constexpr float kBusLineDepth = 10.0f;

// Nodes along every lane (traffic on the right), turn links across every junction, the ring
// road's and the cycle track's loops, spawn points on every lane, a gate on every road and the
// signal lines of signalled junctions.
CityTrafficNetwork BuildCityTraffic(const CityPlan& plan);

}  // namespace kerbside
