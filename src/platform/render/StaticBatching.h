#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/object/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace kerbside {

class GameObject;
class Transform;

// Merges the meshes of the renderers below `root` that never move (buildings, kerbs, street
// furniture) into one mesh per material and map cell, so a street of different shapes costs a
// handful of draw calls. The originals are switched off; the merged renderers are children of
// `root` named "Combined". Returns how many renderers were merged.
int CombineStaticMeshes(GameObject* root, float cellSize = 64.0f);

// One piece of a merged mesh: a sub-mesh of `mesh`, moved by `transform`, drawn with
// `material`.
struct MeshPart {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    std::shared_ptr<Material> material;
    Matrix4x4 transform{1.0f};
    Vector3 tint{1.0f};        // multiplies the vertex colours
    float smoothness = -1.0f;  // when set, the vertices' alpha (see smoothnessFromVertexAlpha)
};

// One mesh holding `parts`, a sub-mesh per material in the order the materials first come;
// `materials` receives that list. A renderer of it is culled once and casts its shadow in one
// draw.
std::shared_ptr<Mesh> JoinMeshParts(const std::vector<MeshPart>& parts,
                                    std::vector<std::shared_ptr<Material>>& materials);

// Merges the renderers below each group that move only with it (a bus body, a wheel, a door
// leaf) into renderers on a child "Merged": one for opaque parts and one for see-through
// parts, further split by their shadow switches and layer. Plain opaque materials (no
// texture, no glow) become one, their colours and smoothness carried in the vertices, so
// they cost one draw. The originals are switched off
// and stay as the named parts they were. Parts below an object with behaviours of its own
// (wipers, blinkers) are left alone, since those move or switch them. Groups that come out
// alike share their meshes, so copies (the four wheels of a bus) draw as instances. Returns
// how many renderers were merged.
int MergeRigidParts(const std::vector<GameObject*>& groups);

}  // namespace kerbside
