#pragma once

#include <vector>

#include "platform/object/Prefab.h"

namespace kerbside {

// The traffic car templates: saloon, hatchback, taxi, van and pick-up. Each is one merged body
// mesh in vertex colours (so all cars of a kind draw together), four wheels, three front
// sensors, a safety trigger that starts asleep, and its driver's settings.
const std::vector<Prefab>& TrafficCarPrefabs();

// The same five cars driven by the overtaking driver, for cars that stand in the city from the
// start: one front sensor, brake lights that start dark.
const std::vector<Prefab>& OvertakingCarPrefabs();

}  // namespace kerbside
