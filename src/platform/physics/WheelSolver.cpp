// The wheel solver: suspension springs, tyre grip, motor and brake, sub-stepped within each
// physics step. Tyre forces are solved like contact friction (impulses accumulated over a few
// passes over the body's wheels, each clamped to what the tyre can give), so at low speed the
// tyres hold the body still and at speed the grip follows the slip curves.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/object/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace kerbside {
namespace {

constexpr int kIterations = 4;
constexpr float kSubstepReach = 0.1f;
constexpr float kConverged = 1e-3f;  // share of the available grip
// Below the first speed (m/s at the contact) a tyre grips with its full static friction; by
// the second it follows its slip curve.
constexpr float kStaticSpeed = 0.1f;
constexpr float kSlidingSpeed = 1.0f;
// Slip is measured against at least this speed, so it stays finite near standstill.
constexpr float kSlipSpeedFloor = 0.5f;

// atan within 0.005 rad, enough for a slip angle and cheaper than the library's.
float FastAtan(float x) {
    float a = std::abs(x);
    float r = a <= 1.0f ? a / (1.0f + 0.28f * a * a) : Mathf::PI / 2 - a / (a * a + 0.28f);
    return std::copysign(r, x);
}

glm::mat3 ToGlm(const btMatrix3x3& m) {
    glm::mat3 out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out[c][r] = float(m[r][c]);
        }
    }
    return out;
}

struct Chassis {
    Vector3 v{0.0f};
    Vector3 w{0.0f};
    float invMass = 0.0f;
    Vector3 com{0.0f};

    float Along(const Vector3& dir, const Vector3& a) const {
        return glm::dot(v, dir) + glm::dot(w, a);
    }
    void Push(const Vector3& dir, const Vector3& ia, float j) {
        v += dir * (j * invMass);
        w += ia * j;
    }
};

float BodyAlong(const btRigidBody& ground, const Vector3& point, const Vector3& dir) {
    btVector3 rel = ToBt(point) - ground.getCenterOfMassPosition();
    return glm::dot(FromBt(ground.getVelocityInLocalPoint(rel)), dir);
}

void PushBody(btRigidBody& ground, const Vector3& point, const Vector3& dir, float j) {
    ground.applyImpulse(ToBt(-dir * j), ToBt(point) - ground.getCenterOfMassPosition());
}

// Most wheels stand on static ground; the test stays in the solve's loops, the body's part
// out of them.
inline float GroundAlong(const WheelWork& k, const Vector3& dir) {
    return k.ground ? BodyAlong(*k.ground, k.point, dir) : 0.0f;
}

inline void PushGround(const WheelWork& k, const Vector3& dir, float j) {
    if (k.ground && j != 0.0f) {
        PushBody(*k.ground, k.point, dir, j);
    }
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
int NeededSubsteps(float dt, const std::vector<WheelWork>& wheels) {
    float rate = 0.0f;
    for (const WheelWork& k : wheels) {
        if (k.grounded) {
            const JointSpring& s = k.wheel->suspensionSpring;
            rate = std::max({rate, std::sqrt(std::max(s.spring, 0.0f) * k.wNormal),
                             std::max(s.damper, 0.0f) * k.wNormal});
        }
    }
    return static_cast<int>(std::ceil(dt * rate / kSubstepReach));
}

}  // namespace

void PhysicsWorldImpl::RunWheels(float dt) {
    ListMovingSolids();
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* rb = bodies_[i];
        if (!rb->wheels_.empty() && rb->body_ && rb->builtSimulated_) {
            SimulateWheels(rb, dt);
        }
    }
}

void PhysicsWorldImpl::SimulateWheels(Rigidbody* rb, float dt) {
    btRigidBody* body = rb->body_.get();
    const bool kinematic = rb->kinematic_;
    if (!kinematic && !body->isActive()) {
        bool input = false;
        // Drive, steering, a released brake or a new spring target wake the body.
        for (WheelCollider* w : rb->wheels_) {
            input = input || w->motorTorque != 0.0f || w->steerAngle != w->lastSteerAngle_ ||
                    w->brakeTorque < w->lastBrakeTorque_ ||
                    w->suspensionSpring.targetPosition != w->lastTarget_;
        }
        if (!input) {
            return;  // parked and asleep: the last results still hold
        }
        body->activate(true);
    }

    Chassis ch;
    ch.v = FromBt(body->getLinearVelocity());
    ch.w = FromBt(body->getAngularVelocity());
    ch.invMass = body->getInvMass();
    ch.com = FromBt(body->getCenterOfMassPosition());
    const glm::mat3 invI = ToGlm(body->getInvInertiaTensorWorld());
    const Vector3 bodyForward = FromBt(body->getWorldTransform().getBasis() * btVector3(0, 0, 1));

    // Wheels are placed from the body's pose and their own local poses under it: the body's
    // object moved this step, so reading each wheel's world pose would rebuild its matrix.
    const Transform* bodyTransform = rb->transform();
    const Vector3 bodyPosition = bodyTransform->position();
    const Quaternion bodyRotation = bodyTransform->rotation();
    const Vector3 bodyScale = bodyTransform->lossyScale();
    wheelWork_.assign(rb->wheels_.size(), WheelWork{});
    Vector3 reachMin(std::numeric_limits<float>::max());
    Vector3 reachMax(-std::numeric_limits<float>::max());
    for (std::size_t i = 0; i < rb->wheels_.size(); ++i) {
        WheelCollider* w = rb->wheels_[i];
        WheelWork& k = wheelWork_[i];
        k.wheel = w;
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
        k.up = q * Vec3::up;
        k.radius = std::max(w->radius, 0.01f);
        k.inertia = std::max(0.5f * w->mass * k.radius * k.radius, 1e-3f);
        k.invInertia = 1.0f / k.inertia;
        k.omega = w->angularVelocity_;
        k.fx = w->tyreForward_;
        k.fy = w->tyreSide_;
        k.fb = w->brakeHeld_;
        k.maxTravel = std::max(w->suspensionDistance, 0.0f);
        k.restTravel = std::clamp(w->suspensionSpring.targetPosition, 0.0f, 1.0f) * k.maxTravel;
        w->lastSteerAngle_ = w->steerAngle;
        w->lastBrakeTorque_ = w->brakeTorque;
        w->lastTarget_ = w->suspensionSpring.targetPosition;
        w->origin_ = origin;
        w->up_ = k.up;
        w->rotation_ = q;
        const Vector3 end = origin - k.up * (k.maxTravel + k.radius);
        reachMin = glm::min(reachMin, glm::min(origin, end));
        reachMax = glm::max(reachMax, glm::max(origin, end));
    }
    // What lies under any of the wheels is found once for all of their rays.
    GatherWheelGround(rb, reachMin, reachMax);
    for (WheelWork& k : wheelWork_) {
        WheelCollider* w = k.wheel;
        const Quaternion& q = w->rotation_;
        WheelRay ray =
            WheelCast(w->origin_, -k.up, k.maxTravel + k.radius, w->gameObject()->layer(), body);
        k.grounded = ray.hit;
        if (ray.hit) {
            k.travel = k.maxTravel + k.radius - ray.distance;
            k.normal = ray.normal;
            // Forward turned about the wheel's up axis by the steer angle.
            const float steer = glm::radians(w->steerAngle);
            Vector3 heading = q * Vector3(std::sin(steer), 0.0f, std::cos(steer));
            Vector3 f = heading - k.normal * glm::dot(heading, k.normal);
            if (glm::dot(f, f) < 1e-8f) {
                f = glm::cross(q * Vec3::right, k.normal);
            }
            k.forward = glm::normalize(f);
            k.side = glm::normalize(glm::cross(k.normal, k.forward));
            k.point = ray.point + k.up * w->forceAppPointDistance;
            k.arm = k.point - ch.com;
            k.ground = ray.groundBody;
            Axis(k.arm, k.up, invI, ch.invMass, k.aUp, k.iUp, k.wUp);
            Axis(k.arm, k.normal, invI, ch.invMass, k.aNormal, k.iNormal, k.wNormal);
            Axis(k.arm, k.forward, invI, ch.invMass, k.aForward, k.iForward, k.wForward);
            Axis(k.arm, k.side, invI, ch.invMass, k.aSide, k.iSide, k.wSide);
            k.invWForward = k.wForward > 0.0f ? 1.0f / k.wForward : 0.0f;
            k.invWSide = k.wSide > 0.0f ? 1.0f / k.wSide : 0.0f;
            k.invCoupled = 1.0f / (k.radius * k.radius * k.invInertia + k.wForward);
            w->hit_.point = ray.point;
            w->hit_.normal = ray.normal;
            w->hit_.forwardDir = k.forward;
            w->hit_.sidewaysDir = k.side;
            w->hit_.collider = ray.collider;
        }
    }

    float forwardSpeed = std::abs(glm::dot(ch.v, bodyForward));
    int steps = forwardSpeed < rb->substepSpeedThreshold_ ? rb->substepsBelow_ : rb->substepsAbove_;
    // What the body asks for is a ceiling: it takes only as many as its springs need.
    steps = std::clamp(NeededSubsteps(dt, wheelWork_), 1, std::max(steps, 1));
    const float h = dt / float(steps);
    const Vector3 g = rb->useGravity ? gravity : Vec3::zero;

    for (int step = 0; step < steps; ++step) {
        if (!kinematic) {
            ch.v += g * h;
        }
        for (WheelWork& k : wheelWork_) {
            WheelCollider* w = k.wheel;
            k.omega += w->motorTorque * h * k.invInertia;
            k.omega /= 1.0f + std::max(w->wheelDampingRate, 0.0f) * h * k.invInertia;
            k.jx = k.jy = k.jb = 0.0f;
            if (!k.grounded) {
                float stop = std::max(w->brakeTorque, 0.0f) * h * k.invInertia;
                k.omega -= std::copysign(std::min(std::abs(k.omega), stop), k.omega);
                continue;
            }
            // Suspension: spring past the target plus damper; it pushes, never pulls. The
            // road pushes back along its normal, so a parked body on a slight tilt stays put.
            float compressing = -(ch.Along(k.up, k.aUp) - GroundAlong(k, k.up));
            const JointSpring& spring = w->suspensionSpring;
            float force = spring.spring * (k.travel - k.restTravel) + spring.damper * compressing;
            float j = std::max(force, 0.0f) * h;
            if (!kinematic) {
                ch.Push(k.normal, k.iNormal, j);
                PushGround(k, k.normal, j);
                // Fully compressed: the end stop takes whatever would compress it further.
                float along = ch.Along(k.normal, k.aNormal) - GroundAlong(k, k.normal);
                if (k.travel >= k.maxTravel && along < 0.0f && k.wNormal > 0.0f) {
                    float stop = -along / k.wNormal;
                    ch.Push(k.normal, k.iNormal, stop);
                    PushGround(k, k.normal, stop);
                    j += stop;
                }
            }
            k.impulseSum += j;
            k.load = j / h;

            float vx = ch.Along(k.forward, k.aForward) - GroundAlong(k, k.forward);
            float vy = ch.Along(k.side, k.aSide) - GroundAlong(k, k.side);
            float perSpeed = 1.0f / std::max(std::abs(vx), kSlipSpeedFloor);
            k.slipX = (k.omega * k.radius - vx) * perSpeed;
            k.slipY = FastAtan(vy * perSpeed);
            float blend = std::clamp(
                (std::sqrt(vx * vx + vy * vy) - kStaticSpeed) / (kSlidingSpeed - kStaticSpeed),
                0.0f, 1.0f);
            const WheelFrictionCurve& ff = w->forwardFriction;
            const WheelFrictionCurve& sf = w->sidewaysFriction;
            float peakX = std::max(ff.extremumValue * ff.stiffness, 0.0f);
            float peakY = std::max(sf.extremumValue * sf.stiffness, 0.0f);
            float muX = peakX + (std::max(ff.Evaluate(k.slipX), 0.0f) - peakX) * blend;
            float muY = peakY + (std::max(sf.Evaluate(k.slipY), 0.0f) - peakY) * blend;
            float impulse = k.load * h;
            k.limitX = impulse * muX;
            k.limitY = impulse * muY;
            k.peakX = impulse * std::max(peakX, muX);
            k.peakY = impulse * std::max(peakY, muY);
        }
        if (kinematic) {
            // Nothing pushes a kinematic body; its wheels just roll with the ground.
            for (WheelWork& k : wheelWork_) {
                if (k.grounded) {
                    float vx = ch.Along(k.forward, k.aForward) - GroundAlong(k, k.forward);
                    k.omega = vx / k.radius;
                }
            }
            continue;
        }
        // The solve starts from the last sub-step's impulses, within what the tyres and brakes
        // give now: from one sub-step to the next they change little, so the passes that would
        // build them up from nothing are mostly saved.
        for (WheelWork& k : wheelWork_) {
            if (!k.grounded) {
                continue;
            }
            const float brakeMax = std::max(k.wheel->brakeTorque, 0.0f) * h;
            k.jx = std::clamp(k.fx * h, -k.limitX, k.limitX);
            k.jb = std::clamp(k.fb * h, -brakeMax, brakeMax);
            k.jy = std::clamp(k.fy * h, -k.limitY, k.limitY);
            ch.Push(k.forward, k.iForward, k.jx);
            PushGround(k, k.forward, k.jx);
            ch.Push(k.side, k.iSide, k.jy);
            PushGround(k, k.side, k.jy);
            k.omega += (k.jb - k.jx * k.radius) * k.invInertia;
        }
        const int count = int(wheelWork_.size());
        for (int pass = 0; pass < kIterations; ++pass) {
            // Sweeping back and forth keeps left and right wheels on an equal footing; a pass
            // that changes no impulse noticeably ends the solve.
            float change = 0.0f, scale = 0.0f;
            for (int n = 0; n < count; ++n) {
                WheelWork& k = wheelWork_[pass % 2 == 0 ? n : count - 1 - n];
                if (!k.grounded) {
                    continue;
                }
                // Along the tyre: wheel spin, brake and road solved together. First try the
                // brake holding the wheel still; if that needs more than the brake has, the
                // brake slips at its full torque and the tyre couples wheel and road.
                const float r = k.radius;
                float vx = ch.Along(k.forward, k.aForward) - GroundAlong(k, k.forward);
                float freeOmega = k.omega + (k.jx * r - k.jb) * k.invInertia;
                float freeVx = vx - k.jx * k.wForward;
                float brakeMax = std::max(k.wheel->brakeTorque, 0.0f) * h;
                float jx = k.wForward > 0.0f
                               ? std::clamp(-freeVx * k.invWForward, -k.limitX, k.limitX)
                               : 0.0f;
                float jb = jx * r - freeOmega * k.inertia;
                if (std::abs(jb) > brakeMax) {
                    jb = std::copysign(brakeMax, jb);
                    float slip = (freeOmega + jb * k.invInertia) * r - freeVx;
                    jx = std::clamp(slip * k.invCoupled, -k.limitX, k.limitX);
                }
                change += std::abs(jx - k.jx);
                scale += k.limitX + k.limitY;
                ch.Push(k.forward, k.iForward, jx - k.jx);
                PushGround(k, k.forward, jx - k.jx);
                k.omega = freeOmega + (jb - jx * r) * k.invInertia;
                k.jx = jx;
                k.jb = jb;

                // Across the tyre: what is left of the friction ellipse.
                float vy = ch.Along(k.side, k.aSide) - GroundAlong(k, k.side);
                float limitY = k.limitY;
                if (k.peakX > 0.0f) {
                    float used = std::min(std::abs(k.jx) / k.peakX, 1.0f);
                    limitY = std::min(limitY, k.peakY * std::sqrt(1.0f - used * used));
                }
                float jy =
                    k.wSide > 0.0f ? std::clamp(k.jy - vy * k.invWSide, -limitY, limitY) : 0.0f;
                change += std::abs(jy - k.jy);
                ch.Push(k.side, k.iSide, jy - k.jy);
                PushGround(k, k.side, jy - k.jy);
                k.jy = jy;
            }
            if (change <= kConverged * scale) {
                break;
            }
        }
        for (WheelWork& k : wheelWork_) {
            if (k.grounded) {
                k.travel -= (ch.Along(k.up, k.aUp) - GroundAlong(k, k.up)) * h;
            }
            k.fx = k.jx / h;
            k.fy = k.jy / h;
            k.fb = k.jb / h;
        }
    }

    if (!kinematic) {
        body->setLinearVelocity(ToBt(ch.v));
        body->setAngularVelocity(ToBt(ch.w));
    }
    float totalLoad = 0.0f;
    for (const WheelWork& k : wheelWork_) {
        totalLoad += k.impulseSum;
    }
    const float mass = kinematic ? rb->mass_ : 1.0f / std::max(ch.invMass, 1e-9f);
    for (const WheelWork& k : wheelWork_) {
        WheelCollider* w = k.wheel;
        w->angularVelocity_ = k.omega;
        w->spinAngle_ = Mathf::Repeat(w->spinAngle_ + k.omega * dt * Mathf::Rad2Deg, 360.0f);
        w->grounded_ = k.grounded;
        const bool held = k.grounded && !kinematic;
        w->tyreForward_ = held ? k.fx : 0.0f;
        w->tyreSide_ = held ? k.fy : 0.0f;
        w->brakeHeld_ = held ? k.fb : 0.0f;
        if (k.grounded) {
            w->compression_ =
                std::clamp(k.maxTravel + k.radius - glm::dot(w->origin_ - w->hit_.point, k.up),
                           0.0f, k.maxTravel);
            w->hit_.force = k.impulseSum / dt;
            w->hit_.forwardSlip = k.slipX;
            w->hit_.sidewaysSlip = k.slipY;
        } else {
            w->compression_ = 0.0f;
        }
        w->sprungMass_ =
            totalLoad > 0.0f ? mass * k.impulseSum / totalLoad : mass / float(wheelWork_.size());
    }
}

}  // namespace kerbside
