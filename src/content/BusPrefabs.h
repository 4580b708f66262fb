#pragma once

#include <vector>

#include "content/BusData.h"
#include "platform/object/Prefab.h"

namespace kerbside {

// The player's buses, one template per entry of the bus list, in the same order. Each copy
// is a complete bus: body and paint, four simulated wheels and their meshes, doors with their
// animation states, lamps, station and hood cameras, passenger paths, colliders and tags.
std::vector<Prefab> MakeBusPrefabs(const std::vector<BusDesign>& buses);
// Which controller drives a copy: the level's, or the test drive's own buttons.
enum class BusDriver { Level, TestDrive };
// The template of bus `index` of the bus list.
Prefab MakeBusPrefab(const BusDesign& design, int index, BusDriver driver = BusDriver::Level);

}  // namespace kerbside
