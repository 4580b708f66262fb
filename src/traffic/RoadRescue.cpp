/*
 * Watches the bus and the pool's active cars each frame and sets any that has left the world back
 * on a lane. Update fills the watched list, and a rescue extends it with the tagged traffic,
 * refreshes the node look-ups, picks a node and hands it to Place, the one step that moves the
 * vehicle. PutAhead, for a stuck vehicle, shares all of this but first walks the lane from the
 * node the vehicle heads for. Taken and WayOf read lists filled earlier in the same rescue, so the
 * gathering has to come first.
 */
#include "traffic/RoadRescue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <spdlog/spdlog.h>

#include "platform/object/FlatMath.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "traffic/Bike_TrafficHandler.h"
#include "traffic/TrafficGrid.h"
#include "traffic/TrafficPool.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Vehicle_TrafficHandler.h"
#include "traffic/Vehicle_Traffic_OverTake.h"

namespace kerbside {
namespace {

// A node counts as taken while another vehicle's root is this near it.
constexpr float kClearance = 7.0f;
// Put down this high, so the wheels settle onto the road instead of starting inside it.
constexpr float kDropHeight = 0.3f;
// How far along its way a stuck vehicle's new place is looked for: past a queue, not across
// the town.
constexpr int kLookAhead = 12;
constexpr float kLookAheadMetres = 60.0f;

}  // namespace

RoadRescue* RoadRescue::Instance = nullptr;

void RoadRescue::Awake() {
    Instance = this;
}

void RoadRescue::OnDestroy() {
    // A later instance may have taken over the pointer in its Awake; destroying this one must not
    // clear that.
    if (Instance == this) {
        Instance = nullptr;
    }
}

bool RoadRescue::Lost(const Vector3& p) const {
    // Comparisons with NaN are false, so without this test a vehicle at NaN would pass every limit
    // below as inside the map.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        return true;
    }
    // The limits are pairs of x and z, so MapMin.y and MapMax.y bound z, while height has only a
    // lower limit.
    return p.y < LowestGround || p.x < MapMin.x || p.x > MapMax.x || p.z < MapMin.y ||
           p.z > MapMax.y;
}

void RoadRescue::GatherVehicles() {
    // Starts from the list the last Update made. A car that is also tagged comes in twice, which
    // does no harm, since Taken asks only whether any vehicle is near.
    vehicles_ = watched_;
    for (GameObject* o : GameObject::FindGameObjectsWithTag("TrafficVehicle")) {
        if (o->activeInHierarchy() && o->GetComponent<Rigidbody>()) {
            vehicles_.push_back(o);
        }
    }
}

bool RoadRescue::Taken(const Transform& node, const GameObject& vehicle) const {
    return std::any_of(vehicles_.begin(), vehicles_.end(), [&](const GameObject* other) {
        return other != &vehicle &&
               FlatDistance(other->transform()->position(), node.position()) < kClearance;
    });
}

Transform* RoadRescue::Heading(const GameObject& vehicle) const {
    // The first driver component found decides, in the same order in which Place sets the new
    // node, so the node read and the node written belong to the same component.
    if (const auto* driver = vehicle.GetComponent<Vehicle_TrafficHandler>()) {
        return driver->CurrentNode;
    }
    if (const auto* overtaker = vehicle.GetComponent<Vehicle_Traffic_OverTake>()) {
        return overtaker->CurrentNode;
    }
    if (const auto* bike = vehicle.GetComponent<Bike_TrafficHandler>()) {
        return bike->CurrentNode;
    }
    return nullptr;
}

const std::vector<Transform*>& RoadRescue::WayOf(const Transform* heading) const {
    // A null heading, or a node on none of the ways apart, falls back to the street nodes. Needs
    // apart_ filled by LookUpPlaces.
    const auto way = heading ? apart_.find(heading) : apart_.end();
    return way != apart_.end() ? ApartWays[way->second] : Nodes;
}

Traffic_Node* RoadRescue::NearestFree(const std::vector<Transform*>& nodes, const Vector3& from,
                                      const GameObject& vehicle, float apart,
                                      const Vector3& ahead) const {
    Traffic_Node* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (Transform* node : nodes) {
        auto* n = node->gameObject()->GetComponent<Traffic_Node>();
        const float d = FlatDistance(node->position(), from);
        // The scan of all vehicles in Taken comes last, so it runs only for nodes that would beat
        // the best so far. A zero `ahead` makes the dot product 0, which is not below 0, and so
        // rules out no node.
        if (!n || n->NextNodes.empty() || d >= bestDistance || d < apart ||
            glm::dot(node->position() - from, ahead) < 0.0f || Taken(*node, vehicle)) {
            continue;
        }
        best = n;
        bestDistance = d;
    }
    return best;
}

void RoadRescue::LookUpPlaces() {
    std::size_t count = Nodes.size();
    for (const std::vector<Transform*>& way : ApartWays) {
        count += way.size();
    }
    if (places_.size() == count) {
        return;
    }
    places_ = {Nodes.begin(), Nodes.end()};
    apart_.clear();
    for (std::size_t w = 0; w < ApartWays.size(); ++w) {
        for (const Transform* node : ApartWays[w]) {
            places_.insert(node);
            apart_[node] = w;
        }
    }
}

void RoadRescue::Place(GameObject& vehicle, Traffic_Node& best, const Vector3& was,
                       const char* why) {
    // The chosen node must have a successor, as front() of an empty list is undefined. NearestFree
    // skips nodes without one, and the walk in PutAhead ends at them.
    Transform* t = vehicle.transform();
    Transform* node = best.transform();
    Transform* next = best.NextNodes.front();
    Vector3 along = next->position() - node->position();
    along.y = 0.0f;
    // Two nodes at nearly the same spot on the plan give no direction, and normalising would
    // divide by almost zero; the vehicle then keeps its rotation.
    const Quaternion facing =
        glm::length(along) > 1e-3f ? Quat::LookRotation(glm::normalize(along)) : t->rotation();
    t->SetPositionAndRotation(node->position() + Vector3(0.0f, kDropHeight, 0.0f), facing);
    vehicle.world().shared<TrafficGrid>().Jumped();
    if (auto* body = vehicle.GetComponent<Rigidbody>()) {
        // Without this the body would carry the speed of its fall or crash onto the lane.
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
    }
    if (auto* driver = vehicle.GetComponent<Vehicle_TrafficHandler>()) {
        // The vehicle now stands at the chosen node, so it has to head for the one after it.
        driver->CurrentNode = next;
        // As when the pool puts a car down: no line has been seen on this lane yet.
        driver->IsSignalOpen = true;
    } else if (auto* overtaker = vehicle.GetComponent<Vehicle_Traffic_OverTake>()) {
        overtaker->CurrentNode = next;
    } else if (auto* bike = vehicle.GetComponent<Bike_TrafficHandler>()) {
        bike->CurrentNode = next;
    }
    ++rescues;
    spdlog::info("{} {} at ({:.1f}, {:.1f}, {:.1f}); put back on the lane at ({:.1f}, {:.1f})",
                 vehicle.name(), why, was.x, was.y, was.z, node->position().x, node->position().z);
}

bool RoadRescue::PutBack(GameObject& vehicle, const char* why) {
    // Copied before Place moves the vehicle, because the log line gives the old position.
    const Vector3 was = vehicle.transform()->position();
    // A vehicle at no real position is looked for from the middle of the map.
    const Vector3 from =
        std::isfinite(was.x + was.y + was.z)
            ? was
            : Vector3((MapMin.x + MapMax.x) * 0.5f, 0.0f, (MapMin.y + MapMax.y) * 0.5f);
    GatherVehicles();
    LookUpPlaces();
    Traffic_Node* best = NearestFree(WayOf(Heading(vehicle)), from, vehicle, 0.0f, Vec3::zero);
    if (!best) {
        return false;
    }
    Place(vehicle, *best, was, why);
    return true;
}

// Tries three searches, each looser than the last: the lane ahead by first successors, then the
// nearest free node in the half plane in front, then the nearest on any side. All three keep
// kClearance from the present spot, so the vehicle does not land where it is stuck.
bool RoadRescue::PutAhead(GameObject& vehicle) {
    const Vector3 was = vehicle.transform()->position();
    Transform* heading = Heading(vehicle);
    GatherVehicles();
    LookUpPlaces();
    const std::vector<Transform*>& way = WayOf(heading);
    Traffic_Node* best = nullptr;
    Traffic_Node* n = heading ? heading->gameObject()->GetComponent<Traffic_Node>() : nullptr;
    // The step limit also ends the walk on a closed loop of nodes. With nodes at 3, 8 and 13 m
    // from the vehicle, the first is under the 7 m clearance and is passed over, and the one at 8
    // m is taken if free.
    for (int step = 0; n && !n->NextNodes.empty() && step < kLookAhead &&
                       FlatDistance(n->transform()->position(), was) < kLookAheadMetres;
         ++step) {
        // The walk may pass through nodes that are not listed as places, but it does not stop at
        // one.
        if (places_.count(n->transform()) &&
            FlatDistance(n->transform()->position(), was) >= kClearance &&
            !Taken(*n->transform(), vehicle)) {
            best = n;
            break;
        }
        // A successor without a Traffic_Node makes n null, which ends the walk.
        n = n->NextNodes.front()->gameObject()->GetComponent<Traffic_Node>();
    }
    if (!best) {
        best = NearestFree(way, was, vehicle, kClearance,
                           FlatDirection(vehicle.transform()->forward()));
    }
    if (!best) {
        best = NearestFree(way, was, vehicle, kClearance, Vec3::zero);
    }
    if (!best) {
        return false;
    }
    Place(vehicle, *best, was, "stuck");
    return true;
}

void RoadRescue::Update() {
    if (!player_) {
        player_ = GameObject::FindWithTag("Player");
    }
    watched_.clear();
    if (GameObject* bus = player_.Get()) {
        watched_.push_back(bus);
    }
    if (TrafficPool* pool = TrafficPool::Instance) {
        for (GameObject* car : pool->CarsInPool) {
            if (car->activeInHierarchy()) {
                watched_.push_back(car);
            }
        }
    }
    // PutBack copies watched_ and does not change it, so this loop stays valid. A failed rescue
    // needs no handling here: the vehicle is still lost next frame and is tried again.
    for (GameObject* vehicle : watched_) {
        if (Lost(vehicle->transform()->position())) {
            PutBack(*vehicle);
        }
    }
}

}  // namespace kerbside
