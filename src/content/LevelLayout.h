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

// Gives a hands-free driver the goals of the level the saved choices select: its stops, its
// checkpoints and finish, or the way to its bay and the bay; in free drive it tours the first
// level's stops, or on the starter streets goes straight on from `freeStart`.
void PlanHandsFreeDrive(AutoDriver& driver, const Transform& freeStart);

}  // namespace kerbside
