#pragma once

namespace kerbside {

class GameObject;

// Merges the meshes of the renderers below `root` that never move (buildings, kerbs, street
// furniture) into one mesh per material and map cell, so a street of different shapes costs a
// handful of draw calls. The originals are switched off; the merged renderers are children of
// `root` named "Combined". Returns how many renderers were merged.
int CombineStaticMeshes(GameObject* root, float cellSize = 64.0f);

}  // namespace kerbside
