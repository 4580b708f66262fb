#pragma once

namespace kerbside {

class Light;

// A clear day: gradient sky, soft blue ambient, haze from `fogStart` to `fogEnd` metres and a
// shadow-casting sun, which it returns.
Light* BuildDaySky(float fogStart, float fogEnd);

}  // namespace kerbside
