#pragma once

#include <memory>
#include <vector>

#include "environment/LightBake.h"

namespace kerbside {

// The lightmaps of some looks and the two weather covers, made from one bake of the streets.
// The textures are shared between scene loads: read them, never write to them.
struct BakedLightmaps {
    int width = 0;
    int height = 0;
    std::vector<std::shared_ptr<Texture>> lightmaps;  // one per look, in order
    std::shared_ptr<Texture> wet;                     // with covers only
    std::shared_ptr<Texture> snow;
};

// Every gameplay load of the same streets under the same sun, resolution and looks bakes the
// same texels, so the set made last is kept for the process and handed out again while all
// of that is equal; anything else bakes afresh and drops the kept set.
BakedLightmaps BakeLightmaps(const LightBakeInput& input, const std::vector<LightmapLook>& looks,
                             bool covers);

}  // namespace kerbside
