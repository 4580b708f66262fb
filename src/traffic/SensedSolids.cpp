/*
 * Answers cheaply whether a driver's sensor rays could meet another vehicle, erring towards yes so
 * that no vehicle is missed. Gather lists the tagged objects with their solid colliders and
 * bounding radii, and the lists are cached per world. MayMeet tests the vehicles without a
 * TrafficBody one by one, then uses a ground grid of traffic origins to pick the few worth
 * testing. Each candidate goes through MayMeetVehicle, which narrows from the whole vehicle to
 * each solid and then to the box itself.
 */
#include "traffic/SensedSolids.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

#include "platform/object/GameObject.h"
#include "platform/object/RayBox.h"
#include "platform/physics/BoxCollider.h"
#include "platform/time/Time.h"
#include "traffic/TrafficLod.h"

namespace kerbside {
namespace {

// Faster than anything drives in the city, m/s. The physics sees a body where the last step
// (or sync) left it, and a driver may have moved it since; the reach grows by that much.
constexpr float kFastest = 40.0f;
constexpr float kMargin = 0.5f;
constexpr float kPartsSlack = 2.0f;
// Drivers have up to three sensors; with more the physics is always asked.
constexpr std::size_t kMostSensors = 3;

bool SensedTag(const GameObject& o) {
    return o.CompareTag("TrafficVehicle") || o.CompareTag("PlayerFollow") || o.CompareTag("Player");
}

}  // namespace

SensedSolids::Lists SensedSolids::Gather(const World& world) {
    Lists out;
    std::unordered_set<const Collider*> taken;
    for (const GameObject* o : world.objects()) {
        if (!SensedTag(*o)) {
            continue;
        }
        // The vehicle's solids start at the present end of the shared list and are added without a
        // break, so `first` and `count` are enough to find them.
        Vehicle v{o, 0.0f, out.solids.size(), 0};
        const Vector3 origin = o->transform()->position();
        // A collider under two tagged objects counts once, for the first one.
        for (const Collider* c : o->GetComponentsInChildren<Collider>(true)) {
            // Disabled colliders are kept, as their state is tested at each look-up instead.
            if (c->isTrigger() || !taken.insert(c).second) {
                continue;
            }
            // Any turn of the shape stays within its box's far corner from the origin.
            const Bounds b = c->bounds();
            const Vector3 at = c->transform()->position();
            // Takes the farther side on each axis. Bounds from (-1, 0, -2) to (1, 2, 2) about the
            // origin give (1, 2, 2), a reach of 3.
            const Vector3 far = glm::max(glm::abs(b.min - at), glm::abs(b.max - at));
            out.solids.push_back({c, dynamic_cast<const BoxCollider*>(c), glm::length(far)});
            v.reach = std::max(v.reach, Vec3::Distance(at, origin) + out.solids.back().reach);
            ++v.count;
        }
        // An object with no solids of its own, such as one whose colliders were all counted for an
        // earlier object, is left out.
        if (v.count > 0) {
            // Room for parts that move on the vehicle (doors).
            v.reach += kPartsSlack;
            if (o->GetComponent<TrafficBody>()) {
                // The index is the size before the push below, so it names this vehicle only if it
                // is stored first.
                out.traffic.push_back(out.vehicles.size());
                out.trafficReach = std::max(out.trafficReach, v.reach);
            } else {
                out.others.push_back(out.vehicles.size());
            }
            out.vehicles.push_back(v);
        }
    }
    return out;
}

bool SensedSolids::MayMeetVehicle(const Lists& lists, const Vehicle& v, std::span<const Ray> rays,
                                  float length, float moved) {
    auto near = [&](const Ray& r, const Vector3& centre, float reach) {
        // Finds the point of the ray nearest the centre; the direction must be of unit length. For
        // a 10 m ray and a centre 12 m along and 1 m aside, `along` is held at 10 and the distance
        // is about 2.24.
        const float along = std::clamp(glm::dot(centre - r.origin, r.direction), 0.0f, length);
        return Vec3::Distance(r.origin + r.direction * along, centre) <= reach;
    };
    if (!v.object->activeInHierarchy()) {
        return false;
    }
    const Vector3 at = v.object->transform()->position();
    if (std::none_of(rays.begin(), rays.end(),
                     [&](const Ray& r) { return near(r, at, v.reach + moved); })) {
        return false;
    }
    for (std::size_t i = v.first; i < v.first + v.count; ++i) {
        const Solid& s = lists.solids[i];
        if (!s.collider->enabled() || !s.collider->gameObject()->activeInHierarchy()) {
            continue;
        }
        const Transform* t = s.collider->transform();
        const Vector3 centre = t->position();
        for (const Ray& r : rays) {
            if (!near(r, centre, s.reach + moved)) {
                continue;
            }
            // Other shapes have no closer test, so reaching the sphere round them counts as a
            // meeting.
            if (!s.box) {
                return true;
            }
            // Boxes closer: the ray in the box's own axes (vehicles are not scaled).
            const Quaternion back = glm::conjugate(t->rotation());
            float enter = 0.0f;
            // The half size grows by `moved` on every side, so a box that has shifted that far in
            // any direction is still met.
            if (RayEntersBox(back * (r.origin - centre) - s.box->center(), back * r.direction,
                             s.box->size() * 0.5f + Vector3(moved), length, enter)) {
                return true;
            }
        }
    }
    return false;
}

bool SensedSolids::MayMeet(const GameObject& self, std::span<Transform* const> sensors,
                           float length) const {
    if (sensors.size() > kMostSensors) {
        return true;
    }
    std::array<Ray, kMostSensors> rays;
    std::size_t count = 0;
    Vector2 lo(INFINITY), hi(-INFINITY);
    // Null sensors are passed over. With none left there are no rays, no vehicle can be near one,
    // and the answer is false.
    for (const Transform* sensor : sensors) {
        if (sensor) {
            const Ray r{sensor->position(), sensor->forward()};
            rays[count++] = r;
            // The two ends are enough, since a straight ray lies inside the box round them.
            for (const Vector3& end : {r.origin, r.origin + r.direction * length}) {
                lo = glm::min(lo, Vector2(end.x, end.z));
                hi = glm::max(hi, Vector2(end.x, end.z));
            }
        }
    }
    const std::span<const Ray> cast(rays.data(), count);
    World& world = self.world();
    const Lists& lists = lists_.Get(world, [&world] { return Gather(world); });
    // With a frame and a physics step of 0.02 s each, this is 0.5 + 40 * 0.04 = 2.1 m.
    const float moved = kMargin + kFastest * (Time::deltaTime() + Time::fixedDeltaTime());
    auto meets = [&](std::size_t v) {
        return lists.vehicles[v].object != &self &&
               MayMeetVehicle(lists, lists.vehicles[v], cast, length, moved);
    };
    if (std::any_of(lists.others.begin(), lists.others.end(), meets)) {
        return true;
    }
    const TrafficGrid& moves = world.shared<TrafficGrid>();
    if (filing_.Renew(world, moves)) {
        at_.clear();
        // Points are filed in the order of lists.traffic, so an index k from the grid means
        // lists.traffic[k], not vehicle k.
        for (std::size_t v : lists.traffic) {
            const Vector3 p = lists.vehicles[v].object->transform()->position();
            at_.emplace_back(p.x, p.z);
        }
        grid_.File(at_);
    }
    // The grid holds origins only, so the box grows by the largest reach: a long vehicle can touch
    // the ray while its origin lies well outside the box.
    const Vector2 wider(lists.trafficReach + moved + filing_.slack(moves) + TrafficGrid::kRounding);
    grid_.Near(lo - wider, hi + wider, near_);
    // The grid may return a few points too many; the full test here turns them down.
    return std::any_of(near_.begin(), near_.end(),
                       [&](int k) { return meets(lists.traffic[static_cast<std::size_t>(k)]); });
}

}  // namespace kerbside
