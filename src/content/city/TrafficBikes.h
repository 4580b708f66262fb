#pragma once

#include <vector>

#include "platform/object/Prefab.h"

namespace kerbside {

// The bikes that ride the city from the start: two bicycles and two delivery scooters, each a
// rider and frame in one merged mesh, two wheels that turn with their simulated wheels, three
// front sensors, brake lights that start dark and the bike rider's driver. Their first node
// comes from the spawn point the scene gives them.
const std::vector<Prefab>& BikePrefabs();

}  // namespace kerbside
