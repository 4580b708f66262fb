#include "traffic/TrafficGridlock.h"

#include <cmath>

#include <spdlog/spdlog.h>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "signals/TrafficSignal.h"
#include "traffic/Bike_TrafficHandler.h"
#include "traffic/RoadRescue.h"
#include "traffic/TrafficLod.h"
#include "traffic/TrafficPool.h"
#include "traffic/Vehicle_TrafficHandler.h"
#include "traffic/Vehicle_Traffic_OverTake.h"

namespace kerbside {
namespace {

// Moved less than this in a second: standing.
constexpr float kStill = 0.3f;
// Rings longer than this are not looked for (a junction holds four approaches).
constexpr int kLongestRing = 8;
// A car's red line lies within this of its front bumper while it waits there.
constexpr float kLineReach = 0.6f;
// A vehicle's origin lies at most this far beyond where a ray meets it: half a bus.
constexpr float kHalfLongest = 7.0f;

// The vehicle `hit` found, if it is still where the ray met it: the overtaking car and the bike
// keep their last hit when their rays meet nothing, and the vehicle may have driven off since.
// The bus counts when traffic queues behind it; one facing or crossing it may be what the bus
// waits for, and is not held by it.
GameObject* VehicleHit(const RaycastHit& hit, const GameObject& from, float reach) {
    const Vector3 at = from.transform()->position();
    if (!hit.rigidbody || !hit.collider || Vec3::Distance(hit.point, at) > reach + 3.0f) {
        return nullptr;
    }
    GameObject* other = hit.rigidbody->gameObject();
    if (Vec3::Distance(other->transform()->position(), at) > reach + 3.0f + kHalfLongest) {
        return nullptr;
    }
    const bool bus =
        other->CompareTag("Player") || hit.collider->gameObject()->CompareTag("PlayerFollow");
    const bool queued =
        bus && glm::dot(other->transform()->forward(), from.transform()->forward()) > 0.7f;
    const bool vehicle = other->CompareTag("TrafficVehicle") || queued;
    return other->activeInHierarchy() && vehicle ? other : nullptr;
}

}  // namespace

void TrafficGridlock::Start() {
    InvokeRepeating(&TrafficGridlock::Look, 1.0f, 1.0f);
}

GameObject* TrafficGridlock::Blocker(const GameObject& vehicle) {
    if (const auto* car = vehicle.GetComponent<Vehicle_TrafficHandler>()) {
        // Braking for a vehicle gives less than full torque; the hit kept is that vehicle.
        return car->CurrentTorque < car->MaxTorque
                   ? VehicleHit(car->Hit, vehicle, car->SensorLength)
                   : nullptr;
    }
    if (const auto* car = vehicle.GetComponent<Vehicle_Traffic_OverTake>()) {
        return VehicleHit(car->Hit, vehicle, car->SensorLength);
    }
    if (const auto* bike = vehicle.GetComponent<Bike_TrafficHandler>()) {
        return VehicleHit(bike->Hit, vehicle, bike->SensorLength);
    }
    return nullptr;
}

float TrafficGridlock::Standing(const GameObject& vehicle) {
    Track& t = tracks_[&vehicle];
    const Vector3 p = vehicle.transform()->position();
    if (t.look != look_) {
        // Not looked at last time: standing counts from now.
        const bool still = t.look == look_ - 1 && Vec3::Distance(p, t.last) < kStill;
        t.standing = still ? t.standing + 1.0f : 0.0f;
        t.last = p;
        t.look = look_;
    }
    return t.standing;
}

bool TrafficGridlock::WantsToMove(const GameObject& vehicle) const {
    if (Blocker(vehicle)) {
        return false;
    }
    if (const auto* car = vehicle.GetComponent<Vehicle_TrafficHandler>()) {
        // A car keeps the red it last saw; one knocked or slewed out of the line waits for a
        // green it can no longer see.
        return car->IsSignalOpen || !AtClosedLine(vehicle);
    }
    // A bike's own stops last seconds, not the stuck time.
    return vehicle.GetComponent<Bike_TrafficHandler>() ||
           vehicle.GetComponent<Vehicle_Traffic_OverTake>();
}

bool TrafficGridlock::AtClosedLine(const GameObject& vehicle) const {
    const Transform* t = vehicle.transform();
    // Lines are met by the front bumper, where the middle sensor sits.
    const auto* car = vehicle.GetComponent<Vehicle_TrafficHandler>();
    const Vector3 nose = car && car->F_MidSensor ? car->F_MidSensor->position() : t->position();
    for (Collider* c : Physics::OverlapSphere(nose, kLineReach, LineLayers)) {
        const GameObject* line = c->gameObject();
        const auto* signal = line->GetComponent<TrafficSignal>();
        if (signal && signal->IsRed && line->CompareTag("SignalEnemy") &&
            glm::dot(t->forward(), line->transform()->up()) < 0.0f) {
            return true;
        }
    }
    return false;
}

void TrafficGridlock::BreakRing(GameObject& car) {
    GameObject* next = Blocker(car);
    int length = 1;
    for (; next && next != &car && length < kLongestRing; ++length) {
        next = Standing(*next) >= StandingSeconds ? Blocker(*next) : nullptr;
    }
    if (next != &car) {
        return;
    }
    const Vector3 at = car.transform()->position();
    spdlog::info("Traffic locked in a ring of {} at ({:.0f}, {:.0f}): {} goes back to the pool",
                 length, at.x, at.z, car.name());
    car.GetComponent<Vehicle_TrafficHandler>()->DisableThisCar();
    ++broken;
}

void TrafficGridlock::ClearJunction(const Square& square) {
    int standing = 0;
    GameObject* longest = nullptr;
    for (GameObject* v : vehicles_) {
        const Vector3 p = v->transform()->position();
        if (!v->activeInHierarchy() || std::abs(p.x - square.centre.x) > square.half ||
            std::abs(p.z - square.centre.y) > square.half || Standing(*v) < JunctionSeconds) {
            continue;
        }
        ++standing;
        const auto* car = v->GetComponent<Vehicle_TrafficHandler>();
        if (car && car->inPool && (!longest || Standing(*v) > Standing(*longest))) {
            longest = v;
        }
    }
    if (standing < 2 || !longest) {
        return;
    }
    spdlog::info("Traffic locked in the junction at ({:.0f}, {:.0f}): {} goes back to the pool",
                 square.centre.x, square.centre.y, longest->name());
    longest->GetComponent<Vehicle_TrafficHandler>()->DisableThisCar();
    ++broken;
}

void TrafficGridlock::Look() {
    TrafficPool* pool = TrafficPool::Instance;
    if (!pool) {
        return;
    }
    ++look_;
    // The pool's cars and the rest of the traffic: the active traffic bodies.
    vehicles_.clear();
    for (const TrafficBody* traffic : gameObject()->world().registry<TrafficBody>().items()) {
        if (traffic->body()) {
            vehicles_.push_back(traffic->gameObject());
            Standing(*traffic->gameObject());
        }
    }
    for (GameObject* car : pool->CarsInPool) {
        if (car->activeInHierarchy() && Standing(*car) >= StandingSeconds) {
            BreakRing(*car);
        }
    }
    for (const Square& square : Junctions) {
        ClearJunction(square);
    }
    RoadRescue* rescue = RoadRescue::Instance;
    for (GameObject* v : vehicles_) {
        if (!v->activeInHierarchy()) {
            continue;
        }
        // Only trying to drive counts: a car that waited long at a red line or in a queue is
        // not stuck in the second it may go. A second held only pauses the count, so a vehicle
        // crossing in front for a moment does not start it again; getting away from the spot
        // does.
        Track& t = tracks_[v];
        const Vector3 p = v->transform()->position();
        if (Vec3::Distance(p, t.spot) > StuckReach) {
            t.spot = p;
            t.stuck = 0.0f;
        } else if (WantsToMove(*v)) {
            t.stuck += 1.0f;
        }
        const float limit =
            v->GetComponent<Vehicle_Traffic_OverTake>() ? OvertakerStuckSeconds : StuckSeconds;
        if (rescue && t.stuck >= limit && rescue->PutAhead(*v)) {
            t.standing = 0.0f;
            t.stuck = 0.0f;
        }
    }
}

}  // namespace kerbside
