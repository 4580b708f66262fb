/*
 * Vehicles away from the bus and out of sight are taken off their wheels and moved along their
 * lane by simple arithmetic, then handed back to the physics when they are wanted there.
 * FarDrive::Settle asks Choose for a switch and carries it out with Leave or Return; while far,
 * Roll turns wheel torques into forces and Advance moves the transform. speed_ carries the motion
 * across both switches. DriveSlice lets a driver skip frames and make up the time, and
 * VehiclesAhead casts rays against vehicle boxes found through TrafficGrid, which StepToward keeps
 * told of movement.
 */
#include "traffic/TrafficLod.h"

#include <algorithm>
#include <cmath>

#include "platform/object/FlatMath.h"
#include "platform/object/GameObject.h"
#include "platform/object/RayBox.h"
#include "platform/object/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "traffic/TrafficGrid.h"
#include "traffic/TrafficPool.h"
#include "traffic/Traffic_Node.h"

namespace kerbside {
namespace TrafficLod {
namespace {

// Round a car, metres: its box lies inside.
constexpr float kVehicleRadius = 3.0f;

// Whether a way from `a` through `at` on to `b` turns at `at`: more than about ten degrees.
bool Bends(const Vector3& a, const Vector3& at, const Vector3& b) {
    // The dot product of two unit directions is the cosine of the turn between them, and cos 10°
    // is about 0.985.
    constexpr float kStraight = 0.985f;
    return glm::dot(FlatDirection(at - a), FlatDirection(b - at)) < kStraight;
}

}  // namespace

bool InSight(const Camera& camera, const Vector3& centre, float radius, float aspect) {
    const Transform* eye = camera.transform();
    const Vector3 d = centre - eye->position();
    const Vector3 forward = eye->forward();
    const float along = glm::dot(d, forward);
    if (along < -radius) {
        return false;
    }
    // The cone round the frustum's corners: its half angle's tangent is that of the corner.
    const float tanHalf = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float corner = tanHalf * std::sqrt(1.0f + aspect * aspect);
    const float side = glm::length(d - forward * along);
    // The left side is how far the centre lies outside the cone, measured square to the view axis.
    // The cone's surface is nearer than that by the factor on the right, so the radius is scaled
    // up to match. With a corner of 1 and a radius of 3, a centre 10 m ahead counts up to about
    // 14.2 m to the side.
    return side - along * corner <= radius * std::sqrt(1.0f + corner * corner);
}

bool BusWithin(const Vector3& position, float distance) {
    const TrafficPool* pool = TrafficPool::Instance;
    return pool && pool->Player && Vec3::Distance(position, pool->Player->position()) < distance;
}

bool WantsFull(const Vector3& position, bool fullNow) {
    const TrafficPool* pool = TrafficPool::Instance;
    if (!pool || !pool->Player) {
        return true;
    }
    // A vehicle already at full keeps it a little farther out than where it gains it, so one near
    // the limit does not switch back and forth.
    const float slack = fullNow ? kHysteresis : 0.0f;
    if (BusWithin(position, kNearBus + slack)) {
        return true;
    }
    const Camera* camera = Camera::current();
    return camera &&
           Vec3::Distance(position, camera->transform()->position()) < kSightDistance + slack &&
           InSight(*camera, position, kVehicleRadius + slack, kReferenceAspect);
}

TrafficAbout Around(const GameObject& vehicle, float swervingReach, float movingReach) {
    TrafficAbout about;
    const Vector3 at = vehicle.transform()->position();
    const float swerving2 = swervingReach * swervingReach;
    const float moving2 = movingReach * movingReach;
    World& world = vehicle.world();
    // The grid may hand over a few vehicles too many and knows only where they stood when filed,
    // so each distance is measured again below.
    for (const TrafficBody* other :
         world.shared<TrafficGrid>().Near(world, at, std::max(swervingReach, movingReach))) {
        const Rigidbody* body = other->body();
        if (!body || other->gameObject() == &vehicle) {
            continue;
        }
        const Vector3 d = other->transform()->position() - at;
        const float d2 = glm::dot(d, d);
        // Swerving means a body outside the pool that the physics drives; moving means one on its
        // wheels and in the physics world. Each has its own reach.
        about.swerving =
            about.swerving || (!other->pooled && !body->isKinematic() && d2 < swerving2);
        about.moving = about.moving || (!other->far && body->simulated() && d2 < moving2);
        if (about.swerving && about.moving) {
            break;
        }
    }
    return about;
}

float NextSpeed(float speed, float drive, float brake, float mass, float dt) {
    const float m = std::max(mass, 1.0f);
    const float push = std::min(drive / m, kGrip);
    const float hold = std::min(brake / m, kGrip);
    // Brakes can bring the speed to zero but not below it. At 1000 kg, a drive of 2000 N adds 2
    // m/s², or 0.04 m/s over 0.02 s, if the grip allows it.
    return std::max(0.0f, speed + (push - hold) * dt);
}

float FromLink(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector2 q{p.x, p.z}, from{a.x, a.z}, along = Vector2(b.x, b.z) - from;
    // The share is capped at the far end only, so short of `a` the link is taken to run on
    // backwards. For a link from (0, 0) to (0, 10), the point (3, -5) is 3 m off, while (3, 14) is
    // 5 m off. The small floor keeps a link of no length from dividing by zero.
    const float t =
        std::min(glm::dot(q - from, along) / std::max(glm::dot(along, along), 1e-6f), 1.0f);
    return glm::length(q - (from + along * t));
}

bool TurnsAt(const Vector3& a, const Traffic_Node& node) {
    const Vector3 at = node.transform()->position();
    // One way on that bends is enough, since which of them will be taken is not known here. A node
    // with no way on does not turn.
    for (const Transform* next : node.NextNodes) {
        if (next && Bends(a, at, next->position())) {
            return true;
        }
    }
    return false;
}

float StepToward(Transform& vehicle, const Vector3& target, float distance) {
    const Vector3 from = vehicle.position();
    const Vector3 way = target - from;
    const float length = glm::length(way);
    // So near the target there is no usable direction, so the vehicle keeps its place and facing.
    if (length < 1e-4f) {
        return 0.0f;
    }
    const Vector3 heading = way / length;
    const float step = std::clamp(distance, 0.0f, length);
    vehicle.SetPositionAndRotation(from + heading * step, Quat::LookRotation(heading));
    // The grid has to hear of this step, or a look-up later in the same pass could miss the
    // vehicle where it now stands.
    vehicle.gameObject()->world().shared<TrafficGrid>().Moved(step);
    return step;
}

float RideHeight(const Transform& vehicle, std::span<WheelCollider* const> wheels) {
    float ground = 0.0f;
    int grounded = 0;
    for (const WheelCollider* w : wheels) {
        WheelHit hit;
        if (w && w->GetGroundHit(hit)) {
            ground += hit.point.y;
            ++grounded;
        }
    }
    // The height of the origin over the mean contact point: at 10.6 m, with contacts at 10.0 and
    // 10.2, it is 0.5 m. With no wheel on the ground it is 0.
    return grounded > 0 ? vehicle.position().y - ground / static_cast<float>(grounded) : 0.0f;
}

int SliceFrames(const Vector3& position, float speed, float fixedDt) {
    const TrafficPool* pool = TrafficPool::Instance;
    if (!pool || !pool->Player) {
        return 1;
    }
    float distance = Vec3::Distance(position, pool->Player->position());
    if (const Camera* camera = Camera::current()) {
        distance = std::min(distance, Vec3::Distance(position, camera->transform()->position()));
    }
    int frames = distance >= kSliceInFour ? 4 : distance >= kSliceInTwo ? 2 : 1;
    // The longer the gap between runs, the longer the jump: at 20 m/s and 0.02 s, four frames make
    // 1.6 m and two make 0.8 m. The gap is halved until the jump fits the limit or every frame
    // runs.
    while (frames > 1 && speed * fixedDt * static_cast<float>(frames) > kLongestSlicedStep) {
        frames /= 2;
    }
    return frames;
}

}  // namespace TrafficLod

bool DriveSlice::Due(const Transform& vehicle, unsigned phase, float dt, float fixedDt,
                     float& elapsed) {
    // Time of skipped frames gathers here and is handed over whole on the next run: with four
    // frames to a run, `elapsed` is normally four times dt.
    pending_ += dt;
    elapsed = pending_;
    if (frames_ > 1) {
        // Coming near or into sight it must not jump, and moved it is somewhere new: the skipped
        // frames are dropped, as if it had stood still through them.
        const Vector3 at = vehicle.position();
        if (at != ranAt_ || TrafficLod::WantsFull(at, false)) {
            // A frame that is itself longer than a fixed step is not skipped, which would make the
            // next jump longer still. The 1.001 leaves room for rounding.
            elapsed = dt;
        } else if (phase % static_cast<unsigned>(frames_) != 0 && dt <= fixedDt * 1.001f) {
            // Frames are 1, 2 or 4, so the phase may wrap.
            return false;
        }
    }
    pending_ = 0.0f;
    return true;
}

void DriveSlice::Ran(const Transform& vehicle, int frames) {
    frames_ = frames;
    // Due compares this place exactly with where the vehicle stands next, so it must be taken
    // after the driver has moved it; otherwise its own step would look like being put elsewhere.
    ranAt_ = vehicle.position();
}

void DriveSlice::EveryFrame() {
    frames_ = 1;
    pending_ = 0.0f;
}

// This only decides and notes wantsFull_ and alone_, which Settle uses for parking; the switch
// itself is left to Settle.
FarDrive::Switch FarDrive::Choose(const GameObject& vehicle, const Transform& node, float dt) {
    if (!far_) {
        onWheels_ += dt;
    }
    const Transform* t = vehicle.transform();
    const Vector3 at = t->position();
    // What is about a vehicle matters only to one that is far or leaves its wheels: one on them
    // stays while it is wanted there or not ready to leave. A tipped vehicle rights itself on its
    // wheels first, one pushed aside finds its lane.
    if (!far_) {
        // It must have been on its wheels long enough to settle, lean less than about 26° and be
        // near its lane, because Advance would draw it straight to the node from wherever it
        // stands.
        const bool ready =
            onWheels_ >= TrafficLod::kSettleSeconds && glm::dot(t->up(), Vec3::up) > 0.9f &&
            TrafficLod::FromLink(at, laneFrom_, node.position()) < TrafficLod::kOnLane;
        if (!ready || TrafficLod::WantsFull(at, true)) {
            return Switch::Stay;
        }
    }
    const bool wantsFull = far_ && TrafficLod::WantsFull(at, false);
    // Both reaches depend on the present state. A vehicle on its wheels looks farther for swerving
    // traffic before leaving them than a far one does before returning, and one not yet parked
    // looks farther for moving traffic than one already parked.
    const TrafficLod::TrafficAbout about = TrafficLod::Around(
        vehicle, TrafficLod::kNearOtherTraffic + (far_ ? 0.0f : TrafficLod::kHysteresis * 0.5f),
        TrafficLod::kMeetReach + (parked_ ? 0.0f : TrafficLod::kHysteresis));
    wantsFull_ = wantsFull || about.swerving;
    alone_ = !about.moving;
    // Far and not wanted, or on its wheels and wanted, is already as it should be. Past this point
    // the vehicle has to switch.
    if (wantsFull_ != far_) {
        return Switch::Stay;
    }
    if (!wantsFull_) {
        return Switch::Leave;
    }
    // Still short of a node taken early, it turns there first.
    const auto* n = node.gameObject()->GetComponent<Traffic_Node>();
    const bool turns = (n && TrafficLod::TurnsAt(laneFrom_, *n)) ||
                       (fromAhead_ && TrafficLod::Bends(at, laneFrom_, node.position()));
    // The return is put off until the turn is behind it, unless the bus is too close for that.
    const bool wait = turns && !TrafficLod::BusWithin(at, TrafficLod::kBusTooNearToWait);
    return wait ? Switch::Stay : Switch::Return;
}

void FarDrive::OnWheels() {
    far_ = false;
    onWheels_ = 0.0f;
    if (traffic) {
        traffic->far = false;
    }
}

void FarDrive::InWorld(Rigidbody& body) {
    body.SetSimulated(true);
    parked_ = false;
}

void FarDrive::Leave(Rigidbody& body, std::span<WheelCollider* const> wheels) {
    const Transform* t = body.transform();
    // Height and speed are read first, while the wheels still touch the ground and the body still
    // has its own velocity. A vehicle rolling backwards starts its far drive from rest.
    rideHeight_ = TrafficLod::RideHeight(*t, wheels);
    speed_ = std::max(0.0f, glm::dot(body.velocity(), t->forward()));
    body.SetKinematic(true);
    for (WheelCollider* w : wheels) {
        if (w) {
            w->SetEnabled(false);
        }
    }
    far_ = true;
    if (traffic) {
        traffic->far = true;
    }
}

void FarDrive::Return(Rigidbody& body, std::span<WheelCollider* const> wheels) {
    OnWheels();
    InWorld(body);
    body.SetKinematic(false);
    for (WheelCollider* w : wheels) {
        if (w) {
            w->SetEnabled(true);
        }
    }
    // The body turns dynamic now rather than at the next step, which would stop it.
    Physics::SyncTransforms();
    // The speed kept while far goes back along the present heading, so the vehicle drives on
    // without a halt.
    body.SetVelocity(body.transform()->forward() * speed_);
    body.SetAngularVelocity(Vec3::zero);
}

FarDrive::Switch FarDrive::Settle(Rigidbody& body, std::span<WheelCollider* const> wheels,
                                  const Transform& node, float dt) {
    const Switch chosen = Choose(*body.gameObject(), node, dt);
    if (chosen == Switch::Leave) {
        Leave(body, wheels);
    } else if (chosen == Switch::Return) {
        Return(body, wheels);
    }
    // Not in the step it leaves its wheels: its driver learns in that step which stop lines it
    // touches, which it needs to hear of them out of the world as the physics would tell it.
    if (far_ && chosen != Switch::Leave) {
        // Parked means out of the physics world, which needs both no wish for full driving and no
        // moving traffic near. The body is touched only when this changes.
        const bool park = !wantsFull_ && alone_;
        if (park != parked_) {
            parked_ = park;
            body.SetSimulated(!park);
        }
    }
    return chosen;
}

float FarDrive::Advance(Transform& vehicle, const Transform& node, float drive, float brake,
                        float mass, float dt, float drag) {
    // Dividing by the drag term rather than subtracting it cannot turn the speed negative, however
    // long the step: a drag of 0.1 over 0.02 s divides it by 1.002.
    speed_ = TrafficLod::NextSpeed(speed_, drive, brake, mass, dt) / (1.0f + drag * dt);
    float step = speed_ * dt;
    const float room = gap - TrafficLod::kKeepGap;
    if (step >= room) {
        // The room is negative when the vehicle is already closer than the gap to keep; it then
        // stays put rather than backing away.
        step = std::max(room, 0.0f);
        speed_ = 0.0f;
    }
    // Node positions are taken as ground level, so the targets are raised by the height the origin
    // had over the road when the wheels were left.
    const Vector3 lift(0.0f, rideHeight_, 0.0f);
    if (fromAhead_) {
        const Vector3 at = vehicle.position();
        const Vector3 ahead = laneFrom_ - at;
        // Behind it already when it left its wheels, reached with some of the step left over, or
        // no longer on its way since something put it elsewhere.
        fromAhead_ = glm::dot(FlatDirection(ahead), FlatDirection(vehicle.forward())) > 0.0f &&
                     FlatDistance(laneFrom_, at) < FlatDistance(node.position(), at);
        if (fromAhead_) {
            const float went = TrafficLod::StepToward(vehicle, laneFrom_ + lift, step);
            // StepToward returns the very distance it was given unless the target is nearer, so an
            // exact comparison tells whether the point was reached. With a step of 1 m and 0.4 m
            // to go, it uses 0.4 and leaves 0.6 for the way to the node.
            fromAhead_ = went == step;
            step -= went;
        }
    }
    TrafficLod::StepToward(vehicle, node.position() + lift, step);
    return speed_;
}

float FarDrive::Roll(Rigidbody& body, const Transform& node, std::span<WheelCollider* const> wheels,
                     float dt) {
    float drive = 0.0f, brake = 0.0f;
    for (const WheelCollider* w : wheels) {
        if (w) {
            const float radius = std::max(w->radius, 0.05f);
            // Torque over radius is the force at the road: 300 Nm on a 0.3 m wheel pushes with
            // 1000 N. The lower limit on the radius keeps a wheel of no size from dividing by
            // zero.
            drive += w->motorTorque / radius;
            brake += w->brakeTorque / radius;
        }
    }
    return Advance(*body.transform(), node, drive, brake, body.mass(), dt, body.drag);
}

void TrafficBody::OnEnable() {
    body_ = GetComponent<Rigidbody>();
    World& world = gameObject()->world();
    world.registry<TrafficBody>().Add(this);
    // This has the grid filed again even within the same pass, so the new body is found at once.
    world.shared<TrafficGrid>().Jumped();
}

void TrafficBody::OnDisable() {
    World& world = gameObject()->world();
    world.registry<TrafficBody>().Remove(this);
    // Without this the grid could go on handing out a body that has left the list.
    world.shared<TrafficGrid>().Jumped();
}

VehiclesAhead::VehiclesAhead(const GameObject& self, const Vector3& centre, float reach) {
    World& world = World::Current();
    for (const TrafficBody* body : world.shared<TrafficGrid>().Near(world, centre, reach, true)) {
        BoxCollider* box = body->box;
        if (!box || body->gameObject() == &self || !box->enabled()) {
            continue;
        }
        const Transform* t = box->transform();
        // The box is taken as a ball round its centre with half its diagonal as radius, which may
        // let in a few boxes too many but none too few.
        const float within = reach + glm::length(box->size()) * 0.5f;
        const Vector3 origin = t->position() - centre;
        // Most are far off: the box's offset from its origin only matters near by.
        const float offset = glm::length(box->center());
        if (glm::dot(origin, origin) >= (within + offset) * (within + offset)) {
            continue;
        }
        const Vector3 d = origin + t->rotation() * box->center();
        // Once kMost are held the rest are passed over, so which ones stay follows the order of
        // the traffic list and not their distance.
        if (glm::dot(d, d) < within * within && count_ < kMost) {
            near_[count_++] = box;
        }
    }
}

VehiclesAhead VehiclesAhead::InReach(const GameObject& self, float sensorLength) {
    // The sensors stand a little ahead of the vehicle's origin.
    const float reach = sensorLength * 0.5f + 3.0f;
    const Transform* t = self.transform();
    // The ball starts at the vehicle's origin and ends 6 m past the sensor length: for 10 m its
    // radius is 8 m and it spans 0 to 16 m ahead. Rays cast later find only boxes gathered in it.
    return VehiclesAhead(self, t->position() + t->forward() * reach, reach);
}

bool VehiclesAhead::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                            float length) const {
    const Vector3 direction1 = Vec3::Normalized(direction);
    float best = length;
    BoxCollider* found = nullptr;
    for (int i = 0; i < count_; ++i) {
        BoxCollider* box = near_[i];
        const Transform* t = box->transform();
        // The ray in the box's own axes (vehicles are not scaled); a ray starting inside hits
        // at once.
        const Quaternion back = glm::conjugate(t->rotation());
        const Vector3 a = back * (origin - t->position()) - box->center();
        float enter = 0.0f;
        // `best` shrinks with each hit, so the nearest box wins whatever the order. A box met
        // exactly at `length` does not count.
        if (RayEntersBox(a, back * direction1, box->size() * 0.5f, best, enter) && enter < best) {
            best = enter;
            found = box;
        }
    }
    if (!found) {
        // On a miss `hit` is left as it was, so a caller may still hold its last hit.
        return false;
    }
    hit.point = origin + direction1 * best;
    hit.distance = best;
    hit.collider = found;
    hit.rigidbody = found->attachedRigidbody();
    // The body's transform comes first, as the box may sit on a child object; a collider without a
    // body gives its own.
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : found->transform();
    // The normal simply faces back along the ray; it is not that of the box's side.
    hit.normal = -direction1;
    return true;
}

}  // namespace kerbside
