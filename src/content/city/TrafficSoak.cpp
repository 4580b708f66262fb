#include "content/city/TrafficSoak.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>

#include <spdlog/spdlog.h>

#include "audio/GameSounds.h"
#include "bus/SimpleCarController.h"
#include "content/BuildList.h"
#include "content/city/CityScene.h"
#include "core/PrefKeys.h"
#include "core/Random.h"
#include "level/GamePlay.h"
#include "platform/object/FlatMath.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"
#include "platform/time/Time.h"
#include "signals/TrafficSignal.h"
#include "traffic/Bike_TrafficHandler.h"
#include "traffic/RoadRescue.h"
#include "traffic/TrafficGridlock.h"
#include "traffic/TrafficLod.h"
#include "traffic/TrafficPool.h"
#include "traffic/Vehicle_TrafficHandler.h"
#include "traffic/Vehicle_Traffic_OverTake.h"

namespace kerbside {
namespace {

// Counts the car's collisions with the pool's other cars and with the rest of the traffic
// (overtaking cars and bikes). Touching bodies part and meet again many times in one crash, so
// contacts of one pair count as one collision until they have been apart for a while.
class CarContacts : public Behaviour {
public:
    struct Tally {
        int pool = 0;
        int others = 0;
        std::map<std::pair<const GameObject*, const GameObject*>, float> lastContact;

        // A touch of the pool's car `car` and `other`, unless the two touched just before.
        void Touch(const GameObject* car, const GameObject* other, bool otherPooled) {
            const float now = Time::time();
            auto [it, first] = lastContact.try_emplace({car, other}, now);
            const bool counts = first || now - it->second > kApart;
            it->second = now;
            if (counts) {
                ++(otherPooled ? pool : others);
            }
        }
    };
    Tally* tally = nullptr;

    void OnCollisionEnter(const Collision& collision) override {
        const GameObject* other = collision.gameObject;
        if (!other || !other->CompareTag("TrafficVehicle")) {
            return;
        }
        const bool pooled = Pooled(*other);
        // The pool's pairs are seen from both cars; each is counted from one side.
        if (pooled && other < gameObject()) {
            return;
        }
        tally->Touch(gameObject(), other, pooled);
    }

    static bool Pooled(const GameObject& vehicle) {
        const auto* driver = vehicle.GetComponent<Vehicle_TrafficHandler>();
        return driver && driver->inPool;
    }

private:
    static constexpr float kApart = 5.0f;
};

// The ground plan of a vehicle's box: centre, half sizes and axes.
struct Footprint {
    Vector2 centre, right, forward;
    float halfWidth, halfLength;

    explicit Footprint(const BoxCollider& box) {
        const Transform* t = box.transform();
        const Vector3 c = t->position() + t->rotation() * box.center();
        const Vector3 r = t->right(), f = t->forward();
        centre = {c.x, c.z};
        right = Vec2Normalized({r.x, r.z});
        forward = Vec2Normalized({f.x, f.z});
        halfWidth = box.size().x * 0.5f;
        halfLength = box.size().z * 0.5f;
    }
    static Vector2 Vec2Normalized(const Vector2& v) {
        const float l = glm::length(v);
        return l > 1e-6f ? v / l : Vector2(1.0f, 0.0f);
    }
    float Reach(const Vector2& axis) const {
        return halfWidth * std::abs(glm::dot(right, axis)) +
               halfLength * std::abs(glm::dot(forward, axis));
    }
    bool Overlaps(const Footprint& o) const {
        const Vector2 d = o.centre - centre;
        for (const Vector2& axis : {right, forward, o.right, o.forward}) {
            if (std::abs(glm::dot(d, axis)) > Reach(axis) + o.Reach(axis)) {
                return false;
            }
        }
        return true;
    }
};

// Kinematic vehicles (those moved along their lanes far from the bus) meet no contacts in the
// physics world, so where two of them overlap is found from their boxes.
void TouchesOfKinematicVehicles(CarContacts::Tally& tally) {
    const auto& bodies = World::Current().registry<TrafficBody>().items();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const BoxCollider* a = bodies[i]->box;
        const Rigidbody* ra = a ? a->attachedRigidbody() : nullptr;
        if (!ra || !ra->isKinematic() || !a->enabled()) {
            continue;
        }
        const Footprint fa(*a);
        // Each kinematic pair once; a kinematic and a dynamic one meet in the physics.
        for (std::size_t j = i + 1; j < bodies.size(); ++j) {
            const BoxCollider* b = bodies[j]->box;
            const Rigidbody* rb = b ? b->attachedRigidbody() : nullptr;
            if (!rb || !rb->isKinematic() || !b->enabled()) {
                continue;
            }
            const GameObject* va = ra->gameObject();
            const GameObject* vb = rb->gameObject();
            if (glm::distance(fa.centre, Footprint(*b).centre) > 8.0f ||
                !fa.Overlaps(Footprint(*b))) {
                continue;
            }
            const bool pooledA = CarContacts::Pooled(*va), pooledB = CarContacts::Pooled(*vb);
            // Keyed as the physics contacts are: a pool pair from its lower car.
            if (pooledA && pooledB) {
                tally.Touch(std::min(va, vb), std::max(va, vb), true);
            } else if (pooledA || pooledB) {
                tally.Touch(pooledA ? va : vb, pooledA ? vb : va, false);
            }
        }
    }
}

bool Finite(const Vector3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

int NearestNode(const CityTrafficNetwork& net, const Vector3& p) {
    int best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < net.nodes.size(); ++i) {
        const float d = FlatDistance(net.nodes[i].position, p);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Horizontal distance from `p` to the nearest link of the network.
float FromLanes(const CityTrafficNetwork& net, const Vector3& p) {
    float best = std::numeric_limits<float>::infinity();
    const Vector2 q{p.x, p.z};
    for (const CityTrafficNode& n : net.nodes) {
        const Vector2 a{n.position.x, n.position.z};
        for (int next : n.next) {
            const Vector2 b{net.nodes[next].position.x, net.nodes[next].position.z};
            const Vector2 ab = b - a;
            const float t =
                std::clamp(glm::dot(q - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            best = std::min(best, glm::length(q - (a + ab * t)));
        }
    }
    return best;
}

// Counts the overtaking cars and bikes that drive into a junction's square from an approach
// whose traffic line is closed, looked at every step.
class RedCrossings {
public:
    explicit RedCrossings(const CityLayout& city) : plan_(city.plan) {
        approaches_.resize(plan_.junctions.size());
        for (const CitySignalLine& l : city.traffic.lines) {
            for (Collider* c : Physics::OverlapSphere(l.position, 0.5f)) {
                const GameObject* o = c->gameObject();
                const auto* signal = o->GetComponent<TrafficSignal>();
                if (signal && o->CompareTag("SignalEnemy") &&
                    Vec3::Distance(o->transform()->position(), l.position) < 0.01f) {
                    approaches_[l.junction].push_back({l.rotation * Vec3::up, signal});
                }
            }
        }
        if (GameObject* life = GameObject::Find("StreetLife")) {
            for (int i = 0; i < life->transform()->childCount(); ++i) {
                GameObject* v = life->transform()->GetChild(i)->gameObject();
                if (v->GetComponent<Vehicle_Traffic_OverTake>()) {
                    vehicles_.push_back({v, true});
                } else if (v->GetComponent<Bike_TrafficHandler>()) {
                    vehicles_.push_back({v, false});
                }
            }
        }
    }

    void Look() {
        for (Vehicle& v : vehicles_) {
            const Transform* t = v.object->transform();
            const Vector3 p = t->position();
            const int in = JunctionAt(p);
            if (in >= 0 && in != v.in && ClosedBehind(in, v.outside, t->forward())) {
                ++(v.overtaker ? overtakers : bikes);
                spdlog::info("At {:.0f} s {} drove into junction {} on red", Time::time(),
                             v.object->name(), plan_.junctions[in].name);
            }
            v.in = in;
            if (in < 0) {
                v.outside = p;
            }
        }
    }

    int overtakers = 0;
    int bikes = 0;

private:
    struct Approach {
        Vector3 out;  // along the road, away from the junction
        const TrafficSignal* signal;
    };
    struct Vehicle {
        const GameObject* object;
        bool overtaker;         // else a bike
        int in = -1;            // the junction whose square it is in
        Vector3 outside{0.0f};  // where it was last outside every square
    };

    int JunctionAt(const Vector3& p) const {
        for (std::size_t j = 0; j < plan_.junctions.size(); ++j) {
            const CityJunction& junction = plan_.junctions[j];
            if (std::abs(p.x - junction.position.x) < junction.half &&
                std::abs(p.z - junction.position.z) < junction.half) {
                return static_cast<int>(j);
            }
        }
        return -1;
    }

    // Whether the line of the approach `from` lies on, facing the way in, is closed.
    bool ClosedBehind(int junction, const Vector3& from, const Vector3& forward) const {
        const Vector3 away = from - plan_.junctions[junction].position;
        const Approach* best = nullptr;
        for (const Approach& a : approaches_[junction]) {
            if (!best || glm::dot(a.out, away) > glm::dot(best->out, away)) {
                best = &a;
            }
        }
        return best && best->signal->IsRed && glm::dot(forward, best->out) < 0.0f;
    }

    const CityPlan& plan_;
    std::vector<std::vector<Approach>> approaches_;
    std::vector<Vehicle> vehicles_;
};

// Per car, what the watch remembers between its once-a-second looks.
struct CarTrack {
    Vector3 last{0.0f};
    double standing = 0.0;  // seconds without moving
};

// Farther than this from every lane a car is off the road: half a lane plus a little.
constexpr float kOffLane = 2.5f;
// A queue at a red line clears within a signal cycle; standing this long on green, a car is
// held by something else, which the log names.
constexpr double kLongStand = 60.0;
// The bus creeping and backing off in one place has not moved on.
constexpr float kBusStandRadius = 5.0f;

// What holds a pool car that no vehicle ahead holds: the red it keeps, the lines at its nose
// and what its rays last met.
std::string Held(const GameObject& vehicle) {
    const auto* car = vehicle.GetComponent<Vehicle_TrafficHandler>();
    if (!car || !car->F_MidSensor) {
        return "";
    }
    std::string lines;
    for (Collider* c : Physics::OverlapSphere(car->F_MidSensor->position(), 0.6f)) {
        const GameObject* line = c->gameObject();
        const auto* signal = line->GetComponent<TrafficSignal>();
        if (signal && line->CompareTag("SignalEnemy")) {
            const bool facing =
                glm::dot(vehicle.transform()->forward(), line->transform()->up()) < 0.0f;
            lines +=
                fmt::format(" {} {}", signal->IsRed ? "red" : "open", facing ? "facing" : "passed");
        }
    }
    std::string met = "nothing";
    if (car->Hit.collider) {
        const GameObject* o =
            car->Hit.rigidbody ? car->Hit.rigidbody->gameObject() : car->Hit.collider->gameObject();
        met = fmt::format("{} at {:.1f} m", o->name(),
                          Vec3::Distance(car->Hit.point, car->F_MidSensor->position()));
    }
    return fmt::format(" ({}, {}, torque {}, lines at its nose:{}, its rays last met {})",
                       car->IsSignalOpen ? "open" : "keeps a red",
                       car->simulatedInFull() ? "full" : "far", car->CurrentTorque,
                       lines.empty() ? " none" : lines, met);
}

// The car and the queue ahead of it, each vehicle to the one its sight waits for, and what
// holds the first of them.
void LogLongStand(const GameObject& car, const Vehicle_TrafficHandler& driver, int second) {
    const Vector3 p = car.transform()->position();
    std::string ahead;
    const GameObject* v = TrafficGridlock::Blocker(car);
    const GameObject* first = &car;
    for (int i = 0; v && v != &car && i < 12; ++i, v = TrafficGridlock::Blocker(*v)) {
        const Vector3 q = v->transform()->position();
        ahead += fmt::format(" behind {} at ({:.1f}, {:.1f})", v->name(), q.x, q.z);
        first = v;
    }
    ahead = ahead.empty() ? " nothing ahead" + Held(car) : ahead + Held(*first);
    spdlog::info("At {} s {} stood {} s on green at ({:.1f}, {:.1f}), {}, torque {}, brake {}:{}",
                 second, car.name(), kLongStand, p.x, p.z,
                 driver.simulatedInFull() ? "full" : "far", driver.CurrentTorque,
                 driver.CurrentBrakeTorque, ahead);
}

}  // namespace

std::vector<DriveGoal> LaneTour(const CityTrafficNetwork& net, const Vector3& start, float metres,
                                float spacing, unsigned seed) {
    std::vector<DriveGoal> points;
    if (net.nodes.empty()) {
        return points;
    }
    std::mt19937 dice(seed);
    int node = NearestNode(net, start);
    Vector3 last = net.nodes[node].position;
    // The points follow the lanes already: straight from one to the next.
    points.push_back({last, Vector3(0.0f, 0.0f, 1.0f), DriveGoal::Kind::Pass, false, 25.0f});
    for (float driven = 0.0f; driven < metres;) {
        const std::vector<int>& next = net.nodes[node].next;
        if (next.empty()) {
            break;
        }
        node = next[std::uniform_int_distribution<std::size_t>(0, next.size() - 1)(dice)];
        const Vector3 p = net.nodes[node].position;
        if (FlatDistance(p, last) >= spacing) {
            driven += FlatDistance(p, last);
            const Vector3 along{p.x - last.x, 0.0f, p.z - last.z};
            points.push_back(
                {p, along / FlatDistance(p, last), DriveGoal::Kind::Pass, false, 25.0f});
            last = p;
        }
    }
    return points;
}

TrafficSoakFigures RunTrafficSoak(const TrafficSoakOptions& options) {
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    TrafficSoakFigures f;
    Random::InitState(options.seed);
    Engine engine;
    engine.prefs().SetInt(keys::Mode, 0);
    engine.prefs().SetInt(keys::SelectedVehicle, 0);
    RegisterGameSounds();
    RegisterScenes(engine.scenes());
    engine.Boot(2);
    constexpr float kDt = 0.02f;
    engine.Step(kDt);

    TrafficPool* pool = TrafficPool::Instance;
    GamePlay* game = GamePlay::instance;
    SimpleCarController* bus = game ? game->_currentCar : nullptr;
    if (!pool || !bus) {
        return f;
    }
    const CityLayout city = LayOutCity(CityCatalog());
    // The watch is about the traffic: the bus's own crashes must not end the drive.
    game->CollisionAmountAllowed = 1 << 30;
    auto* driver = bus->gameObject()->AddComponent<AutoDriver>();
    driver->goals =
        LaneTour(city.traffic, bus->transform()->position(), 60000.0f, 9.0f, options.seed);
    driver->loop = true;

    CarContacts::Tally contacts;
    RedCrossings reds(city);
    for (GameObject* car : pool->CarsInPool) {
        car->AddComponent<CarContacts>()->tally = &contacts;
    }
    f.carsInPool = static_cast<int>(pool->CarsInPool.size());
    std::vector<CarTrack> tracks(pool->CarsInPool.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        tracks[i].last = pool->CarsInPool[i]->transform()->position();
    }
    const std::size_t junctions = city.plan.junctions.size();
    std::vector<double> junctionLock(junctions, 0.0);
    RoadRescue* rescue = RoadRescue::Instance;
    const int rescuesBefore = rescue ? rescue->rescues : 0;

    Vector3 busLast = bus->transform()->position();
    Vector3 busStandAt = busLast;
    double busStanding = 0.0;
    const int stepsPerSecond = static_cast<int>(std::lround(1.0f / kDt));
    const int seconds = static_cast<int>(options.gameSeconds);
    for (int second = 1; second <= seconds; ++second) {
        int active = 0;
        for (int s = 0; s < stepsPerSecond; ++s) {
            engine.Step(kDt);
            TouchesOfKinematicVehicles(contacts);
            reds.Look();
        }
        const Vector3 busAt = bus->transform()->position();
        f.busKm += FlatDistance(busAt, busLast) / 1000.0;
        busLast = busAt;
        if (FlatDistance(busAt, busStandAt) < kBusStandRadius) {
            busStanding += 1.0;
            if (busStanding == kLongStand) {
                spdlog::info("At {} s the bus has stood {} s at ({:.1f}, {:.1f})", second,
                             kLongStand, busStandAt.x, busStandAt.z);
            }
        } else {
            busStandAt = busAt;
            busStanding = 0.0;
        }
        f.longestBusStand = std::max(f.longestBusStand, busStanding);
        std::vector<int> standingIn(junctions, 0);
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            GameObject* car = pool->CarsInPool[i];
            CarTrack& t = tracks[i];
            const Vector3 p = car->transform()->position();
            if (!car->activeSelf()) {
                t = {p, 0.0};
                continue;
            }
            ++active;
            if (!Finite(p)) {
                ++f.nonFinite;
                continue;
            }
            if (p.y < -1.0f) {
                ++f.belowGround;
            }
            if (FromLanes(city.traffic, p) > kOffLane) {
                f.offLaneCarSeconds += 1.0;
            }
            const bool still = FlatDistance(p, t.last) < 0.3f;
            t.last = p;
            t.standing = still ? t.standing + 1.0 : 0.0;
            if (!still) {
                continue;
            }
            for (std::size_t j = 0; j < junctions; ++j) {
                const CityJunction& junction = city.plan.junctions[j];
                if (std::abs(p.x - junction.position.x) < junction.half &&
                    std::abs(p.z - junction.position.z) < junction.half) {
                    ++standingIn[j];
                }
            }
            const auto* handler = car->GetComponent<Vehicle_TrafficHandler>();
            if (handler->IsSignalOpen) {
                f.longestStandOnGreen = std::max(f.longestStandOnGreen, t.standing);
                if (t.standing == kLongStand) {
                    LogLongStand(*car, *handler, second);
                }
            }
        }
        for (std::size_t j = 0; j < junctions; ++j) {
            junctionLock[j] = standingIn[j] >= 2 ? junctionLock[j] + 1.0 : 0.0;
            f.longestJunctionLock = std::max(f.longestJunctionLock, junctionLock[j]);
        }
        f.carHours += active / 3600.0;
        f.activeCarsAtEnd = active;
        if (second == static_cast<int>(options.warmUpSeconds)) {
            f.residentMbAfterWarmUp = SystemInfo::residentMemoryMb();
            f.objectsAfterWarmUp = engine.world().objects().size();
        }
    }
    for (GameObject* car : pool->CarsInPool) {
        if (car->activeSelf() && FromLanes(city.traffic, car->transform()->position()) > kOffLane) {
            ++f.lostCars;
        }
    }
    f.carCollisions = contacts.pool;
    f.otherTrafficCollisions = contacts.others;
    f.overtakerRedCrossings = reds.overtakers;
    f.bikeRedCrossings = reds.bikes;
    f.rescues = rescue ? rescue->rescues - rescuesBefore : 0;
    f.residentMbAtEnd = SystemInfo::residentMemoryMb();
    f.objectsAtEnd = engine.world().objects().size();
    f.gameSeconds = seconds;
    f.wallSeconds = std::chrono::duration<double>(Clock::now() - began).count();
    return f;
}

}  // namespace kerbside
