#include "platform/render/StaticBatching.h"

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace kerbside {

int CombineStaticMeshes(GameObject* root, float cellSize) {
    if (!root) {
        return 0;
    }
    using Key = std::tuple<std::uint64_t, int, bool, bool, int, int, int>;
    struct Group {
        std::shared_ptr<Material> material;
        int lightmapIndex;
        bool castShadows;
        bool receiveShadows;
        std::shared_ptr<Mesh> mesh = Mesh::Create();
        int layer;
    };
    std::map<Key, Group> groups;
    std::vector<MeshRenderer*> merged;
    Matrix4x4 toRoot = root->transform()->worldToLocalMatrix();
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>()) {
        Mesh* mesh = r->mesh();
        // Lightmapped renderers keep their own uv placement, which a merged mesh cannot carry.
        if (!r->enabled() || !mesh || mesh->indices.empty() || r->materials.empty() ||
            r->lightmapIndex >= 0 || r->gameObject()->name() == "Combined") {
            continue;
        }
        Vector3 c = r->bounds().center();
        int cx = static_cast<int>(std::floor(c.x / cellSize));
        int cz = static_cast<int>(std::floor(c.z / cellSize));
        Matrix4x4 m = toRoot * r->transform()->localToWorldMatrix();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const auto& material = r->materials[std::min<std::size_t>(s, r->materials.size() - 1)];
            if (!material || material->shader == ShaderKind::Transparent) {
                continue;
            }
            Key key{material->id(),
                    r->lightmapIndex,
                    r->castShadows,
                    r->receiveShadows,
                    cx,
                    cz,
                    r->gameObject()->layer()};
            auto [it, fresh] = groups.try_emplace(key);
            Group& g = it->second;
            if (fresh) {
                g.material = material;
                g.lightmapIndex = r->lightmapIndex;
                g.castShadows = r->castShadows;
                g.receiveShadows = r->receiveShadows;
                g.layer = r->gameObject()->layer();
            }
            SubMesh sub = mesh->GetSubMesh(s);
            Mesh part;
            part.positions = mesh->positions;
            part.normals = mesh->normals;
            part.uvs = mesh->uvs;
            part.colors = mesh->colors;
            part.indices.assign(mesh->indices.begin() + sub.indexStart,
                                mesh->indices.begin() + sub.indexStart + sub.indexCount);
            g.mesh->Append(part, m);
        }
        merged.push_back(r);
    }
    for (auto& [key, g] : groups) {
        GameObject* o = GameObject::Create("Combined", root->transform());
        o->transform()->SetLocalPosition(Vec3::zero);
        o->transform()->SetLocalRotation(Quat::identity);
        o->transform()->SetLocalScale(Vec3::one);
        o->SetLayer(g.layer);
        o->AddComponent<MeshFilter>()->mesh = g.mesh;
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMaterial(g.material);
        r->castShadows = g.castShadows;
        r->receiveShadows = g.receiveShadows;
    }
    for (MeshRenderer* r : merged) {
        r->SetEnabled(false);
    }
    return static_cast<int>(merged.size());
}

}  // namespace kerbside
