#pragma once

#include "content/city/CityGeometry.h"
#include "content/city/CityPlan.h"

namespace kerbside {

inline constexpr float kKerbHeight = 0.15f;
inline constexpr float kPavementWidth = 4.0f;
// Depth of a junction's crossing band, inside its stop line.
inline constexpr float kCrossingDepth = 3.0f;

// The ground of the city: roads with their markings, junction squares with stop lines and
// crossings (and nothing of the roads' own lines), raised pavements with kerbs, the car park,
// grass out to the boundary and beyond it.
CityGeometry BuildCitySurfaces(const CityPlan& plan);

}  // namespace kerbside
