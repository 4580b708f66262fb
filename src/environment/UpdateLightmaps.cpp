/*
 * Copies lightmap placement between this component's fields and the MeshRenderer on its object,
 * and does nothing when there is none.
 */
#include "environment/UpdateLightmaps.h"

#include "platform/object/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace kerbside {

void UpdateLightmaps::OnEnable() {
    ApplyData();
}

void UpdateLightmaps::ApplyData() {
    auto* renderer = gameObject()->GetComponent<MeshRenderer>();
    if (!renderer) {
        return;
    }
    renderer->lightmapIndex = Index;
    renderer->lightmapScaleOffset = ScaleOffset;
    renderer->lightmapScaleOffset = TilingOffset;
}

// Call this after changing the renderer's placement, or the next enable puts the older stored
// values back over it.
void UpdateLightmaps::GetData() {
    auto* renderer = gameObject()->GetComponent<MeshRenderer>();
    if (!renderer) {
        return;
    }
    Index = renderer->lightmapIndex;
    ScaleOffset = renderer->lightmapScaleOffset;
    TilingOffset = renderer->lightmapScaleOffset;
}

}  // namespace kerbside
