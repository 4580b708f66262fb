#pragma once

#include <vector>

#include "level/AutoDriver.h"

namespace kerbside {

class LevelInitializer;
class MyPassengerSystem;
class Transform;

// Builds every level of the level files on the starter streets, inactive until chosen, and
// hands them to the level set-up and the passenger mission: start poses, pick-and-drop stops
// with shelters and a fuel station, the passenger figures, parking bays, route checkpoints and
// finishes.
void BuildLevelLayout(Transform* parent, LevelInitializer& setup, MyPassengerSystem& mission);

struct ParkingLevelPlan;

// The parking level the saved choices select (capped as the set-up caps it), and its bay as
// the hands-free driver parks in it. Only with parking levels in the level files.
const ParkingLevelPlan& CurrentParkingLevel();
ParkingBay BayOf(const ParkingLevelPlan& plan);

// The line a hands-free driver follows through the level the saved choices select; free drive
// goes straight on from `freeStart`, where the scene starts it.
std::vector<DrivePoint> HandsFreeRoute(const Transform& freeStart);

}  // namespace kerbside
