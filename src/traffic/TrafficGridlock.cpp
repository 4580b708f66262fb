#include "traffic/TrafficGridlock.h"

#include <spdlog/spdlog.h>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/Rigidbody.h"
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

// The vehicle `hit` found, if it is still where the ray met it: the overtaking car and the bike
// keep their last hit when their rays meet nothing.
GameObject* VehicleHit(const RaycastHit& hit, const GameObject& from, float reach) {
    if (!hit.rigidbody || Vec3::Distance(hit.point, from.transform()->position()) > reach + 3.0f) {
        return nullptr;
    }
    GameObject* other = hit.rigidbody->gameObject();
    return other->activeInHierarchy() && other->CompareTag("TrafficVehicle") ? other : nullptr;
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

bool TrafficGridlock::WantsToMove(const GameObject& vehicle) {
    if (Blocker(vehicle)) {
        return false;
    }
    if (const auto* car = vehicle.GetComponent<Vehicle_TrafficHandler>()) {
        return car->IsSignalOpen;
    }
    // A bike's own stops last seconds, not the stuck time.
    return vehicle.GetComponent<Bike_TrafficHandler>() ||
           vehicle.GetComponent<Vehicle_Traffic_OverTake>();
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
    RoadRescue* rescue = RoadRescue::Instance;
    for (GameObject* v : vehicles_) {
        if (rescue && v->activeInHierarchy() && Standing(*v) >= StuckSeconds && WantsToMove(*v)) {
            if (rescue->PutBack(*v, "stuck")) {
                tracks_[v].standing = 0.0f;
            }
        }
    }
}

}  // namespace kerbside
