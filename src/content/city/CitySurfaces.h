#pragma once

#include "content/city/CityGeometry.h"
#include "content/city/CityPlan.h"

namespace kerbside {

inline constexpr float kKerbHeight = 0.15f;
inline constexpr float kPavementWidth = 4.0f;
// Along a pavement, in from its kerb: posts (street and signal lamps) stand on the first line,
// pedestrians keep to the second, and nothing else stands within a stride of it.
inline constexpr float kPostLine = 0.6f;
inline constexpr float kWalkLine = 1.4f;

// The ground of the city: roads with their markings (at a signalled junction, on each
// approach, a crossing and a stop line, and none of the road's own lines over them), plain
// junction squares, raised pavements with kerbs, the car park, grass out to the boundary and
// beyond it, and the ring road and the cycle track with its rest patches on the grass inside
// the wall.
CityGeometry BuildCitySurfaces(const CityPlan& plan);

}  // namespace kerbside
