/*
 * Ties a mesh and its materials to an object and lists the renderer in its world while enabled.
 * The mesh comes from the MeshFilter on the same object, and the world bounds used for culling are
 * worked out from it on request.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/render/MeshFilter.h"

#include "platform/object/World.h"

namespace kerbside {
void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
    // Only the first slot changes; materials for further sub-meshes stay.
    if (materials.empty()) {
        materials.push_back(std::move(material));
    } else {
        materials[0] = std::move(material);
    }
}

Mesh* MeshRenderer::mesh() const {
    // The lambda searches for the component only when the cache has to be filled.
    MeshFilter* filter =
        filter_.Get(gameObject()->world(), [this] { return GetComponent<MeshFilter>(); });
    return filter ? filter->mesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    Mesh* m = mesh();
    // Without a mesh the bounds shrink to a point at the object's position.
    if (!m) {
        Vector3 p = transform()->position();
        return Bounds{p, p};
    }
    const Matrix4x4& world = transform()->localToWorldMatrix();
    const Bounds& local = m->bounds();
    Vector3 c = Vector3(world * Vector4(local.center(), 1.0f));
    Vector3 e = local.extents();
    Vector3 extent{0.0f};
    for (int i = 0; i < 3; ++i) {
        // Absolute axis columns give the tightest axis-aligned box around the turned one:
        // half-sizes 1 and 1, turned 45 degrees in their plane, become 1.41 each.
        extent += glm::abs(Vector3(world[i])) * e[i];
    }
    return Bounds{c - extent, c + extent};
}

void MeshRenderer::OnEnable() {
    gameObject()->world().registry<MeshRenderer>().Add(this);
}

void MeshRenderer::OnDisable() {
    gameObject()->world().registry<MeshRenderer>().Remove(this);
}

const std::vector<MeshRenderer*>& MeshRenderer::All() {
    return World::Current().registry<MeshRenderer>().items();
}

GameObject* CreateMeshObject(const std::string& name, std::shared_ptr<Mesh> mesh,
                             std::shared_ptr<Material> material, Transform* parent) {
    GameObject* object = GameObject::Create(name, parent);
    object->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    object->AddComponent<MeshRenderer>()->SetMaterial(std::move(material));
    return object;
}

}  // namespace kerbside
