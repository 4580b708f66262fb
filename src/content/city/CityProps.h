#pragma once

#include "content/city/CityGeometry.h"
#include "content/city/CityPlan.h"

namespace kerbside {

// What stands on the blocks: buildings in the style of their district facing the streets,
// street lamps and trees along the pavements, the boundary wall and the hills beyond it.
CityGeometry BuildCityProps(const CityPlan& plan);

}  // namespace kerbside
