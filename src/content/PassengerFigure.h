#pragma once

#include "platform/object/Prefab.h"

namespace kerbside {

// A low-poly passenger: body, head, arms and legs on a hip joint, an animator with the
// "Walk", "Idle" and "Sitting (1)" states, a path mover and the walker. `variant` picks the
// clothes; alighting figures start moving by themselves, backwards along their path.
Prefab MakePassengerFigure(int variant, bool alighting);

// The same figure walking the city's pavements on its own (its route is set by the scene).
Prefab MakePedestrianFigure(int variant);

}  // namespace kerbside
