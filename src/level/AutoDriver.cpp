#include "level/AutoDriver.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "bus/SimpleCarController.h"
#include "level/GamePlay.h"
#include "platform/object/FlatMath.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/time/Time.h"
#include "signals/SemaphoreCycle.h"
#include "signals/TrafficSignal.h"
#include "signals/TrafficSignalManager.h"

namespace kerbside {
namespace {

// The bus's speed read-out is in km/h; distances are metres.
constexpr float kKmh = 3.6f;
constexpr float kBraking = 2.2f;      // m/s², planned slowing
constexpr float kHardBraking = 4.5f;  // m/s², what a red line may still ask for
constexpr float kSideGrip = 1.6f;     // m/s² of cornering the driver allows itself
constexpr float kStopCreep = 6.0f;    // km/h into a station, safely below its limit of 10
constexpr float kQueueGap = 5.0f;     // metres kept to the vehicle ahead
constexpr float kPatience = 12.0f;    // seconds in a queue that does not move
constexpr float kSamePlace = 3.0f;    // metres within which the bus is where it was
constexpr float kPullAway = 0.6f;     // m/s², what the bus gains from rest to 20 km/h
// Past a line's junction edge by this much the bus's tail has left its trigger.
constexpr float kLineClearance = 1.0f;
constexpr float kClearMargin = 1.0f;  // seconds a line must stay open beyond that
constexpr float kJustOpened = 1.0f;   // seconds after it is seen turn green

// The speed (km/h) from which the bus can slow to `end` within `distance` metres.
float SpeedToSlowIn(float distance, float end, float braking) {
    const float v = end / kKmh;
    return std::sqrt(v * v + 2.0f * braking * std::max(0.0f, distance)) * kKmh;
}

// Seconds to drive `distance` metres from `speed` (m/s), pulling away at kPullAway up to `top`;
// above `top` the bus slows to it at once.
float SecondsToCover(float distance, float speed, float top) {
    top = std::max(top, 1.0f);
    const float v = std::min(speed, top);
    const float gaining = (top * top - v * v) / (2.0f * kPullAway);
    if (distance <= gaining) {
        return (std::sqrt(v * v + 2.0f * kPullAway * distance) - v) / kPullAway;
    }
    return (top - v) / kPullAway + (distance - gaining) / top;
}

}  // namespace

bool AutoDriver::enabled_ = false;

void AutoDriver::Start() {
    for (GameObject* o : GameObject::FindGameObjectsWithTag("Signal")) {
        if (auto* signal = o->GetComponent<TrafficSignal>()) {
            const auto* box = o->GetComponent<BoxCollider>();
            Line line;
            line.signal = signal;
            line.transform = o->transform();
            line.at = line.transform->position();
            line.halfWidth = box ? box->size().x * 0.5f : 3.0f;
            line.depth = box ? box->size().y : 10.0f;
            lines_.push_back(line);
        }
    }
    FindLineOwners();
}

// Each line's junction: the line manager or semaphore that switches it, and the traffic's line
// of the same approach, whose junction edge is the stop line.
void AutoDriver::FindLineOwners() {
    const auto find = [this](const TrafficSignal* signal) -> Line* {
        const auto it = std::find_if(lines_.begin(), lines_.end(),
                                     [signal](const Line& l) { return l.signal == signal; });
        return it == lines_.end() ? nullptr : &*it;
    };
    const auto stopAt = [](Line& line, const TrafficSignal* traffic) {
        const auto* box = traffic ? traffic->gameObject()->GetComponent<BoxCollider>() : nullptr;
        if (!box) {
            return;
        }
        const Vector3 up = FlatDirection(line.transform->up());
        const Vector3 ours = line.transform->position() - up * (line.depth * 0.5f);
        const Vector3 theirs = traffic->transform()->position() - up * (box->size().y * 0.5f);
        line.stopBack = std::clamp(glm::dot(theirs - ours, up), 0.0f, line.depth);
    };
    for (GameObject* o : gameObject()->world().objects()) {
        if (const auto* manager = o->GetComponent<TrafficSignalManager>();
            manager && !manager->OnlyforTraffic) {
            for (std::size_t i = 0; i < manager->Signals.size(); ++i) {
                if (Line* line = find(manager->Signals[i])) {
                    line->manager = manager;
                    const auto& traffic = manager->SignalsForTraffic;
                    stopAt(*line, i < traffic.size() ? traffic[i] : nullptr);
                }
            }
        }
        if (const auto* cycle = o->GetComponent<SemaphoreCycle>()) {
            for (const SemaphoreCycle::Approach& a : cycle->approaches) {
                for (const TrafficSignal* bus : a.busLines) {
                    if (Line* line = find(bus)) {
                        line->cycle = cycle;
                        line->lamp = a.lamp;
                        stopAt(*line, a.lines.empty() ? nullptr : a.lines.front());
                    }
                }
            }
        }
    }
}

float AutoDriver::SecondsOpen(const Line& line) {
    if (line.signal->IsRed) {
        return 0.0f;
    }
    if (line.manager) {
        // A junction of one line reopens it in the step it closes it.
        return line.manager->SignalsForTraffic.size() > 1 ? line.manager->secondsToNextLine()
                                                          : 1e9f;
    }
    if (line.cycle && line.lamp) {
        return line.cycle->SecondsToRed(*line.lamp);
    }
    return 1e9f;
}

void AutoDriver::Release() {
    if (GamePlay* g = GamePlay::instance) {
        g->Accelerate = false;
        g->Brake = false;
        g->Left = false;
        g->Right = false;
    }
}

bool AutoDriver::DriveTo(const std::string& place) {
    const Transform* marker = FindCityPlace(place);
    return marker && DriveTo(marker->position(), marker->forward());
}

bool AutoDriver::DriveTo(const Vector3& position, const Vector3& forward) {
    const DriveGoal goal{position, forward, DriveGoal::Kind::Arrive, true, 0.0f};
    if (!PlanLeg(goal)) {
        return false;
    }
    goals = {goal};
    next_ = 0;
    loop = false;
    stopSeen_ = false;
    return true;
}

bool AutoDriver::PlanLeg(const DriveGoal& goal) {
    GamePlay* g = GamePlay::instance;
    SimpleCarController* bus = g ? g->_currentCar : nullptr;
    if (!bus) {
        return false;
    }
    if (!plannerRead_) {
        planner_ = RoutePlanner::FromScene();
        plannerRead_ = true;
    }
    const Transform* t = bus->transform();
    if (const Transform* body = t->Find("BodyCollider")) {
        if (const auto* box = body->gameObject()->GetComponent<BoxCollider>()) {
            halfLength_ = box->size().z * 0.5f;
        }
    }
    std::vector<Vector3> points;
    if (goal.planned && !planner_.empty()) {
        points = planner_.Plan(t->position(), t->forward(), goal.position, goal.forward);
        if (points.empty()) {
            return false;
        }
    } else {
        points = {goal.position};
    }
    points.insert(points.begin(), t->position());
    if (goal.kind != DriveGoal::Kind::Arrive) {
        // On through the goal, so the bus meets what stands there with its whole length.
        points.push_back(goal.position + FlatDirection(goal.forward) * (halfLength_ * 2.0f + 8.0f));
    }
    UsePath(std::move(points));
    passing_ = nullptr;
    goalArc_ = goal.kind == DriveGoal::Kind::Arrive ? arc_.back() : arc_[arc_.size() - 2];
    return true;
}

void AutoDriver::UsePath(std::vector<Vector3> points) {
    path_ = std::move(points);
    arc_.assign(path_.size(), 0.0f);
    for (std::size_t i = 1; i < path_.size(); ++i) {
        arc_[i] = arc_[i - 1] + FlatDistance(path_[i - 1], path_[i]);
    }
    segment_ = 0;
}

void AutoDriver::Advance() {
    path_.clear();
    ++next_;
    if (next_ >= static_cast<int>(goals.size()) && loop) {
        next_ = 0;
    }
}

float AutoDriver::Locate(const Vector3& at, float& off) {
    float bestDistance = 1e9f;
    float bestArc = arc_[segment_];
    int bestSegment = segment_;
    const int last = std::min(static_cast<int>(path_.size()) - 2, segment_ + 6);
    for (int i = segment_; i <= last; ++i) {
        const Vector3 a = path_[i];
        const Vector3 d{path_[i + 1].x - a.x, 0.0f, path_[i + 1].z - a.z};
        const float length2 = d.x * d.x + d.z * d.z;
        const float u =
            length2 > 1e-6f
                ? std::clamp(((at.x - a.x) * d.x + (at.z - a.z) * d.z) / length2, 0.0f, 1.0f)
                : 0.0f;
        const Vector3 p = a + d * u;
        const float distance = FlatDistance(p, at);
        if (distance < bestDistance - 0.01f) {
            bestDistance = distance;
            bestArc = arc_[i] + (arc_[i + 1] - arc_[i]) * u;
            bestSegment = i;
        }
    }
    segment_ = bestSegment;
    off = bestDistance;
    return bestArc;
}

Vector3 AutoDriver::PointAt(float s) const {
    if (s >= arc_.back()) {
        return path_.back();
    }
    const auto it = std::upper_bound(arc_.begin(), arc_.end(), s);
    const std::size_t i = std::max<std::size_t>(1, it - arc_.begin());
    const float span = arc_[i] - arc_[i - 1];
    const float u = span > 1e-4f ? (s - arc_[i - 1]) / span : 0.0f;
    return Vec3::Lerp(path_[i - 1], path_[i], u);
}

// A bend's radius, from the turn over a short window, sets its speed.
float AutoDriver::BendSpeed(float at) const {
    constexpr float kWindow = 8.0f;
    if (at + kWindow > arc_.back()) {
        return 1e9f;
    }
    const Vector3 a = FlatDirection(PointAt(at) - PointAt(at - kWindow));
    const Vector3 b = FlatDirection(PointAt(at + kWindow) - PointAt(at));
    const float turn = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    return turn < 0.05f ? 1e9f : std::sqrt(kSideGrip * kWindow / turn) * kKmh;
}

// The fastest speed from which every bend in the next stretch can be taken; the distance to a
// bend allows more than its own speed.
float AutoDriver::SpeedForBends(float s) const {
    float limit = 1e9f;
    for (float ahead = 0.0f; ahead < 60.0f; ahead += 4.0f) {
        const float bend = BendSpeed(s + ahead);
        if (bend < 1e9f) {
            limit = std::min(limit, SpeedToSlowIn(ahead - halfLength_ * 0.5f, bend, kBraking));
        }
    }
    return limit;
}

// Lines ahead of the bus on its own approach. The bus is judged as its tail leaves a line, so
// it goes on only if that happens before the line closes; otherwise, and at green while
// traffic still crosses the junction, it stops with its nose at the traffic's stop line, or
// where it stands once over it, unless it is too close to stop before leaving the line.
// `redAhead` tells whether one of them is red, wherever the bus stands.
float AutoDriver::SpeedForSignals(const Vector3& nose, const Vector3& forward, float speed, float s,
                                  float cruise, bool& redAhead) {
    float limit = 1e9f;
    redAhead = false;
    const float v = speed / kKmh;
    const float stopping = v * v / (2.0f * kHardBraking);
    for (Line& line : lines_) {
        // Where it stands first: most lines are far away.
        const Vector3 rel = line.at - nose;
        const float along = rel.x * forward.x + rel.z * forward.z;
        const float side = std::abs(rel.x * forward.z - rel.z * forward.x);
        if (along < -6.0f || along > 80.0f || side > line.halfWidth + 1.5f) {
            continue;
        }
        if (!line.transform->gameObject()->activeInHierarchy()) {
            continue;
        }
        const Vector3 up = FlatDirection(line.transform->up());
        const float facing = glm::dot(up, forward);
        if (facing > -0.7f) {
            continue;  // not an approach the bus is driving along toward its junction
        }
        const Vector3 edge = line.transform->position() - up * (line.depth * 0.5f);
        const Vector3 toEdge = edge - nose;
        const float toExit = toEdge.x * forward.x + toEdge.z * forward.z;
        if (toExit < 0.0f) {
            continue;  // the nose is in the junction: on through
        }
        const float toStop = toExit + line.stopBack * facing - 0.3f;
        const float leave = toExit + halfLength_ * 2.0f + kLineClearance;
        float top = cruise;
        for (float at = s + halfLength_; at < s + halfLength_ + leave; at += 4.0f) {
            top = std::min(top, BendSpeed(at));
        }
        // A line that has just opened is taken whatever the estimate says: waiting for the next
        // green brings no longer one.
        const float now = Time::time();
        if (line.signal->IsRed) {
            line.redSeenAt = now;
        }
        const bool closed =
            line.signal->IsRed ||
            (now > line.redSeenAt + kJustOpened &&
             SecondsOpen(line) < SecondsToCover(leave, v, top / kKmh) + kClearMargin);
        redAhead = redAhead || line.signal->IsRed;
        const bool canStop = toStop > 0.0f && stopping <= toStop + 0.5f;
        const bool canHold = stopping <= toExit - 0.5f;
        if (!closed && (toStop > 14.0f || !(canStop || canHold) || !CrossTraffic(edge, forward))) {
            continue;
        }
        if (canStop) {
            limit = std::min(limit, toStop < 0.5f ? 0.0f : SpeedToSlowIn(toStop, 0.0f, kBraking));
        } else if (canHold) {
            limit = 0.0f;  // over the stop line already: wait there
        }
    }
    return limit;
}

// A traffic vehicle moving in or into the junction beyond `edge` other than along the bus's
// own way: crossing, turning, or coming the other way (and maybe turning across the bus), or,
// heeding no signals, coming at it too fast to stop short of it.
bool AutoDriver::CrossTraffic(const Vector3& edge, const Vector3& forward) {
    constexpr float kReach = 9.0f;
    constexpr float kArea = kReach + 4.0f;
    constexpr float kLook = 40.0f;
    constexpr float kTheirBraking = 3.0f;  // m/s², a car braking firmly
    const Vector3 centre = edge + forward * kReach;
    for (const auto* vehicle : traffic_.Near(centre, kLook)) {
        const Rigidbody* body = vehicle->box->attachedRigidbody();
        if (!body) {
            continue;
        }
        const Vector3 v{body->velocity().x, 0.0f, body->velocity().z};
        const float speed = std::hypot(v.x, v.z);
        if (speed <= 1.0f ||
            glm::dot(FlatDirection(body->transform()->forward()), forward) >= 0.7f) {
            continue;
        }
        const Vector3 at = body->transform()->position();
        const float out = FlatDistance(at, centre) - kArea;
        if (out <= 0.0f) {
            return true;
        }
        const float closing = glm::dot(v, FlatDirection(centre - at));
        if (!vehicle->heedsSignals && closing > 0.0f &&
            closing * closing / (2.0f * kTheirBraking) > out) {
            return true;
        }
    }
    return false;
}

// A traffic vehicle that, going on as it goes, would meet the front of the bus going on as it
// goes within the next seconds: one turning or crossing in front. The vehicle ahead in the
// bus's own lane is the queue's, not this.
bool AutoDriver::ConflictAhead(const Vector3& nose, const Vector3& forward, float speed) {
    constexpr float kHorizon = 2.5f;
    constexpr float kClearance = 2.9f;
    const float v = speed / kKmh;
    for (const auto* vehicle : traffic_.Near(nose + forward * 8.0f, 18.0f)) {
        const Rigidbody* body = vehicle->box->attachedRigidbody();
        if (!body || vehicle->object == passing_) {
            continue;
        }
        const Vector3 at = body->transform()->position();
        const Vector3 heading = FlatDirection(body->transform()->forward());
        const Vector3 rel = at - nose;
        const float side = std::abs(rel.x * forward.z - rel.z * forward.x);
        if (glm::dot(heading, forward) > 0.8f && side < 2.0f) {
            continue;
        }
        if (rel.x * forward.x + rel.z * forward.z < -halfLength_) {
            continue;  // beside or behind the bus
        }
        const Vector3 velocity = body->velocity();
        if (std::hypot(velocity.x, velocity.z) < 1.5f) {
            continue;  // standing: the queue's rays see it
        }
        for (float t = 0.0f; t <= kHorizon; t += 0.25f) {
            const Vector3 front = nose + forward * (v * t);
            const Vector3 car = at + Vector3(velocity.x, 0.0f, velocity.z) * t;
            const Vector3 d = car - front;
            const float back = std::clamp(-(d.x * forward.x + d.z * forward.z), 0.0f, 4.0f);
            if (FlatDistance(car, front - forward * back) < kClearance) {
                return true;
            }
        }
    }
    return false;
}

// The distance to the nearest traffic vehicle in front, along three rays toward `toward`;
// the vehicle being overtaken does not count.
float AutoDriver::GapToTraffic(const Vector3& nose, const Vector3& toward,
                               const GameObject*& vehicle) {
    constexpr float kReach = 30.0f;
    const Vector3 side{toward.z, 0.0f, -toward.x};
    float gap = 1e9f;
    for (float offset : {0.0f, -1.1f, 1.1f}) {
        RaycastHit hit;
        const Vector3 origin = nose + side * offset + Vector3(0.0f, 1.0f, 0.0f) + toward * 0.3f;
        // Only a ray that passes a vehicle's box can find one; the physics ray then says
        // whether something else stands in front of it.
        if (!traffic_.RayMeets(origin, toward, kReach) ||
            !Physics::Raycast(origin, toward, hit, kReach) || !hit.collider) {
            continue;
        }
        const GameObject* o = hit.collider->gameObject();
        if (o->tag() == "TrafficVehicle" && o != passing_ && hit.distance < gap) {
            gap = hit.distance;
            vehicle = o;
        }
    }
    // A vehicle of the bus's lane already against its nose holds the rays' starts inside it,
    // where they see nothing.
    if (gap > 1.0f) {
        for (const auto* near : traffic_.Near(nose + toward * 1.5f, 2.0f)) {
            const GameObject* o = near->object;
            if (o == passing_) {
                continue;
            }
            const Vector3 rel = o->transform()->position() - nose;
            if (glm::dot(FlatDirection(o->transform()->forward()), toward) > 0.7f &&
                std::abs(rel.x * toward.z - rel.z * toward.x) < 1.5f) {
                gap = 0.0f;
                vehicle = o;
                break;
            }
        }
    }
    return gap;
}

// Out into the next lane to the left past `vehicle`, `gap` ahead, and back.
void AutoDriver::Overtake(float s, float gap, const GameObject* vehicle) {
    const float back = s + gap + halfLength_ * 3.0f + 14.0f;
    std::vector<Vector3> points{PointAt(s)};
    for (float d = 6.0f; s + d < std::min(back, arc_.back()); d += 3.0f) {
        const Vector3 along = FlatDirection(PointAt(s + d + 1.0f) - PointAt(s + d - 1.0f));
        const float out = std::min({1.0f, d / 8.0f, (back - s - d) / 8.0f}) * 3.6f;
        points.push_back(PointAt(s + d) + Vector3(-along.z, 0.0f, along.x) * out);
    }
    const float goalFrom = goalArc_ - s;
    for (std::size_t i = 0; i < path_.size(); ++i) {
        if (arc_[i] > back) {
            points.push_back(path_[i]);
        }
    }
    UsePath(std::move(points));
    // The detour is hardly longer than the lane it leaves.
    goalArc_ = std::min(goalFrom, arc_.back());
    passing_ = vehicle;
}

// Also while the time scale is 0, as it is once a pick-and-drop level is complete.
void AutoDriver::Update() {
    const GamePlay* g = GamePlay::instance;
    if (g && g->OutcomeShown() && !reported_) {
        reported_ = true;
        spdlog::info("Hands-free driver: {:.0f} m driven, {} signal violations", driven_,
                     g->signalViolations);
    }
}

void AutoDriver::Steer(float wanted) {
    GamePlay* g = GamePlay::instance;
    const float steer = g->_currentCar->horizontalInput();
    g->Right = wanted >= 0.99f || wanted > steer + 0.04f;
    g->Left = !g->Right && (wanted <= -0.99f || wanted < steer - 0.04f);
}

void AutoDriver::Park() {
    GamePlay* g = GamePlay::instance;
    SimpleCarController* bus = g->_currentCar;
    if (!manoeuvre_) {
        manoeuvre_.emplace(*bay);
    }
    ParkingBus pose;
    auto axle = [](WheelCollider* a, WheelCollider* b) {
        return (a->transform()->position() + b->transform()->position()) * 0.5f;
    };
    pose.rearAxle = axle(bus->WheelColl_BL, bus->WheelColl_BR);
    pose.frontAxle = axle(bus->WheelColl_FL, bus->WheelColl_FR);
    pose.centre = bus->transform()->position();
    if (Transform* body = bus->transform()->Find("BodyCollider")) {
        pose.halfLength = body->gameObject()->GetComponent<BoxCollider>()->size().z * 0.5f;
    }
    pose.speed = bus->CurrentSpeed;
    pose.steer = bus->horizontalInput();
    pose.maxSteer = bus->MaxSteerAngle;
    const ParkingCommand c = manoeuvre_->Step(pose);
    Steer(c.steer);
    if (g->Direction != c.direction) {
        // Stand still before changing gear.
        g->Accelerate = false;
        g->Brake = true;
        if (bus->CurrentSpeed <= 0.0f) {
            g->ChangeDirection();
        }
        return;
    }
    g->Accelerate = c.speed > 0.0f && bus->CurrentSpeed < c.speed;
    g->Brake = c.speed <= 0.0f || bus->CurrentSpeed > c.speed + 2.0f;
}

void AutoDriver::FixedUpdate() {
    GamePlay* g = GamePlay::instance;
    SimpleCarController* bus = g ? g->_currentCar : nullptr;
    if (!bus) {
        return;
    }
    if (g->SelectControllerPanel && g->SelectControllerPanel->activeSelf()) {
        g->ChangeControls(0);
        g->SelectControllerPanel->SetActive(false);
    }
    if (g->RevivePanel && g->RevivePanel->activeSelf()) {
        Release();
        if (takeRevive) {
            // As the revive control's advert would on its reward.
            g->WatchRewardedVideo();
            g->TakeReward_Revive();
        }
        return;
    }
    const Transform* t = bus->transform();
    driven_ +=
        FlatDistance(t->position(), last_) < 5.0f ? FlatDistance(t->position(), last_) : 0.0f;
    last_ = t->position();
    if (g->OutcomeShown() || (next_ >= static_cast<int>(goals.size()) && !bay)) {
        Release();
        // At rest where it arrived.
        g->Brake =
            !g->OutcomeShown() && !goals.empty() && goals.back().kind == DriveGoal::Kind::Arrive;
        return;
    }
    if (g->AssignedControl != GamePlay::GameControl::Paddle) {
        g->ChangeControls(0);
    }
    if (next_ >= static_cast<int>(goals.size())) {
        Park();
        return;
    }
    const DriveGoal& goal = goals[next_];
    if (g->atStop()) {
        stopSeen_ = true;
        Release();
        return;
    }
    if (stopSeen_) {
        // The stop this goal stood for has been served.
        stopSeen_ = false;
        if (goal.kind == DriveGoal::Kind::Stop) {
            Advance();
            return;
        }
    }
    if (Time::time() < reverseUntil_) {
        BackOff(*g);
        return;
    }
    if (path_.empty() && !PlanLeg(goal)) {
        // No way along the network from here: straight at it.
        DriveGoal direct = goal;
        direct.planned = false;
        PlanLeg(direct);
    }

    traffic_.Refresh(gameObject()->world());
    const Vector3 forward = FlatDirection(t->forward());
    const float speed = bus->CurrentSpeed;
    float off = 0.0f;
    const float s = Locate(t->position(), off);
    const float toGoal = goalArc_ - s;
    switch (goal.kind) {
        case DriveGoal::Kind::Pass:
            if (toGoal < -halfLength_ * 0.5f) {
                Advance();
                return;
            }
            break;
        case DriveGoal::Kind::Stop:
            if (toGoal < -halfLength_ - 4.0f) {
                path_.clear();  // overshot without the stop catching the bus: round again
                return;
            }
            break;
        case DriveGoal::Kind::Arrive:
            if (toGoal < 1.0f && speed < 1.0f) {
                Advance();
                return;
            }
            break;
    }
    if (off > 10.0f) {
        path_.clear();  // pushed off the line: plan again from here
        return;
    }

    // Aim at a point ahead on the line; the paddles move the steering a little each step, so
    // press towards the wanted angle and let go near it.
    const float lookahead = std::clamp(speed / kKmh * 1.1f, 5.0f, 14.0f);
    const Vector3 aim = PointAt(s + lookahead);
    const Vector3 local = t->InverseTransformPoint(aim);
    const float angle = std::atan2(local.x, std::max(local.z, 0.5f)) * Mathf::Rad2Deg;
    Steer(std::clamp(angle / std::max(bus->MaxSteerAngle, 1.0f) * 1.6f, -1.0f, 1.0f));

    const float cruise = goal.speed > 0.0f ? goal.speed : cruiseSpeed;
    float target = std::min(cruise, SpeedForBends(s));
    const Vector3 nose = t->position() + forward * halfLength_;
    switch (goal.kind) {
        case DriveGoal::Kind::Stop:
            // Slow to a crawl by the time the nose reaches the stop, then crawl in.
            target =
                std::min(target, SpeedToSlowIn(toGoal - halfLength_ - 3.0f, kStopCreep, kBraking));
            break;
        case DriveGoal::Kind::Arrive:
            target = std::min(target,
                              toGoal < 0.6f ? 0.0f : SpeedToSlowIn(toGoal - 0.6f, 2.0f, kBraking));
            break;
        case DriveGoal::Kind::Pass:
            break;
    }
    bool redAhead = false;
    const float sig = SpeedForSignals(nose, forward, speed, s, cruise, redAhead);
    target = std::min(target, sig);
    const bool signalHold = target < 0.5f;

    const bool conflict = ConflictAhead(nose, forward, speed);
    if (conflict) {
        target = 0.0f;  // below the crash speed a contact does not count
    }
    const GameObject* ahead = nullptr;
    const float gap =
        GapToTraffic(nose, FlatDirection(PointAt(s + halfLength_ + 10.0f) - nose), ahead);
    const float traffic = gap < kQueueGap ? 0.0f : SpeedToSlowIn(gap - kQueueGap, 0.0f, kBraking);
    if (traffic < 1.0f && speed < 1.0f) {
        const Vector3 across = ahead ? FlatDirection(ahead->transform()->forward()) : forward;
        const bool facing = glm::dot(across, forward) < 0.7f;
        // Only green time counts toward giving up on a queue, and a red light does not restart
        // it: a queue standing before the bus's own red line moves on at green. A vehicle facing
        // or crossing the bus is no such queue.
        const bool waiting = signalHold || (redAhead && !facing);
        if (!waiting) {
            queued_ += Time::fixedDeltaTime();
        }
        if (queued_ > kPatience && !waiting) {
            queued_ = 0.0f;
            if (facing) {
                // Across the bus's way, it waits on the bus as the bus waits on it: make room.
                reverseUntil_ = Time::time() + 3.0f;
                return;
            }
            // The queue does not move (a car stuck, or one waiting on the bus): pass it.
            Overtake(s, gap, ahead);
            return;
        }
    } else if (speed > 3.0f) {
        queued_ = 0.0f;
    }
    target = std::min(target, traffic);

    g->Accelerate = speed < target - 1.0f;
    g->Brake = speed > target + std::min(2.5f, 1.0f + target * 0.1f) || target < 0.5f;
    if (g->Accelerate && speed < 0.5f) {
        stuck_ += Time::fixedDeltaTime();
        if (stuck_ > kPatience * 0.5f) {
            // Against something the rays do not see: back off a little and plan again. Planned
            // again, the way leads back to the same place; the second time there, a point only
            // to be passed is given up, or the bus would back off and return for good.
            stuck_ = 0.0f;
            reverseUntil_ = Time::time() + 2.5f;
            const bool again = FlatDistance(t->position(), stuckAt_) < kSamePlace;
            stuckAt_ = t->position();
            if (again && goal.kind == DriveGoal::Kind::Pass) {
                Advance();
            }
        }
    } else {
        stuck_ = 0.0f;
    }
    if (g->Direction != 1) {
        g->ChangeDirection();
    }
}

void AutoDriver::BackOff(GamePlay& g) {
    g.Left = false;
    g.Right = false;
    g.Brake = false;
    g.Accelerate = true;
    if (g.Direction != -1) {
        g.ChangeDirection();
    }
    if (Time::time() >= reverseUntil_ - Time::fixedDeltaTime()) {
        g.Accelerate = false;
        path_.clear();
    }
}

}  // namespace kerbside
