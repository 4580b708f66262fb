#pragma once

#include <cstdint>
#include <vector>

#include "platform/object/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace kerbside {

class Camera;

// Six planes of a view volume, for culling world-space boxes.
struct Frustum {
    Vector4 planes[6];
    static Frustum FromMatrix(const Matrix4x4& viewProjection);
    bool Intersects(const Bounds& box) const;
};

// A DrawBatch's subMesh for the whole index list of its mesh.
inline constexpr int kWholeMesh = -1;

struct DrawInstance {
    Matrix4x4 model;
    Vector4 lightmapScaleOffset;
};

// Instances of one sub-mesh (or kWholeMesh) with one material: one draw call.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    int lightmapIndex = -1;
    bool receiveShadows = true;
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
    float distance = 0.0f;  // of the nearest instance, for ordering
};

// What one camera draws this frame, culled, grouped and ordered; built on the CPU without GL.
struct RenderQueue {
    std::vector<DrawInstance> instances;
    std::vector<DrawBatch> opaque;       // grouped by material and mesh
    std::vector<DrawBatch> transparent;  // one per renderer, far to near
    std::vector<DrawBatch> shadowCasters;
    int visibleRenderers = 0;
    int culledRenderers = 0;

    void Clear();
    // Fills the queue from every enabled MeshRenderer nearer than the camera's far plane;
    // `shadowVolume` (may be null) culls the shadow casters.
    void Build(const Camera& camera, float aspect, const Frustum* shadowVolume);

private:
    struct Item {
        const Mesh* mesh;
        int subMesh;
        const Material* material;
        int lightmapIndex;
        bool receiveShadows;
        bool castShadows;
        float distance;
        DrawInstance instance;
    };
    // What batches share, in drawing order: shader, material, mesh, sub-mesh, lightmap,
    // shadows.
    struct GroupKey {
        int shader;
        std::uint64_t material, mesh;
        int subMesh, lightmapIndex;
        bool receiveShadows;
        auto operator<=>(const GroupKey&) const = default;
    };
    struct Keyed {
        GroupKey key;
        std::uint32_t item;
    };
    std::vector<Item> items_;
    std::vector<Item> casterItems_;
    std::vector<Item> transparentItems_;
    std::vector<Keyed> order_;
    void Group(std::vector<Item>& items, std::vector<DrawBatch>& out);
};

}  // namespace kerbside
