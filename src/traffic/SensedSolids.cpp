#include "traffic/SensedSolids.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/object/RayBox.h"
#include "platform/physics/BoxCollider.h"
#include "platform/time/Time.h"

namespace kerbside {
namespace {

// Faster than anything drives in the city, m/s. The physics sees a body where the last step
// (or sync) left it, and a driver may have moved it since; the reach grows by that much.
constexpr float kFastest = 40.0f;
constexpr float kMargin = 0.5f;

bool SensedTag(const GameObject& o) {
    return o.CompareTag("TrafficVehicle") || o.CompareTag("PlayerFollow") || o.CompareTag("Player");
}

}  // namespace

std::vector<SensedSolids::Solid> SensedSolids::Gather(const World& world) {
    std::vector<Solid> out;
    for (const GameObject* o : world.objects()) {
        if (!SensedTag(*o)) {
            continue;
        }
        for (const Collider* c : o->GetComponentsInChildren<Collider>(true)) {
            if (c->isTrigger) {
                continue;
            }
            // Any turn of the shape stays within its box's far corner from the origin.
            const Bounds b = c->bounds();
            const Vector3 at = c->transform()->position();
            const Vector3 far = glm::max(glm::abs(b.min - at), glm::abs(b.max - at));
            out.push_back({c, dynamic_cast<const BoxCollider*>(c), o, glm::length(far)});
        }
    }
    // A collider under two tagged objects counts once, for the upper one.
    std::stable_sort(out.begin(), out.end(),
                     [](const Solid& a, const Solid& b) { return a.collider < b.collider; });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const Solid& a, const Solid& b) { return a.collider == b.collider; }),
              out.end());
    return out;
}

bool SensedSolids::MayMeet(const GameObject& self, std::span<Transform* const> sensors,
                           float length) const {
    const World& world = self.world();
    const float moved = kMargin + kFastest * (Time::deltaTime() + Time::fixedDeltaTime());
    for (const Solid& s : solids_.Get(world, [&world] { return Gather(world); })) {
        if (s.vehicle == &self || !s.collider->enabled() ||
            !s.collider->gameObject()->activeInHierarchy()) {
            continue;
        }
        const Transform* t = s.collider->transform();
        const Vector3 centre = t->position();
        const float reach = s.reach + moved;
        const BoxCollider* box = s.box;
        for (const Transform* sensor : sensors) {
            if (!sensor) {
                continue;
            }
            const Vector3 origin = sensor->position();
            const Vector3 direction = sensor->forward();
            const float along = std::clamp(glm::dot(centre - origin, direction), 0.0f, length);
            if (Vec3::Distance(origin + direction * along, centre) > reach) {
                continue;
            }
            if (!box) {
                return true;
            }
            // Boxes closer: the ray in the box's own axes (vehicles are not scaled).
            const Quaternion back = glm::conjugate(t->rotation());
            float enter = 0.0f;
            if (RayEntersBox(back * (origin - centre) - box->center, back * direction,
                             box->size * 0.5f + Vector3(moved), length, enter)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace kerbside
