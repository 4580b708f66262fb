// The wheel solver: suspension springs, tyre grip, motor and brake, sub-stepped within each
// physics step. Tyre forces are solved like contact friction (impulses accumulated over a few
// passes over the body's wheels, each clamped to what the tyre can give), so at low speed the
// tyres hold the body still and at speed the grip follows the slip curves.
//
// A step first places every body's wheels and casts their rays, then solves. Bodies whose
// wheels touch no other body, and that no wheel touches, depend on nothing else in the solve,
// so those alike in wheel count and sub-steps are solved four at a time, one a lane; the rest
// are solved one by one in the bodies' order, as each may move another.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/object/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelLanes.h"

namespace kerbside {
namespace {

using namespace wheel_lanes;

constexpr int kIterations = 4;
constexpr float kSubstepReach = 0.1f;
constexpr float kConverged = 1e-3f;  // share of the available grip
// Below the first speed (m/s at the contact) a tyre grips with its full static friction; by
// the second it follows its slip curve.
constexpr float kStaticSpeed = 0.1f;
constexpr float kSlidingSpeed = 1.0f;
// Slip is measured against at least this speed, so it stays finite near standstill.
constexpr float kSlipSpeedFloor = 0.5f;

glm::mat3 ToGlm(const btMatrix3x3& m) {
    glm::mat3 out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out[c][r] = float(m[r][c]);
        }
    }
    return out;
}

V3<float> Lanes(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromLanes(const V3<float>& v) {
    return {v.x, v.y, v.z};
}

float BodyAlong(const btRigidBody& ground, const Vector3& point, const Vector3& dir) {
    btVector3 rel = ToBt(point) - ground.getCenterOfMassPosition();
    return glm::dot(FromBt(ground.getVelocityInLocalPoint(rel)), dir);
}

void PushBody(btRigidBody& ground, const Vector3& point, const Vector3& dir, float j) {
    ground.applyImpulse(ToBt(-dir * j), ToBt(point) - ground.getCenterOfMassPosition());
}

void Axis(const Vector3& arm, const Vector3& dir, const glm::mat3& invI, float invMass, Vector3& a,
          Vector3& ia, float& w) {
    a = glm::cross(arm, dir);
    ia = invI * a;
    w = invMass + glm::dot(a, ia);
}

// Sub-steps short enough that none takes more than kSubstepReach radians of the quickest
// springing of the wheels on the ground (the square root of spring stiffness over the mass
// the wheel carries), nor more than that share of their damping (damper over that mass).
int NeededSubsteps(float dt, const WheelWork* works, const WheelLanes<float>* solve, int count) {
    float rate = 0.0f;
    for (int i = 0; i < count; ++i) {
        if (solve[i].grounded) {
            const JointSpring& s = works[i].wheel->suspensionSpring;
            rate = std::max({rate, std::sqrt(std::max(s.spring, 0.0f) * solve[i].wNormal),
                             std::max(s.damper, 0.0f) * solve[i].wNormal});
        }
    }
    return static_cast<int>(std::ceil(dt * rate / kSubstepReach));
}

// The sub-steps of the wheels of one body (float) or of four (F4). With kGround, wheels may
// stand on other bodies (`works` says which), ride on their motion and push them back.
template <class F, bool kGround>
void SolveSubsteps(ChassisLanes<F>& ch, WheelLanes<F>* wheels, const WheelWork* works, int count,
                   int steps, float h, bool kinematic) {
    using M = Mask<F>;
    const F zero{};
    // The motion of the body under wheel n along `dir` at its contact; none under most wheels.
    auto groundAlong = [&](int n, const V3<F>& dir) -> F {
        if constexpr (kGround) {
            const WheelWork& c = works[n];
            return c.ground ? BodyAlong(*c.ground, c.point, FromLanes(dir)) : 0.0f;
        }
        return zero;
    };
    auto pushGround = [&](int n, const V3<F>& dir, F j, M m) {
        if constexpr (kGround) {
            const WheelWork& c = works[n];
            if (m && c.ground && j != 0.0f) {
                PushBody(*c.ground, c.point, FromLanes(dir), j);
            }
        }
    };
    auto push = [&](int n, const V3<F>& dir, const V3<F>& ia, F j, M m) {
        ch.Push(dir, ia, j, m);
        pushGround(n, dir, j, m);
    };
    auto along = [&](int n, const V3<F>& dir, const V3<F>& a) {
        return ch.Along(dir, a) - groundAlong(n, dir);
    };

    for (int n = 0; n < count; ++n) {
        wheels[n].impulseSum = zero;
    }
    for (int step = 0; step < steps; ++step) {
        if (!kinematic) {
            ch.v = {ch.v.x + ch.gravity.x * h, ch.v.y + ch.gravity.y * h,
                    ch.v.z + ch.gravity.z * h};
        }
        for (int n = 0; n < count; ++n) {
            WheelLanes<F>& k = wheels[n];
            const M g = k.grounded;
            k.omega = k.omega + k.motorTorque * h * k.invInertia;
            k.omega = k.omega / (1.0f + k.dampingRate * h * k.invInertia);
            k.jx = k.jy = k.jb = zero;
            // In the air the brake just stops the spin.
            const F stop = k.brakeTorque * h * k.invInertia;
            k.omega = Select(g, k.omega, k.omega - Copysign(Min(Abs(k.omega), stop), k.omega));
            if (!Any(g)) {
                continue;
            }
            // Suspension: spring past the target plus damper; it pushes, never pulls. The
            // road pushes back along its normal, so a parked body on a slight tilt stays put.
            const F compressing = -along(n, k.up, k.aUp);
            const F force = k.spring * (k.travel - k.restTravel) + k.damper * compressing;
            F j = Max(force, zero) * h;
            if (!kinematic) {
                push(n, k.normal, k.iNormal, j, g);
                // Fully compressed: the end stop takes whatever would compress it further.
                const F closing = along(n, k.normal, k.aNormal);
                const M stopped =
                    And(And(g, k.travel >= k.maxTravel), And(closing<0.0f, k.wNormal> 0.0f));
                const F endStop = -closing / k.wNormal;
                push(n, k.normal, k.iNormal, endStop, stopped);
                j = Select(stopped, j + endStop, j);
            }
            k.impulseSum = Select(g, k.impulseSum + j, k.impulseSum);
            // Slip, load and grip are read only for wheels on the ground.
            k.load = j / h;

            const F vx = along(n, k.forward, k.aForward);
            const F vy = along(n, k.side, k.aSide);
            const F perSpeed = 1.0f / Max(Abs(vx), Splat<F>(kSlipSpeedFloor));
            k.slipX = (k.omega * k.radius - vx) * perSpeed;
            k.slipY = FastAtan(vy * perSpeed);
            const F blend =
                Clamp((Sqrt(vx * vx + vy * vy) - kStaticSpeed) / (kSlidingSpeed - kStaticSpeed),
                      zero, Splat<F>(1.0f));
            const F muX = k.peakForward +
                          (Max(k.forwardCurve.Evaluate(k.slipX), zero) - k.peakForward) * blend;
            const F muY =
                k.peakSide + (Max(k.sideCurve.Evaluate(k.slipY), zero) - k.peakSide) * blend;
            const F impulse = k.load * h;
            k.limitX = impulse * muX;
            k.limitY = impulse * muY;
            k.peakX = impulse * Max(k.peakForward, muX);
            k.peakY = impulse * Max(k.peakSide, muY);
        }
        if (kinematic) {
            // Nothing pushes a kinematic body; its wheels just roll with the ground.
            for (int n = 0; n < count; ++n) {
                WheelLanes<F>& k = wheels[n];
                k.omega = Select(k.grounded, along(n, k.forward, k.aForward) / k.radius, k.omega);
            }
            continue;
        }
        // The solve starts from the last sub-step's impulses, within what the tyres and brakes
        // give now: from one sub-step to the next they change little, so the passes that would
        // build them up from nothing are mostly saved.
        for (int n = 0; n < count; ++n) {
            WheelLanes<F>& k = wheels[n];
            const M g = k.grounded;
            const F brakeMax = k.brakeTorque * h;
            k.jx = Select(g, Clamp(k.fx * h, -k.limitX, k.limitX), zero);
            k.jb = Select(g, Clamp(k.fb * h, -brakeMax, brakeMax), zero);
            k.jy = Select(g, Clamp(k.fy * h, -k.limitY, k.limitY), zero);
            push(n, k.forward, k.iForward, k.jx, g);
            push(n, k.side, k.iSide, k.jy, g);
            k.omega = Select(g, k.omega + (k.jb - k.jx * k.radius) * k.invInertia, k.omega);
        }
        M live = Not(M{});
        for (int pass = 0; pass < kIterations; ++pass) {
            // Sweeping back and forth keeps left and right wheels on an equal footing; a pass
            // that changes no impulse noticeably ends the body's solve.
            F change = zero, scale = zero;
            for (int i = 0; i < count; ++i) {
                const int n = pass % 2 == 0 ? i : count - 1 - i;
                WheelLanes<F>& k = wheels[n];
                const M m = And(live, k.grounded);
                // Along the tyre: wheel spin, brake and road solved together. First try the
                // brake holding the wheel still; if that needs more than the brake has, the
                // brake slips at its full torque and the tyre couples wheel and road.
                const F r = k.radius;
                const F vx = along(n, k.forward, k.aForward);
                const F freeOmega = k.omega + (k.jx * r - k.jb) * k.invInertia;
                const F freeVx = vx - k.jx * k.wForward;
                const F brakeMax = k.brakeTorque * h;
                F jx = Select(k.wForward > 0.0f,
                              Clamp(-freeVx * k.invWForward, -k.limitX, k.limitX), zero);
                F jb = jx * r - freeOmega * k.inertia;
                const M slips = Abs(jb) > brakeMax;
                const F slipping = Copysign(brakeMax, jb);
                const F slip = (freeOmega + slipping * k.invInertia) * r - freeVx;
                jx = Select(slips, Clamp(slip * k.invCoupled, -k.limitX, k.limitX), jx);
                jb = Select(slips, slipping, jb);
                change = Select(m, change + Abs(jx - k.jx), change);
                scale = Select(m, scale + (k.limitX + k.limitY), scale);
                push(n, k.forward, k.iForward, jx - k.jx, m);
                k.omega = Select(m, freeOmega + (jb - jx * r) * k.invInertia, k.omega);
                k.jx = Select(m, jx, k.jx);
                k.jb = Select(m, jb, k.jb);

                // Across the tyre: what is left of the friction ellipse.
                const F vy = along(n, k.side, k.aSide);
                const F used = Min(Abs(k.jx) / k.peakX, Splat<F>(1.0f));
                const F limitY = Select(
                    k.peakX > 0.0f, Min(k.limitY, k.peakY * Sqrt(1.0f - used * used)), k.limitY);
                const F jy =
                    Select(k.wSide > 0.0f, Clamp(k.jy - vy * k.invWSide, -limitY, limitY), zero);
                change = Select(m, change + Abs(jy - k.jy), change);
                push(n, k.side, k.iSide, jy - k.jy, m);
                k.jy = Select(m, jy, k.jy);
            }
            live = And(live, Not(change <= kConverged * scale));
            if (!Any(live)) {
                break;
            }
        }
        for (int n = 0; n < count; ++n) {
            WheelLanes<F>& k = wheels[n];
            k.travel = Select(k.grounded, k.travel - along(n, k.up, k.aUp) * h, k.travel);
            k.fx = k.jx / h;
            k.fy = k.jy / h;
            k.fb = k.jb / h;
        }
    }
}

// The four lanes of a batch record from four bodies' records, and back.
struct ToLanes {
    void operator()(M4& to, bool a, bool b, bool c, bool d) const {
        to = M4{-int(a), -int(b), -int(c), -int(d)};
    }
    void operator()(F4& to, float a, float b, float c, float d) const { to = F4{a, b, c, d}; }
};

template <class To, class Op, class... From>
void ForEachChassisField(To& to, Op op, From&... from) {
    op(to.v.x, from.v.x...);
    op(to.v.y, from.v.y...);
    op(to.v.z, from.v.z...);
    op(to.w.x, from.w.x...);
    op(to.w.y, from.w.y...);
    op(to.w.z, from.w.z...);
    op(to.invMass, from.invMass...);
    op(to.gravity.x, from.gravity.x...);
    op(to.gravity.y, from.gravity.y...);
    op(to.gravity.z, from.gravity.z...);
}

}  // namespace

void PhysicsWorldImpl::RunWheels(float dt) {
    ListMovingSolids();
    for (WheelBatch& batch : wheelBatches_) {
        batch.size = 0;
    }
    // Bodies, wheels and the wheels' objects lie all over the heap: each is asked for a few
    // bodies ahead, once what points at it has come in.
    constexpr std::size_t kAhead = 2;
    const std::size_t count = bodies_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 3 * kAhead < count) {
            Prefetch(bodies_[i + 3 * kAhead], sizeof(Rigidbody));
        }
        if (i + 2 * kAhead < count) {
            for (WheelCollider* w : bodies_[i + 2 * kAhead]->wheels_) {
                Prefetch(w, sizeof(WheelCollider));
            }
        }
        if (i + kAhead < count) {
            for (WheelCollider* w : bodies_[i + kAhead]->wheels_) {
                Prefetch(w->gameObject(), sizeof(GameObject));
            }
        }
        Rigidbody* rb = bodies_[i];
        WheelBodyWork b;
        if (rb->wheels_.empty() || !rb->body_ || !rb->builtSimulated_ || !SetUpWheels(rb, b)) {
            continue;
        }
        const bool onBody = std::any_of(wheelWork_.begin(), wheelWork_.end(),
                                        [](const WheelWork& k) { return k.ground != nullptr; });
        if (rb->kinematic_ || onBody) {
            // Every body before it is solved first, as it may ride on any of them.
            FlushBatches(dt);
            SolveAlone(b, dt);
            FinishWheels(b, wheelWork_.data(), wheelSolve_.data(), dt);
        } else {
            b.steps = WheelSubsteps(b, dt);
            AddToBatch(b, dt);
        }
    }
    FlushBatches(dt);
}

bool PhysicsWorldImpl::SetUpWheels(Rigidbody* rb, WheelBodyWork& b) {
    btRigidBody* body = rb->body_.get();
    const bool kinematic = rb->kinematic_;
    if (!kinematic && !body->isActive()) {
        bool input = false;
        // Drive, steering, a released brake or a new spring target wake the body, and so does
        // a wheel still spinning: the body can fall asleep pressed against a wall while its
        // motor spins the wheels, and left asleep they would read that speed for good.
        for (WheelCollider* w : rb->wheels_) {
            input = input || w->motorTorque != 0.0f || w->steerAngle != w->lastSteerAngle_ ||
                    w->brakeTorque < w->lastBrakeTorque_ ||
                    w->suspensionSpring.targetPosition != w->lastTarget_ ||
                    std::abs(w->angularVelocity_) * w->radius > kStaticSpeed;
        }
        if (!input) {
            return false;  // parked and asleep: the last results still hold
        }
        body->activate(true);
    }

    b.rb = rb;
    b.count = int(rb->wheels_.size());
    ChassisLanes<float>& ch = b.chassis;
    ch.invMass = body->getInvMass();
    const Vector3 g = rb->useGravity ? gravity : Vec3::zero;
    ch.gravity = Lanes(g);
    const Vector3 com = FromBt(body->getCenterOfMassPosition());
    const glm::mat3 invI = ToGlm(body->getInvInertiaTensorWorld());
    b.forward = FromBt(body->getWorldTransform().getBasis() * btVector3(0, 0, 1));

    // Wheels are placed from the body's pose and their own local poses under it: the body's
    // object moved this step, so reading each wheel's world pose would rebuild its matrix.
    const Transform* bodyTransform = rb->transform();
    const Vector3 bodyPosition = bodyTransform->position();
    const Quaternion bodyRotation = bodyTransform->rotation();
    const Vector3 bodyScale = bodyTransform->lossyScale();
    wheelWork_.assign(b.count, WheelWork{});
    wheelSolve_.assign(b.count, WheelLanes<float>{});
    Vector3 reachMin(std::numeric_limits<float>::max());
    Vector3 reachMax(-std::numeric_limits<float>::max());
    for (int i = 0; i < b.count; ++i) {
        WheelCollider* w = rb->wheels_[i];
        WheelLanes<float>& s = wheelSolve_[i];
        wheelWork_[i].wheel = w;
        Vector3 local, scale;
        Quaternion q;
        Vector3 origin;
        if (RelativePose(w->transform(), bodyTransform, local, q, scale)) {
            origin = bodyPosition + bodyRotation * (bodyScale * (local + q * (scale * w->center)));
            q = bodyRotation * q;
        } else {
            // Moved out from under its body since the world last looked.
            q = w->transform()->rotation();
            origin = w->transform()->TransformPoint(w->center);
        }
        const Vector3 up = q * Vec3::up;
        s.up = Lanes(up);
        s.radius = std::max(w->radius, 0.01f);
        s.inertia = std::max(0.5f * w->mass * s.radius * s.radius, 1e-3f);
        s.invInertia = 1.0f / s.inertia;
        s.omega = w->angularVelocity_;
        s.fx = w->tyreForward_;
        s.fy = w->tyreSide_;
        s.fb = w->brakeHeld_;
        s.maxTravel = std::max(w->suspensionDistance, 0.0f);
        s.restTravel = std::clamp(w->suspensionSpring.targetPosition, 0.0f, 1.0f) * s.maxTravel;
        s.spring = w->suspensionSpring.spring;
        s.damper = w->suspensionSpring.damper;
        s.motorTorque = w->motorTorque;
        s.brakeTorque = std::max(w->brakeTorque, 0.0f);
        s.dampingRate = std::max(w->wheelDampingRate, 0.0f);
        const WheelFrictionCurve& ff = w->forwardFriction;
        const WheelFrictionCurve& sf = w->sidewaysFriction;
        s.forwardCurve = {ff.extremumSlip, ff.extremumValue, ff.asymptoteSlip, ff.asymptoteValue,
                          ff.stiffness};
        s.sideCurve = {sf.extremumSlip, sf.extremumValue, sf.asymptoteSlip, sf.asymptoteValue,
                       sf.stiffness};
        s.peakForward = std::max(ff.extremumValue * ff.stiffness, 0.0f);
        s.peakSide = std::max(sf.extremumValue * sf.stiffness, 0.0f);
        w->lastSteerAngle_ = w->steerAngle;
        w->lastBrakeTorque_ = w->brakeTorque;
        w->lastTarget_ = w->suspensionSpring.targetPosition;
        w->origin_ = origin;
        w->up_ = up;
        w->rotation_ = q;
        const Vector3 end = origin - up * (s.maxTravel + s.radius);
        reachMin = glm::min(reachMin, glm::min(origin, end));
        reachMax = glm::max(reachMax, glm::max(origin, end));
    }
    // What lies under any of the wheels is found once for all of their rays.
    GatherWheelGround(rb, reachMin, reachMax);
    for (int i = 0; i < b.count; ++i) {
        WheelWork& k = wheelWork_[i];
        WheelLanes<float>& s = wheelSolve_[i];
        WheelCollider* w = k.wheel;
        const Quaternion& q = w->rotation_;
        const Vector3 up = w->up_;
        WheelRay ray =
            WheelCast(w->origin_, -up, s.maxTravel + s.radius, w->gameObject()->layer(), body);
        s.grounded = ray.hit;
        if (!ray.hit) {
            continue;
        }
        s.travel = s.maxTravel + s.radius - ray.distance;
        const Vector3 normal = ray.normal;
        // Forward turned about the wheel's up axis by the steer angle.
        const float steer = glm::radians(w->steerAngle);
        Vector3 heading = q * Vector3(std::sin(steer), 0.0f, std::cos(steer));
        Vector3 f = heading - normal * glm::dot(heading, normal);
        if (glm::dot(f, f) < 1e-8f) {
            f = glm::cross(q * Vec3::right, normal);
        }
        const Vector3 forward = glm::normalize(f);
        const Vector3 side = glm::normalize(glm::cross(normal, forward));
        k.point = ray.point + up * w->forceAppPointDistance;
        k.ground = ray.groundBody;
        const Vector3 arm = k.point - com;
        Vector3 a, ia;
        float unused;
        Axis(arm, up, invI, ch.invMass, a, ia, unused);
        s.aUp = Lanes(a);
        Axis(arm, normal, invI, ch.invMass, a, ia, s.wNormal);
        s.aNormal = Lanes(a);
        s.iNormal = Lanes(ia);
        Axis(arm, forward, invI, ch.invMass, a, ia, s.wForward);
        s.aForward = Lanes(a);
        s.iForward = Lanes(ia);
        Axis(arm, side, invI, ch.invMass, a, ia, s.wSide);
        s.aSide = Lanes(a);
        s.iSide = Lanes(ia);
        s.normal = Lanes(normal);
        s.forward = Lanes(forward);
        s.side = Lanes(side);
        s.invWForward = s.wForward > 0.0f ? 1.0f / s.wForward : 0.0f;
        s.invWSide = s.wSide > 0.0f ? 1.0f / s.wSide : 0.0f;
        s.invCoupled = 1.0f / (s.radius * s.radius * s.invInertia + s.wForward);
        w->hit_.point = ray.point;
        w->hit_.normal = ray.normal;
        w->hit_.forwardDir = forward;
        w->hit_.sidewaysDir = side;
        w->hit_.collider = ray.collider;
    }
    ch.v = Lanes(FromBt(body->getLinearVelocity()));
    ch.w = Lanes(FromBt(body->getAngularVelocity()));
    return true;
}

// What the body asks for is a ceiling: it takes only as many as its springs need.
int PhysicsWorldImpl::WheelSubsteps(const WheelBodyWork& b, float dt) const {
    const Rigidbody* rb = b.rb;
    const float speed = std::abs(glm::dot(FromLanes(b.chassis.v), b.forward));
    int steps = speed < rb->substepSpeedThreshold_ ? rb->substepsBelow_ : rb->substepsAbove_;
    return std::clamp(NeededSubsteps(dt, wheelWork_.data(), wheelSolve_.data(), b.count), 1,
                      std::max(steps, 1));
}

void PhysicsWorldImpl::SolveAlone(WheelBodyWork& b, float dt) {
    Rigidbody* rb = b.rb;
    btRigidBody* body = rb->body_.get();
    // Bodies solved before this one may have pushed it.
    b.chassis.v = Lanes(FromBt(body->getLinearVelocity()));
    b.chassis.w = Lanes(FromBt(body->getAngularVelocity()));
    b.steps = WheelSubsteps(b, dt);
    SolveSubsteps<float, true>(b.chassis, wheelSolve_.data(), wheelWork_.data(), b.count, b.steps,
                               dt / float(b.steps), rb->kinematic_);
}

void PhysicsWorldImpl::AddToBatch(const WheelBodyWork& b, float dt) {
    auto it = std::find_if(wheelBatches_.begin(), wheelBatches_.end(), [&](const WheelBatch& w) {
        return w.count == b.count && w.steps == b.steps;
    });
    if (it == wheelBatches_.end()) {
        it = std::find_if(wheelBatches_.begin(), wheelBatches_.end(),
                          [](const WheelBatch& w) { return w.size == 0; });
        if (it == wheelBatches_.end()) {
            it = wheelBatches_.emplace(wheelBatches_.end());
        }
        it->count = b.count;
        it->steps = b.steps;
        it->works.resize(std::size_t(kLanes) * b.count);
        it->solve.resize(std::size_t(kLanes) * b.count);
    }
    WheelBatch& batch = *it;
    const int lane = batch.size++;
    batch.bodies[lane] = b;
    std::copy(wheelWork_.begin(), wheelWork_.end(), batch.works.begin() + lane * b.count);
    std::copy(wheelSolve_.begin(), wheelSolve_.end(), batch.solve.begin() + lane * b.count);
    if (batch.size == kLanes) {
        SolveBatch(batch, dt);
    }
}

void PhysicsWorldImpl::FlushBatches(float dt) {
    for (WheelBatch& batch : wheelBatches_) {
        if (batch.size > 0) {
            SolveBatch(batch, dt);
        }
    }
}

void PhysicsWorldImpl::SolveBatch(WheelBatch& batch, float dt) {
    const int count = batch.count;
    const int size = batch.size;
    batchLanes_.resize(count);
    // Lanes past the last body repeat the first, so they do sound arithmetic that is not kept.
    auto lane = [&](int l) { return l < size ? l : 0; };
    auto& b = batch.bodies;
    ChassisLanes<F4> ch;
    ForEachChassisField(ch, ToLanes{}, b[0].chassis, b[lane(1)].chassis, b[lane(2)].chassis,
                        b[lane(3)].chassis);
    for (int n = 0; n < count; ++n) {
        ForEachField(batchLanes_[n], ToLanes{}, batch.solve[n], batch.solve[lane(1) * count + n],
                     batch.solve[lane(2) * count + n], batch.solve[lane(3) * count + n]);
    }
    SolveSubsteps<F4, false>(ch, batchLanes_.data(), nullptr, count, batch.steps,
                             dt / float(batch.steps), false);
    for (int l = 0; l < size; ++l) {
        ChassisLanes<float>& c = b[l].chassis;
        c.v = {ch.v.x[l], ch.v.y[l], ch.v.z[l]};
        c.w = {ch.w.x[l], ch.w.y[l], ch.w.z[l]};
        for (int n = 0; n < count; ++n) {
            // What FinishWheels reads of the solve.
            const WheelLanes<F4>& from = batchLanes_[n];
            WheelLanes<float>& to = batch.solve[l * count + n];
            to.omega = from.omega[l];
            to.fx = from.fx[l];
            to.fy = from.fy[l];
            to.fb = from.fb[l];
            to.impulseSum = from.impulseSum[l];
            to.slipX = from.slipX[l];
            to.slipY = from.slipY[l];
        }
        FinishWheels(b[l], &batch.works[l * count], &batch.solve[l * count], dt);
    }
    batch.size = 0;
}

void PhysicsWorldImpl::FinishWheels(const WheelBodyWork& b, const WheelWork* works,
                                    const WheelLanes<float>* solve, float dt) {
    Rigidbody* rb = b.rb;
    btRigidBody* body = rb->body_.get();
    const bool kinematic = rb->kinematic_;
    if (!kinematic) {
        body->setLinearVelocity(ToBt(FromLanes(b.chassis.v)));
        body->setAngularVelocity(ToBt(FromLanes(b.chassis.w)));
    }
    float totalLoad = 0.0f;
    for (int i = 0; i < b.count; ++i) {
        totalLoad += solve[i].impulseSum;
    }
    const float mass = kinematic ? rb->mass_ : 1.0f / std::max(b.chassis.invMass, 1e-9f);
    for (int i = 0; i < b.count; ++i) {
        const WheelLanes<float>& k = solve[i];
        WheelCollider* w = works[i].wheel;
        w->angularVelocity_ = k.omega;
        w->spinAngle_ = Mathf::Repeat(w->spinAngle_ + k.omega * dt * Mathf::Rad2Deg, 360.0f);
        w->grounded_ = k.grounded;
        const bool held = k.grounded && !kinematic;
        w->tyreForward_ = held ? k.fx : 0.0f;
        w->tyreSide_ = held ? k.fy : 0.0f;
        w->brakeHeld_ = held ? k.fb : 0.0f;
        if (k.grounded) {
            w->compression_ = std::clamp(
                k.maxTravel + k.radius - glm::dot(w->origin_ - w->hit_.point, FromLanes(k.up)),
                0.0f, k.maxTravel);
            w->hit_.force = k.impulseSum / dt;
            w->hit_.forwardSlip = k.slipX;
            w->hit_.sidewaysSlip = k.slipY;
        } else {
            w->compression_ = 0.0f;
        }
        w->sprungMass_ = totalLoad > 0.0f ? mass * k.impulseSum / totalLoad : mass / float(b.count);
    }
}

}  // namespace kerbside
