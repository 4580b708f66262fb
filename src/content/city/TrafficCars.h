#pragma once

#include <vector>

#include "platform/object/Prefab.h"

namespace kerbside {

// The layer of the traffic's stop lines and of the probe at each pool car's front bumper, the
// only collider that meets them: a car stops for a red line when its nose reaches the line,
// and one whose nose is past it when it closes goes on, though its tail still lies across it.
inline constexpr int kSignalLayer = 16;
// Makes `kSignalLayer` meet only itself.
void KeepSignalLayerApart();

// The traffic car templates: saloon, hatchback, taxi, van and pick-up. Each is one merged body
// mesh in vertex colours (so all cars of a kind draw together), four wheels, three front
// sensors, the stop line probe, a safety trigger that starts asleep, and its driver's
// settings.
const std::vector<Prefab>& TrafficCarPrefabs();

// The same five cars driven by the overtaking driver, for cars that stand in the city from the
// start: one front sensor, brake lights that start dark.
const std::vector<Prefab>& OvertakingCarPrefabs();

}  // namespace kerbside
