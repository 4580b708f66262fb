#include "level/ParkingManoeuvre.h"

#include <algorithm>
#include <cmath>

namespace kerbside {
namespace {

// Creeping speeds, in the bus's speed read-out: slow enough to stop within a hand's width.
constexpr float kApproachSpeed = 8.0f;
constexpr float kManoeuvreSpeed = 3.0f;
// Out in the aisle, the distance a nose-first bus drives on the bay's axis before its mouth,
// and the radius of the wide turn from the aisle onto the axis.
constexpr float kLineUp = 12.0f;
constexpr float kTurnIn = 10.0f;
// How far in front of the mouth a tail-first swing ends.
constexpr float kSwingMargin = 3.0f;
// A swing ends this near square to the bay; the axis does the rest.
constexpr float kSwingEnd = 25.0f;
// How close to its far end a bus parks, and to the middle of a kerb bay.
constexpr float kDeepEnd = 0.6f;
constexpr float kMiddle = 0.4f;
// A kerb bay is parked in this far out from its middle: straightening, the tail swings out
// toward the kerb by more than that beyond where it ends.
constexpr float kKerbSpace = 0.45f;
constexpr float kLookAhead = 6.0f;
// Longer on the way to the last straight, so a bus handed over still turning off the road does
// not weave.
constexpr float kApproachLookAhead = 10.0f;

Vector3 Flat(const Vector3& v) {
    return {v.x, 0.0f, v.z};
}

Vector3 RightOf(const Vector3& h) {
    return {h.z, 0.0f, -h.x};
}

// The point `ahead` metres on from the nearest point of the line through `on` along `along`.
Vector3 OnLine(const Vector3& on, const Vector3& along, const Vector3& from, float ahead) {
    return on + along * (glm::dot(Flat(from - on), along) + ahead);
}

}  // namespace

float ParkingManoeuvre::TurningRadius(const ParkingBus& bus) {
    const float wheelbase = Vec3::Distance(Flat(bus.frontAxle), Flat(bus.rearAxle));
    return wheelbase / std::tan(std::max(bus.maxSteer, 5.0f) * Mathf::Deg2Rad);
}

float ParkingManoeuvre::PursuitSteer(const ParkingBus& bus, const Vector3& heading,
                                     const Vector3& target) {
    const Vector3 d = Flat(target - bus.rearAxle);
    const float x = glm::dot(d, RightOf(heading));
    const float z = glm::dot(d, heading);
    const float wheelbase = Vec3::Distance(Flat(bus.frontAxle), Flat(bus.rearAxle));
    const float angle = std::atan(2.0f * wheelbase * x / std::max(x * x + z * z, 0.01f));
    return std::clamp(angle * Mathf::Rad2Deg / std::max(bus.maxSteer, 1.0f), -1.0f, 1.0f);
}

Vector3 ParkingManoeuvre::side() const {
    // Along the aisle away from where the bus came in: it passes the bay before it reverses.
    const Vector3 k = RightOf(bay_.forward);
    return glm::dot(Flat(from_ - bay_.centre), k) < 0.0f ? k : -k;
}

float ParkingManoeuvre::LaneOffset() const {
    return bay_.width * 0.5f + 2.0f;
}

Vector3 ParkingManoeuvre::ApproachEnd() const {
    const Vector3 f = bay_.forward;
    const float mouth = bay_.length * 0.5f;
    switch (bay_.kind) {
        case ParkingKind::Reverse:
            // A quarter circle back from here ends square to the bay, short of its mouth.
            return bay_.centre - f * (mouth + radius_ + kSwingMargin) + aisle_ * radius_;
        case ParkingKind::Parallel: {
            // Two arcs of opposite lock move the tail sideways by the lane offset; the ground
            // they cover along the kerb puts the middle of the bus in the middle of the bay.
            const float offset = LaneOffset() - kKerbSpace;
            const float cosTurn = std::max(1.0f - offset / (2.0f * radius_), 0.3f);
            const float along = 2.0f * radius_ * std::sqrt(1.0f - cosTurn * cosTurn);
            return bay_.centre - RightOf(f) * offset + f * (along - rearBack_);
        }
        default:
            return bay_.centre - f * (mouth + kLineUp);
    }
}

void ParkingManoeuvre::Begin(const ParkingBus& bus) {
    begun_ = true;
    from_ = Flat(bus.rearAxle);
    const Vector3 heading = Vec3::Normalized(Flat(bus.frontAxle - bus.rearAxle));
    radius_ = TurningRadius(bus);
    rearBack_ = glm::dot(Flat(bus.centre - bus.rearAxle), heading);
    aisle_ = side();
    const Vector3 end = Flat(ApproachEnd());
    const Vector3 f = bay_.forward;
    switch (bay_.kind) {
        case ParkingKind::Reverse:
            path_ = {from_, end - aisle_ * (radius_ + 10.0f), end};
            break;
        case ParkingKind::Parallel: {
            // Straight onto the lane, then along it.
            const Vector3 onto = end - f * (glm::dot(end - from_, f) - 10.0f);
            const Vector3 lead = end - f * 24.0f;
            path_ = {from_};
            if (glm::dot(lead - onto, f) > 0.0f) {
                path_.push_back(onto);
            }
            path_.push_back(lead);
            path_.push_back(end);
            break;
        }
        default: {
            // Along the aisle, a quarter circle onto the axis, then straight in.
            const Vector3 turn = end - aisle_ * kTurnIn;
            const Vector3 start = turn - f * kTurnIn;
            path_ = {from_};
            if (glm::dot(start - aisle_ * 10.0f - from_, aisle_) > 0.0f) {
                path_.push_back(start - aisle_ * 10.0f);
            }
            for (int step = 0; step <= 6; ++step) {
                const float t = static_cast<float>(step) * 15.0f * Mathf::Deg2Rad;
                path_.push_back(turn - f * (kTurnIn * std::cos(t)) +
                                aisle_ * (kTurnIn * std::sin(t)));
            }
            path_.push_back(Flat(bay_.centre) + f * (bay_.length * 0.5f));
            break;
        }
    }
    leg_ = 0;
}

ParkingCommand ParkingManoeuvre::Step(const ParkingBus& bus) {
    if (!begun_) {
        Begin(bus);
    }
    const Vector3 heading = Vec3::Normalized(Flat(bus.frontAxle - bus.rearAxle));
    switch (stage_) {
        case ParkingStage::Approach:
            return Approach(bus, heading);
        case ParkingStage::Swing:
            return Swing(bus, heading);
        case ParkingStage::Counter:
            return Counter(bus, heading);
        case ParkingStage::Enter:
            return Enter(bus, heading);
        default:
            return {0.0f, 1, 0.0f, bus.speed <= 0.0f};
    }
}

Vector3 ParkingManoeuvre::PathPoint(const Vector3& from, float ahead) {
    // Move on to the next leg once the bus is past the end of this one.
    while (leg_ + 2 < path_.size()) {
        const Vector3 a = path_[leg_];
        const Vector3 b = path_[leg_ + 1];
        if (glm::dot(from - b, Vec3::Normalized(b - a)) < 0.0f) {
            break;
        }
        ++leg_;
    }
    const Vector3 a = path_[leg_];
    const Vector3 b = path_[leg_ + 1];
    const Vector3 along = Vec3::Normalized(b - a);
    float t = std::max(glm::dot(from - a, along), 0.0f) + ahead;
    for (std::size_t i = leg_; i + 2 < path_.size(); ++i) {
        const float length = Vec3::Distance(path_[i], path_[i + 1]);
        if (t <= length) {
            return path_[i] + Vec3::Normalized(path_[i + 1] - path_[i]) * t;
        }
        t -= length;
    }
    const Vector3 last = path_[path_.size() - 2];
    return last + Vec3::Normalized(path_.back() - last) * t;
}

ParkingCommand ParkingManoeuvre::Approach(const ParkingBus& bus, const Vector3& heading) {
    const Vector3 rear = Flat(bus.rearAxle);
    const float ahead = leg_ + 2 < path_.size() ? kApproachLookAhead : kLookAhead;
    ParkingCommand c{PursuitSteer(bus, heading, PathPoint(rear, ahead)), 1, kApproachSpeed, false};
    if (bay_.kind == ParkingKind::Forward) {
        const float depth = glm::dot(Flat(bus.frontAxle) - Flat(bay_.centre), bay_.forward);
        if (depth >= -bay_.length * 0.5f) {
            stage_ = ParkingStage::Enter;
        } else if (depth > -bay_.length * 0.5f - kLineUp) {
            c.speed = kManoeuvreSpeed + 1.0f;
        }
        return c;
    }
    // Stop on the mark: the arcs begin from a standing bus.
    const Vector3 end = path_.back();
    const float toEnd = glm::dot(end - rear, Vec3::Normalized(end - path_[path_.size() - 2]));
    c.speed = std::clamp(toEnd * 0.8f, 1.0f, kApproachSpeed);
    if (toEnd <= 0.2f) {
        c.speed = 0.0f;
        if (bus.speed <= 0.0f) {
            stage_ = ParkingStage::Swing;
            lastRear_ = rear;
            swingPath_ = 0.0f;
            swingStart_ = heading;
        }
    }
    return c;
}

// Full lock, tail toward `toward`: right lock swings a reversing tail to the right.
float ParkingManoeuvre::LockToward(const Vector3& heading, const Vector3& toward) {
    return glm::dot(toward, RightOf(heading)) > 0.0f ? 1.0f : -1.0f;
}

ParkingCommand ParkingManoeuvre::Swing(const ParkingBus& bus, const Vector3& heading) {
    const bool kerb = bay_.kind == ParkingKind::Parallel;
    const Vector3 toward = kerb ? RightOf(bay_.forward) : bay_.forward;
    const float lock = LockToward(swingStart_, toward);
    ParkingCommand c{lock, -1, kManoeuvreSpeed, false};
    // Turn the wheel standing, so the arc is the full-lock circle from its first metre.
    if (std::abs(bus.steer - lock) > 0.08f) {
        c.speed = 0.0f;
        return c;
    }
    const Vector3 rear = Flat(bus.rearAxle);
    swingPath_ += Vec3::Distance(rear, lastRear_);
    lastRear_ = rear;
    if (!kerb) {
        if (Vec3::Angle(heading, -bay_.forward) <= kSwingEnd) {
            stage_ = ParkingStage::Enter;
        }
        return c;
    }
    const float turned = Vec3::Angle(heading, bay_.forward) * Mathf::Deg2Rad;
    const float radius = turned > 5.0f * Mathf::Deg2Rad ? swingPath_ / turned : radius_;
    // The counter arc straightens the bus and carries its tail further in by r(1 - cos).
    const float tail = glm::dot(rear - Flat(bay_.centre), toward);
    if (tail + radius * (1.0f - std::cos(turned)) >= -kKerbSpace ||
        turned > 60.0f * Mathf::Deg2Rad) {
        stage_ = ParkingStage::Counter;
    }
    return c;
}

ParkingCommand ParkingManoeuvre::Counter(const ParkingBus& bus, const Vector3& heading) {
    const float lock = -LockToward(swingStart_, RightOf(bay_.forward));
    ParkingCommand c{lock, -1, kManoeuvreSpeed, false};
    if (std::abs(bus.steer - lock) > 0.08f) {
        c.speed = 0.0f;
        return c;
    }
    // Parallel, or turned past it.
    if (Vec3::Angle(heading, bay_.forward) <= 1.5f ||
        glm::dot(heading, RightOf(bay_.forward)) > 0.0f) {
        stage_ = ParkingStage::Enter;
    }
    return c;
}

ParkingCommand ParkingManoeuvre::Enter(const ParkingBus& bus, const Vector3& heading) {
    const Vector3 f = bay_.forward;
    const Vector3 rear = Flat(bus.rearAxle);
    const Vector3 centre = Flat(bay_.centre);
    ParkingCommand c{0.0f, 1, kManoeuvreSpeed, false};
    float left = 0.0f;  // to go, along the way the bus is moving
    switch (bay_.kind) {
        case ParkingKind::Forward:
            left = bay_.length * 0.5f - kDeepEnd -
                   glm::dot(Flat(bus.centre) + heading * bus.halfLength - centre, f);
            c.steer = PursuitSteer(bus, heading, OnLine(centre, f, rear, kLookAhead));
            break;
        case ParkingKind::Reverse:
            left = bay_.length * 0.5f - kDeepEnd -
                   glm::dot(Flat(bus.centre) - heading * bus.halfLength - centre, f);
            c.direction = -1;
            c.steer = PursuitSteer(bus, heading, OnLine(centre, f, rear, kLookAhead * 0.8f));
            break;
        case ParkingKind::Parallel: {
            const float along = glm::dot(Flat(bus.centre) - centre, f);
            c.direction = along < 0.0f ? 1 : -1;
            left = std::abs(along) - kMiddle;
            const float ahead = c.direction > 0 ? kLookAhead : -kLookAhead;
            const Vector3 line = centre - RightOf(f) * kKerbSpace;
            c.steer = PursuitSteer(bus, heading, OnLine(line, f, rear, ahead));
            c.speed = 2.0f;
            break;
        }
    }
    if (left <= 0.0f) {
        stage_ = ParkingStage::Parked;
        c.speed = 0.0f;
    } else {
        c.speed = std::min(c.speed, std::max(1.0f, left));
    }
    return c;
}

}  // namespace kerbside
