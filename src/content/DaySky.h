#pragma once

namespace kerbside {

// A clear day: gradient sky, soft blue ambient, haze from `fogStart` to `fogEnd` metres and a
// shadow-casting sun.
void BuildDaySky(float fogStart, float fogEnd);

}  // namespace kerbside
