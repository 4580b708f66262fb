#pragma once

#include <vector>

#include "content/city/CityGeometry.h"
#include "content/city/CityScene.h"

namespace kerbside {

class SemaphorePeopleMY;
class Transform;
class TrafficPool;
class TrafficSignal;
struct CitySignalLine;

// The signalled junctions: on every approach a stop line for the bus ("Signal") and one for
// traffic ("SignalEnemy"), both closed at first, and a lamp on the kerb facing the traffic it
// stops. The semaphore junctions of the description run a phased semaphore with pedestrian
// lamps and crossings; the others a line manager. Poles and housings go into `geometry`.
// Returns the crossings by the network's line index, null on lines without one.
std::vector<SemaphorePeopleMY*> BuildCitySignals(const CityLayout& city, CityGeometry& geometry,
                                                 Transform* parent);

// One line's trigger, closed: the player's ("Signal", on the layer of the triggers the traffic
// never meets) or the traffic's ("SignalEnemy", on the layer only the pool cars' stop line
// probes meet).
TrafficSignal* BuildSignalLine(const CitySignalLine& line, const char* tag, Transform* parent);

inline constexpr int kCityTrafficCars = 40;

// The traffic network as it stands in the scene.
struct CityTrafficObjects {
    TrafficPool* pool = nullptr;
    std::vector<Transform*> nodes;  // by the network's node index
};

// The waypoint network, spawn points, spawn gates and the traffic pool with its car templates.
CityTrafficObjects BuildCityTrafficObjects(const CityLayout& city, Transform* parent);

}  // namespace kerbside
