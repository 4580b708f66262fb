/*
 * Turns the physics world into coloured line segments for viewing and condenses its bodies' motion
 * into a hash with a contact count. For the lines, pending rebuilds are applied first, then a
 * collector is lent to Bullet as its debug drawer, and each edge Bullet reports is stored in the
 * colour chosen for the current object. Contact normals and wheels are appended directly
 * afterwards. The state is read without preparing anything, so it describes the Bullet bodies as
 * last built or stepped.
 */
#include <algorithm>
#include <cmath>

#include "platform/base/BitHash.h"
#include "platform/debug/DebugLines.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace kerbside {
namespace {

// Bright, so fixed colliders show against grey and pastel buildings.
const Vector4 kStaticColor{1.0f, 0.3f, 0.9f, 1.0f};
const Vector4 kBodyColor{0.1f, 1.0f, 0.2f, 1.0f};
const Vector4 kSleepingColor{0.1f, 0.5f, 0.1f, 1.0f};
const Vector4 kTriggerColor{1.0f, 0.8f, 0.0f, 1.0f};
const Vector4 kContactColor{1.0f, 0.1f, 0.1f, 1.0f};
const Vector4 kRayColor{0.0f, 0.9f, 1.0f, 1.0f};
const Vector4 kWheelColor{0.2f, 0.6f, 1.0f, 1.0f};

// Bullet's wire-frame drawing, collected into our list in one colour per object.
class LineCollector : public btIDebugDraw {
public:
    explicit LineCollector(std::vector<PhysicsDebugLine>& out) : out_(out) {}
    // Set before each debugDrawObject call; drawLine uses this and ignores the colour Bullet
    // passes.
    Vector4 color{1.0f};

    void drawLine(const btVector3& from, const btVector3& to, const btVector3&) override {
        out_.push_back({FromBt(from), FromBt(to), color});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                          const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { mode_ = mode; }
    int getDebugMode() const override { return mode_; }

private:
    std::vector<PhysicsDebugLine>& out_;
    int mode_ = DBG_DrawWireframe;
};

}  // namespace

std::vector<PhysicsDebugLine> PhysicsWorldImpl::DebugLines() {
    // Without this, a collider still waiting for a rebuild would be missing or drawn in its old
    // shape.
    Prepare();
    std::vector<PhysicsDebugLine> lines;
    LineCollector collector(lines);
    world_->setDebugDrawer(&collector);
    const btCollisionObjectArray& objects = world_->getCollisionObjectArray();
    const std::optional<Vector3> eye = kerbside::DebugLines::viewpoint();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        // A solid shape round the eye (the camera's own trigger sphere) would only draw lines
        // across the whole view. Meshes keep theirs: their edges never fill it.
        if (eye && o->getCollisionShape()->isConvex()) {
            // Bodies hold compounds, which Bullet does not count as convex, so they are drawn even
            // with the eye inside them.
            btVector3 low, high;
            o->getCollisionShape()->getAabb(o->getWorldTransform(), low, high);
            const btVector3 p = ToBt(*eye);
            // Grows the box on every side: one spanning 1 to 2 on x counts the eye as inside from
            // 0.7 to 2.3.
            const btScalar near = 0.3f;
            if (p.x() > low.x() - near && p.y() > low.y() - near && p.z() > low.z() - near &&
                p.x() < high.x() + near && p.y() < high.y() + near && p.z() < high.z() + near) {
                continue;
            }
        }
        // Tested first, so a trigger riding on a body still gets the trigger colour.
        if (!o->hasContactResponse()) {
            collector.color = kTriggerColor;
        } else if (o->getUserIndex() == int(OwnerKind::Body)) {
            collector.color = o->isActive() ? kBodyColor : kSleepingColor;
        } else {
            // Mesh colliders that ride on a body are objects of the Collider kind, so they land
            // here too.
            collector.color = kStaticColor;
        }
        world_->debugDrawObject(o->getWorldTransform(), o->getCollisionShape(),
                                ToBt(Vector3(collector.color)));
    }
    // The collector lives on this stack frame, so Bullet must let go of it before the return.
    world_->setDebugDrawer(nullptr);

    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Vector3 p = FromBt(pt.getPositionWorldOnB());
            lines.push_back({p, p + FromBt(pt.m_normalWorldOnB) * 0.3f, kContactColor});
        }
    }

    for (WheelCollider* w : wheels_) {
        Vector3 origin = w->transform()->TransformPoint(w->center);
        Vector3 up = w->transform()->up();
        float length = w->suspensionDistance + w->radius;
        // In the air the ray shows its full reach: a suspension of 0.2 and a radius of 0.35 draw
        // 0.55 down the wheel's own axis.
        Vector3 end = w->isGrounded() ? w->hit_.point : origin - up * length;
        lines.push_back({origin, end, kRayColor});
        Vector3 center;
        Quaternion rotation;
        w->GetWorldPose(center, rotation);
        // These two axes span the wheel's rolling plane, so the ring below turns with steering and
        // suspension travel.
        Vector3 a = rotation * Vec3::up;
        Vector3 b = rotation * Vec3::forward;
        constexpr int kSegments = 16;
        for (int s = 0; s < kSegments; ++s) {
            // Segment 4 starts at a quarter turn, pointing along b, and segment 15 ends at a full
            // turn, which closes the ring.
            float t0 = 2.0f * Mathf::PI * float(s) / kSegments;
            float t1 = 2.0f * Mathf::PI * float(s + 1) / kSegments;
            Vector3 p0 = center + (a * std::cos(t0) + b * std::sin(t0)) * w->radius;
            Vector3 p1 = center + (a * std::cos(t1) + b * std::sin(t1)) * w->radius;
            lines.push_back({p0, p1, kWheelColor});
        }
    }
    return lines;
}

PhysicsState PhysicsWorldImpl::State() const {
    // Removing a body moves the last one into its slot, so bodies_ has no stable order; sorting by
    // serial keeps that out of the hash.
    std::vector<const Rigidbody*> sorted(bodies_.begin(), bodies_.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const Rigidbody* a, const Rigidbody* b) { return a->serial_ < b->serial_; });
    BitHash h;
    for (const Rigidbody* rb : sorted) {
        // Added even when no Bullet body is built yet, so the presence of the Rigidbody still
        // counts.
        h.Add(std::uint64_t{rb->serial_});
        if (const btRigidBody* body = rb->body_.get()) {
            const btTransform& pose = body->getWorldTransform();
            h.AddAll(FromBt(pose.getOrigin()));
            h.AddAll(FromBt(pose.getRotation()));
            h.AddAll(FromBt(body->getLinearVelocity()));
            h.AddAll(FromBt(body->getAngularVelocity()));
        }
    }
    PhysicsState state;
    state.bodies = h.value();
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        // Counts points, not pairs: manifolds with 4 and 1 points add 5.
        state.contacts += dispatcher_->getManifoldByIndexInternal(i)->getNumContacts();
    }
    return state;
}

}  // namespace kerbside
