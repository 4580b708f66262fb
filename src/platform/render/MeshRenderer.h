#pragma once

#include <memory>
#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/HierarchyCache.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace kerbside {

class MeshFilter;

// Draws the MeshFilter's mesh on the same object; material i goes with sub-mesh i.
class MeshRenderer : public Behaviour {
public:
    std::vector<std::shared_ptr<Material>> materials;
    int lightmapIndex = -1;  // into LightmapSettings::lightmaps; -1 uses real-time light only
    Vector4 lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
    bool castShadows = true;
    bool receiveShadows = true;

    // The first material (null when there is none); SetMaterial replaces the first.
    Material* material() const { return materials.empty() ? nullptr : materials[0].get(); }
    std::shared_ptr<Material> sharedMaterial() const {
        return materials.empty() ? nullptr : materials[0];
    }
    void SetMaterial(std::shared_ptr<Material> material);

    // The mesh drawn, from the MeshFilter (null when there is none).
    Mesh* mesh() const;
    // World-space bounds of the mesh.
    Bounds bounds() const;
    // The frame (Time::frameCount) in which a camera last drew it or its shadow was last cast
    // into a view; -1 until then.
    int lastSeenFrame() const { return seenFrame_; }

    void OnEnable() override;
    void OnDisable() override;

    // Enabled renderers on active objects, in the order they were enabled.
    static const std::vector<MeshRenderer*>& All();

private:
    friend struct RenderQueue;
    HierarchyCache<MeshFilter*> filter_;
    int seenFrame_ = -1;
};

// Convenience for scene builders: an object with a MeshFilter and a MeshRenderer.
class GameObject;
class Transform;
GameObject* CreateMeshObject(const std::string& name, std::shared_ptr<Mesh> mesh,
                             std::shared_ptr<Material> material, Transform* parent = nullptr);

}  // namespace kerbside
