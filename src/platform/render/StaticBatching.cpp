/*
 * Cuts the number of separate meshes to draw by baking many small ones into a few larger ones.
 * Both entry points follow the same path: collect the usable sub-meshes as parts with a placement,
 * sort them by what one renderer must have in common, join each set into a mesh with one sub-mesh
 * per material, hang it on a new child object and switch the source renderers off.
 * CombineStaticMeshes does this for a whole tree, split into grid cells. MergeRigidParts does it
 * for each group separately and lets groups that come out identical share one mesh.
 */
#include "platform/render/StaticBatching.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace kerbside {
namespace {

// The sub-meshes of `r` that can be merged, with their materials; none for a renderer that is
// off, empty or lightmapped (its uv placement cannot be carried into a merged mesh).
std::vector<MeshPart> MergeableParts(MeshRenderer* r, const Matrix4x4& m) {
    // A part holds a plain pointer to the mesh, so the renderer's mesh must stay alive until the
    // parts have been joined.
    std::vector<MeshPart> parts;
    Mesh* mesh = r->mesh();
    if (!r->enabled() || !mesh || mesh->indices.empty() || r->materials.empty() ||
        r->lightmapIndex >= 0) {
        return parts;
    }
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        // With fewer materials than sub-meshes the last one is repeated: three sub-meshes and two
        // materials give 0, 1, 1.
        const auto& material = r->materials[std::min<std::size_t>(s, r->materials.size() - 1)];
        if (material) {
            parts.push_back({mesh, s, material, m});
        }
    }
    return parts;
}

// `t` in the axes of its ancestor `group`, from the local placements alone, so that copies
// placed anywhere come out exactly alike.
Matrix4x4 PlacementIn(const Transform* t, const Transform* group) {
    // Each step up puts the parent's placement in front of what has been gathered so far. The
    // group's own placement is left out, so t equal to group gives the identity. Going through
    // world matrices instead would add rounding that differs from place to place and defeat the
    // exact comparison in SameGeometry.
    Matrix4x4 m(1.0f);
    for (; t && t != group; t = t->parent()) {
        m = glm::translate(Matrix4x4(1.0f), t->localPosition()) *
            glm::mat4_cast(t->localRotation()) * glm::scale(Matrix4x4(1.0f), t->localScale()) * m;
    }
    return m;
}

// Appends the triangles of one part, with only the vertices they use.
void AppendPart(Mesh& into, const MeshPart& part) {
    const Mesh& from = *part.mesh;
    const SubMesh sub = from.GetSubMesh(part.subMesh);
    // Under uneven scaling, normals stay perpendicular to their faces only with the inverse
    // transpose. The transform must be invertible, so no axis may be scaled to 0.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
    // A mirroring transform turns the faces inside out unless the winding turns with it.
    const bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0.0f;
    // Maps old vertex numbers to new ones, with ~0u for not copied yet. A vertex used by several
    // triangles of the part is copied once and stays shared.
    std::vector<std::uint32_t> remap(from.positions.size(), ~0u);
    const std::size_t first = into.indices.size();
    for (std::uint32_t i = sub.indexStart; i < sub.indexStart + sub.indexCount; ++i) {
        const std::uint32_t v = from.indices[i];
        if (remap[v] == ~0u) {
            remap[v] = static_cast<std::uint32_t>(into.positions.size());
            into.positions.push_back(Vector3(part.transform * Vector4(from.positions[v], 1.0f)));
            into.normals.push_back(v < from.normals.size()
                                       ? Vec3::Normalized(normalMatrix * from.normals[v])
                                       : Vec3::up);
            into.uvs.push_back(v < from.uvs.size() ? from.uvs[v] : Vector2(0.0f));
            // A mesh without colours counts as white. The tint has alpha 1, so it leaves the
            // vertex alpha alone; a smoothness of 0 or more then replaces that alpha, and a
            // negative one keeps it.
            Vector4 colour = v < from.colors.size() ? from.colors[v] : Vector4(1.0f);
            colour *= Vector4(part.tint, 1.0f);
            if (part.smoothness >= 0.0f) {
                colour.a = part.smoothness;
            }
            into.colors.push_back(colour);
        }
        into.indices.push_back(remap[v]);
    }
    if (mirrored) {
        // Starts at first so that only this part's triangles are turned: (5, 6, 7) becomes (5, 7,
        // 6), while parts appended earlier keep their winding.
        for (std::size_t i = first; i + 2 < into.indices.size(); i += 3) {
            std::swap(into.indices[i + 1], into.indices[i + 2]);
        }
    }
}

// Compares floats exactly, with no tolerance, so only copies built by the same arithmetic match.
// Materials are not looked at; the caller has to compare those.
bool SameGeometry(const Mesh& a, const Mesh& b) {
    auto sameSubs = [&] {
        return std::equal(a.subMeshes.begin(), a.subMeshes.end(), b.subMeshes.begin(),
                          b.subMeshes.end(), [](const SubMesh& x, const SubMesh& y) {
                              return x.indexStart == y.indexStart && x.indexCount == y.indexCount;
                          });
    };
    return a.indices == b.indices && a.positions == b.positions && a.normals == b.normals &&
           a.uvs == b.uvs && a.colors == b.colors && sameSubs();
}

}  // namespace

// Sub-mesh i of the result is drawn with materials[i], in order of first appearance: parts using
// A, B, A give the materials A, B and two sub-meshes. Materials are matched by identity, so two
// equal but separate ones stay apart. No parts give a mesh without sub-meshes.
std::shared_ptr<Mesh> JoinMeshParts(const std::vector<MeshPart>& parts,
                                    std::vector<std::shared_ptr<Material>>& materials) {
    materials.clear();
    std::vector<std::vector<const MeshPart*>> byMaterial;
    for (const MeshPart& part : parts) {
        auto it = std::find(materials.begin(), materials.end(), part.material);
        if (it == materials.end()) {
            materials.push_back(part.material);
            byMaterial.emplace_back();
            // push_back may have moved the storage, so the iterator has to be taken afresh.
            it = materials.end() - 1;
        }
        byMaterial[it - materials.begin()].push_back(&part);
    }
    auto mesh = Mesh::Create();
    for (const auto& group : byMaterial) {
        SubMesh sub{static_cast<std::uint32_t>(mesh->indices.size()), 0};
        for (const MeshPart* part : group) {
            AppendPart(*mesh, *part);
        }
        sub.indexCount = static_cast<std::uint32_t>(mesh->indices.size()) - sub.indexStart;
        mesh->subMeshes.push_back(sub);
    }
    // The vertices were written straight into the arrays, so the bounds can only be worked out
    // once the last part is in.
    mesh->RecalculateBounds();
    return mesh;
}

// Returns how many renderers were switched off. The merged shapes are fixed in root's axes: they
// follow root, but moving a source object afterwards no longer moves its picture. cellSize is in
// world units and must not be 0.
int CombineStaticMeshes(GameObject* root, float cellSize) {
    if (!root) {
        return 0;
    }
    using Key = std::tuple<std::uint64_t, bool, bool, int, int, int>;
    struct Group {
        std::vector<MeshPart> parts;
        bool castShadows;
        bool receiveShadows;
        int layer;
    };
    std::map<Key, Group> groups;
    std::vector<MeshRenderer*> merged;
    Matrix4x4 toRoot = root->transform()->worldToLocalMatrix();
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>()) {
        // Results of an earlier call are passed over, so running this again on the same root does
        // not merge them a second time.
        if (r->gameObject()->name() == "Combined") {
            continue;
        }
        std::vector<MeshPart> parts =
            MergeableParts(r, toRoot * r->transform()->localToWorldMatrix());
        if (parts.empty()) {
            continue;
        }
        Vector3 c = r->bounds().center();
        // The centre of the bounds decides the cell, so a large object may reach beyond it. floor
        // matters below zero: with cells of 10, x = -3 gives -1, where a bare cast would give 0
        // and make the cell around the origin twice as wide.
        int cx = static_cast<int>(std::floor(c.x / cellSize));
        int cz = static_cast<int>(std::floor(c.z / cellSize));
        for (MeshPart& part : parts) {
            if (part.material->shader == ShaderKind::Transparent) {
                continue;
            }
            Key key{part.material->id(),     r->castShadows, r->receiveShadows, cx, cz,
                    r->gameObject()->layer()};
            Group& g = groups[key];
            // These values are part of the key, so every part landing in this group writes the
            // same ones.
            g.castShadows = r->castShadows;
            g.receiveShadows = r->receiveShadows;
            g.layer = r->gameObject()->layer();
            g.parts.push_back(std::move(part));
        }
        merged.push_back(r);
    }
    for (auto& [key, g] : groups) {
        std::vector<std::shared_ptr<Material>> materials;
        GameObject* o = GameObject::Create("Combined", root->transform());
        o->SetLayer(g.layer);
        o->AddComponent<MeshFilter>()->mesh = JoinMeshParts(g.parts, materials);
        auto* r = o->AddComponent<MeshRenderer>();
        r->materials = std::move(materials);
        r->castShadows = g.castShadows;
        r->receiveShadows = g.receiveShadows;
    }
    for (MeshRenderer* r : merged) {
        r->SetEnabled(false);
    }
    return static_cast<int>(merged.size());
}

namespace {

// True when an object between `r` and `group` has components besides the mesh ones: wipers,
// blinkers and the like, which move or switch what is below them.
bool UnderABehaviour(const MeshRenderer* r, const GameObject* group) {
    // Starts at the renderer's own object and stops before the group. Components on the group
    // itself do no harm, because the merged mesh is its child and moves along with it.
    for (const Transform* t = r->transform(); t && t != group->transform(); t = t->parent()) {
        for (const auto& component : t->gameObject()->components()) {
            if (!dynamic_cast<const MeshFilter*>(component.get()) &&
                !dynamic_cast<const MeshRenderer*>(component.get())) {
                return true;
            }
        }
    }
    return false;
}

// Draws as `m` does once its colour and smoothness are in the vertices: for a lit material
// with no texture and no glow, one white material shared by all such.
std::shared_ptr<Material> PlainTwin(const std::shared_ptr<Material>& m) {
    // The glow must be exactly zero. A material that fails the test is returned as it is, which is
    // how the caller knows that there is nothing to bake into the vertices. A twin passed in also
    // comes back as itself, so colours baked earlier are kept.
    const bool plain = m->shader == ShaderKind::Lit && !m->mainTexture &&
                       !m->emissionFromTextureAlpha && Vector3(m->emissionColor) == Vector3(0.0f);
    if (!plain) {
        return m;
    }
    // One twin for each setting of doubleSided, made on first use and kept until the program ends.
    // A change to one shows on everything merged with it.
    static std::shared_ptr<Material> twins[2];
    auto& twin = twins[m->doubleSided ? 1 : 0];
    if (!twin) {
        twin = Material::Create(ShaderKind::Lit, Vector4(1.0f));
        twin->name = "Plain";
        twin->smoothnessFromVertexAlpha = true;
        twin->doubleSided = m->doubleSided;
    }
    return twin;
}

}  // namespace

int MergeRigidParts(const std::vector<GameObject*>& groups) {
    struct Made {
        std::shared_ptr<Mesh> mesh;
        std::vector<std::shared_ptr<Material>> materials;
    };
    // Spans all groups of this call, so a later group can find a mesh built for an earlier one.
    std::vector<Made> made;
    int count = 0;
    for (GameObject* group : groups) {
        using Key =
            std::tuple<bool, bool, bool, int>;  // see-through, shadows cast, received, layer
        std::map<Key, std::vector<MeshPart>> kinds;
        std::vector<MeshRenderer*> sources;
        for (MeshRenderer* r : group->GetComponentsInChildren<MeshRenderer>()) {
            std::vector<MeshPart> parts =
                UnderABehaviour(r, group)
                    ? std::vector<MeshPart>{}
                    : MergeableParts(r, PlacementIn(r->transform(), group->transform()));
            // A renderer with nothing to merge, such as one below a behaviour, never reaches
            // sources and so stays switched on.
            if (parts.empty()) {
                continue;
            }
            for (MeshPart& part : parts) {
                std::shared_ptr<Material> twin = PlainTwin(part.material);
                if (twin != part.material) {
                    // Must be read before part.material is replaced by the twin, which is plain
                    // white and knows nothing of the old colour.
                    part.tint = Vector3(part.material->color);
                    part.smoothness = part.material->smoothness;
                    part.material = std::move(twin);
                }
                Key key{part.material->shader == ShaderKind::Transparent, r->castShadows,
                        r->receiveShadows, r->gameObject()->layer()};
                kinds[key].push_back(std::move(part));
            }
            sources.push_back(r);
        }
        for (auto& [key, parts] : kinds) {
            Made m;
            m.mesh = JoinMeshParts(parts, m.materials);
            for (const Made& earlier : made) {
                // The material lists compare by identity, which works for plain parts because
                // PlainTwin hands out shared objects. For four identical groups the first mesh is
                // kept and the other three point to it, their own copies being dropped.
                if (earlier.materials == m.materials && SameGeometry(*earlier.mesh, *m.mesh)) {
                    m.mesh = earlier.mesh;
                    break;
                }
            }
            GameObject* o = GameObject::Create("Merged", group->transform());
            o->SetLayer(std::get<3>(key));
            o->AddComponent<MeshFilter>()->mesh = m.mesh;
            auto* r = o->AddComponent<MeshRenderer>();
            r->materials = m.materials;
            r->castShadows = std::get<1>(key);
            r->receiveShadows = std::get<2>(key);
            made.push_back(std::move(m));
        }
        // The sources are switched off only after their replacements exist. If groups overlap,
        // this also keeps a renderer from being merged again, since MergeableParts skips disabled
        // ones.
        for (MeshRenderer* r : sources) {
            r->SetEnabled(false);
        }
        count += static_cast<int>(sources.size());
    }
    return count;
}

}  // namespace kerbside
