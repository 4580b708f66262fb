/*
 * Turns the world's tagged traffic into a short list of boxes and answers sphere and ray queries
 * against it by plain geometry. Gather builds the cached list, Refresh filters it into the active
 * set, and Near and RayMeets read only that set, so their answers are as fresh as the last
 * Refresh. Both queries first reject by a bounding radius, then test the box in its own axes.
 */
#include "level/AutoDriverTraffic.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/object/RayBox.h"
#include "platform/physics/BoxCollider.h"
#include "traffic/Vehicle_TrafficHandler.h"

namespace kerbside {
namespace {
// The physics world's shapes carry a small margin; a ray that only grazes it still counts.
constexpr float kRayMargin = 0.05f;
}  // namespace

std::vector<AutoDriverTraffic::Vehicle> AutoDriverTraffic::Gather(const World& world) {
    std::vector<Vehicle> out;
    for (GameObject* o : world.objects()) {
        if (o->tag() != "TrafficVehicle") {
            continue;
        }
        for (const BoxCollider* box : o->GetComponents<BoxCollider>()) {
            if (box->isTrigger()) {
                continue;
            }
            const Vector3 scale = glm::abs(o->transform()->lossyScale());
            // An upper bound from the triangle inequality, widened by the largest axis scale: a
            // centre 1 from the origin, a size of (2, 1, 2) and scale 2 give (1 + 1.5) * 2 = 5.
            const float reach = (glm::length(box->center()) + glm::length(box->size()) * 0.5f) *
                                std::max({scale.x, scale.y, scale.z});
            out.push_back({o, box, reach, o->GetComponent<Vehicle_TrafficHandler>() != nullptr});
        }
    }
    return out;
}

void AutoDriverTraffic::Refresh(World& world) {
    active_.clear();
    // The active set points into the cached list, so it is refilled on every call.
    for (const Vehicle& v : vehicles_.Get(world, [&world] { return Gather(world); })) {
        // These states can change after the list was gathered, hence the second trigger check.
        if (v.box->enabled() && !v.box->isTrigger() && v.object->activeInHierarchy()) {
            active_.push_back(&v);
        }
    }
}

bool AutoDriverTraffic::Meets(const Vehicle& v, const Vector3& centre, float radius) {
    const Transform* t = v.object->transform();
    const Vector3 at = t->position();
    if (Vec3::Distance(at, centre) > radius + v.reach) {
        return false;
    }
    const Vector3 half = v.box->size() * 0.5f;
    const Vector3 local = t->InverseTransformPoint(centre) - v.box->center();
    // A centre inside the box clamps to itself, giving distance zero and a hit.
    const Vector3 nearest = glm::clamp(local, -half, half);
    return Vec3::Distance(t->TransformPoint(nearest + v.box->center()), centre) <= radius;
}

const std::vector<const AutoDriverTraffic::Vehicle*>& AutoDriverTraffic::Near(const Vector3& centre,
                                                                              float radius) {
    near_.clear();
    for (const Vehicle* v : active_) {
        if (Meets(*v, centre, radius)) {
            near_.push_back(v);
        }
    }
    return near_;
}

bool AutoDriverTraffic::RayMeets(const Vector3& origin, const Vector3& direction,
                                 float reach) const {
    for (const Vehicle* vehicle : active_) {
        const Vehicle& v = *vehicle;
        const Transform* t = v.object->transform();
        const Vector3 rel = t->position() - origin;
        // Clamping picks the closest point of the segment: with reach 20, a vehicle 30 ahead is
        // measured from 20, one behind from the origin.
        const float along = std::clamp(glm::dot(rel, direction), 0.0f, reach);
        if (glm::length(rel - direction * along) > v.reach + kRayMargin) {
            continue;
        }
        // In the box's own axes the ray's parameter is still metres.
        const Matrix4x4 toLocal = t->worldToLocalMatrix();
        const Vector3 o = Vector3(toLocal * Vector4(origin, 1.0f)) - v.box->center();
        const Vector3 d = Vector3(toLocal * Vector4(direction, 0.0f));
        float enter = 0.0f;
        if (RayEntersBox(o, d, v.box->size() * 0.5f + Vector3(kRayMargin), reach, enter)) {
            return true;
        }
    }
    return false;
}

}  // namespace kerbside
