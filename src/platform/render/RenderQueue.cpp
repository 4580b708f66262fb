/*
 * Turns the current world's renderers into draw batches for one camera without touching GL. Build
 * culls each renderer, splits it into one item per sub-mesh and sorts the items into opaque,
 * transparent and shadow lists. Group then merges equal opaque or shadow items into instanced
 * batches. All three batch lists index into the one instances array, so that array must be
 * uploaded whole before any batch is drawn.
 */
#include "platform/render/RenderQueue.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Time.h"

namespace kerbside {
namespace {

const Material* DefaultMaterial() {
    static std::shared_ptr<Material> material = Material::Create(ShaderKind::Lit, Vector4(0.8f));
    return material.get();
}

}  // namespace

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    Frustum f;
    // GLM stores columns, so transposing makes t[0] to t[3] the matrix's rows. Each plane is a
    // clip condition such as x >= -w, written as row 3 plus row 0, with its normal pointing
    // inwards.
    glm::mat4 t = glm::transpose(m);
    f.planes[0] = t[3] + t[0];
    f.planes[1] = t[3] - t[0];
    f.planes[2] = t[3] + t[1];
    f.planes[3] = t[3] - t[1];
    f.planes[4] = t[3] + t[2];
    f.planes[5] = t[3] - t[2];
    for (Vector4& p : f.planes) {
        // Scaling by the normal's length makes plane distances world units, comparable with box
        // sizes.
        p /= glm::length(Vector3(p));
    }
    return f;
}

bool Frustum::Intersects(const Bounds& box) const {
    Vector3 c = box.center();
    Vector3 e = box.extents();
    for (const Vector4& p : planes) {
        Vector3 n(p);
        // r is the box's half-size along the plane's normal. For the plane x >= -10 and a
        // half-width of 3, a centre at -12 gives -2, which is not below -3, so the box stays; a
        // centre at -14 gives -4 and is culled. A box near a corner of the volume may pass though
        // it lies outside.
        float r = glm::dot(e, glm::abs(n));
        if (glm::dot(n, c) + p.w < -r) {
            return false;
        }
    }
    return true;
}

void RenderQueue::Clear() {
    instances.clear();
    opaque.clear();
    transparent.clear();
    shadowCasters.clear();
    items_.clear();
    casterItems_.clear();
    transparentItems_.clear();
    visibleRenderers = 0;
    culledRenderers = 0;
}

void RenderQueue::Build(const Camera& camera, float aspect, const Frustum* shadowVolume) {
    Clear();
    Matrix4x4 viewProjection = camera.projectionMatrix(aspect) * camera.worldToCameraMatrix();
    Frustum view = Frustum::FromMatrix(viewProjection);
    Vector3 eye = camera.transform()->position();
    const float reach = camera.farClipPlane;
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!(camera.cullingMask & (1u << r->gameObject()->layer()))) {
            continue;
        }
        Mesh* mesh = r->mesh();
        if (!mesh || mesh->indices.empty()) {
            continue;
        }
        Bounds bounds = r->bounds();
        // Measuring to the box's nearest point keeps a large mesh whose centre lies beyond the far
        // plane; with the eye inside the box the distance is 0.
        const Vector3 nearest = glm::clamp(eye, bounds.min, bounds.max);
        bool visible = Vec3::Distance(eye, nearest) <= reach && view.Intersects(bounds);
        // Tested apart from visibility, since an object out of view can still throw its shadow
        // into it. Such a renderer counts as culled but goes on to the caster list.
        bool caster = shadowVolume && r->castShadows && shadowVolume->Intersects(bounds);
        if (!visible) {
            ++culledRenderers;
        } else {
            ++visibleRenderers;
        }
        if (!visible && !caster) {
            continue;
        }
        r->seenFrame_ = Time::frameCount();
        DrawInstance instance{r->transform()->localToWorldMatrix(), r->lightmapScaleOffset};
        float distance = Vec3::Distance(eye, bounds.center());
        const std::size_t firstCaster = casterItems_.size();
        bool seeThrough = false;
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const Material* material = DefaultMaterial();
            if (!r->materials.empty()) {
                // Sub-meshes past the end of the material list reuse the last one: two materials
                // on four sub-meshes give 0, 1, 1, 1.
                const auto& m = r->materials[std::min<std::size_t>(s, r->materials.size() - 1)];
                if (m) {
                    material = m.get();
                }
            }
            Item item{mesh,           s,        material, r->lightmapIndex, r->receiveShadows,
                      r->castShadows, distance, instance};
            if (visible) {
                (material->shader == ShaderKind::Transparent ? transparentItems_ : items_)
                    .push_back(item);
            }
            seeThrough = seeThrough || material->shader == ShaderKind::Transparent;
            if (caster && material->shader != ShaderKind::Transparent) {
                // A common material and no lightmap let casters with different looks share one
                // batch.
                item.material = DefaultMaterial();
                item.lightmapIndex = -1;
                casterItems_.push_back(item);
            }
        }
        // Depth needs no materials: a mesh of several opaque ones casts in one draw, when its
        // sub-meshes are all of it.
        std::size_t covered = 0;
        for (const SubMesh& sub : mesh->subMeshes) {
            covered += sub.indexCount;
        }
        // Sub-meshes of 36 and 12 indices cover a list of 48, so their casters shrink to one. A
        // see-through part prevents this, because drawing the whole mesh would make that part cast
        // too.
        if (casterItems_.size() > firstCaster + 1 && !seeThrough &&
            covered == mesh->indices.size()) {
            casterItems_.resize(firstCaster + 1);
            casterItems_.back().subMesh = kWholeMesh;
        }
    }
    // Both groups append to the same instances array, so each batch keeps the offset at which its
    // own run began.
    Group(items_, opaque);
    Group(casterItems_, shadowCasters);
    // Stable: the see-through parts of one renderer keep their order.
    std::stable_sort(transparentItems_.begin(), transparentItems_.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });
    for (const Item& item : transparentItems_) {
        auto first = static_cast<std::uint32_t>(instances.size());
        instances.push_back(item.instance);
        transparent.push_back({item.mesh, item.subMesh, item.material, item.lightmapIndex,
                               item.receiveShadows, first, 1, item.distance});
    }
}

void RenderQueue::Group(std::vector<Item>& items, std::vector<DrawBatch>& out) {
    // Sorting small keys moves the same way sorting the items would, without moving them.
    order_.clear();
    order_.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        order_.push_back({{static_cast<int>(item.material->shader), item.material->id(),
                           item.mesh->id(), item.subMesh, item.lightmapIndex, item.receiveShadows},
                          static_cast<std::uint32_t>(i)});
    }
    std::sort(order_.begin(), order_.end(),
              [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const Item& item = items[order_[i].item];
        // Equal keys are now neighbours, so a change of key opens a batch. Three equal items
        // arriving when instances holds 5 give a first instance of 5 and a count of 3.
        if (i == 0 || order_[i - 1].key != order_[i].key) {
            out.push_back({item.mesh, item.subMesh, item.material, item.lightmapIndex,
                           item.receiveShadows, static_cast<std::uint32_t>(instances.size()), 0,
                           item.distance});
        }
        instances.push_back(item.instance);
        ++out.back().instanceCount;
        out.back().distance = std::min(out.back().distance, item.distance);
    }
}

}  // namespace kerbside
