/*
 * Puts one texture from a list on a material, and does nothing while the list or the material is
 * missing.
 */
#include "bus/BusLivery.h"

#include "platform/render/Material.h"

namespace kerbside {

void BusLivery::Apply(int index) {
    if (textures.empty() || !bodyMaterial) {
        return;
    }
    if (index < 0 || index >= static_cast<int>(textures.size())) {
        index = 0;
    }
    applied_ = index;
    bodyMaterial->mainTexture = textures[index];
}

}  // namespace kerbside
