// Rays, wheel rays and sphere overlaps against the world.

#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace kerbside {
namespace {

// Rays never reach further than this, even when asked for an endless ray.
constexpr float kMaxRayLength = 100000.0f;
// Rays longer than two pieces cross triangle meshes in pieces of this length (metres).
constexpr float kRayPiece = 16.0f;

}  // namespace

namespace {

// A mesh's box in the world, with a little room so a hit on the box's own face lies inside a
// ray clipped to it.
void MeshBox(const btCollisionObject* obj, btVector3& lo, btVector3& hi) {
    obj->getCollisionShape()->getAabb(obj->getWorldTransform(), lo, hi);
    lo -= btVector3(0.01f, 0.01f, 0.01f);
    hi += btVector3(0.01f, 0.01f, 0.01f);
}

// Exact ray against a box or a sphere in `xf`: Bullet's general convex cast is slow and stops
// at a tolerance that grows with the shape (about a centimetre on a 400 m ground box). False
// when the ray misses or starts inside.
bool ExactRay(const btCollisionShape* shape, const btTransform& xf, const btVector3& from,
              const btVector3& to, btScalar& fraction, btVector3& normalWorld) {
    // Works in the shape's own axes, where a box is axis-aligned and a sphere sits at the origin.
    // The ray becomes a + d * t, and because `xf` only turns and moves, t is the same fraction
    // here as along the world ray.
    btTransform inv = xf.inverse();
    btVector3 a = inv * from;
    btVector3 d = inv * to - a;
    btVector3 normal(0, 0, 0);
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        btScalar enter = 0, leave = 1;
        // Stays -1 until some face is crossed after the ray's start, which is how a start inside
        // the box, or a box wholly behind it, ends up as a miss below.
        int axis = -1;
        for (int k = 0; k < 3; ++k) {
            // The ray runs level with this pair of faces: it either lies outside them for good, or
            // they put no limit on it. Dividing by d[k] here would give infinities or NaN.
            if (btFabs(d[k]) < btScalar(1e-12)) {
                if (btFabs(a[k]) > half[k]) {
                    return false;
                }
                continue;
            }
            // The fractions where the ray meets the two faces of this axis. With half 1, a = -5
            // and d = 10 they are 0.4 and 0.6, so the ray is between the faces from 0.4 to 0.6.
            // The box is hit only where all three axes' stretches share a part.
            btScalar t1 = (-half[k] - a[k]) / d[k];
            btScalar t2 = (half[k] - a[k]) / d[k];
            if (t1 > t2) {
                std::swap(t1, t2);
            }
            if (t1 > enter) {
                enter = t1;
                axis = k;
            }
            leave = std::min(leave, t2);
        }
        // A box past the ray's end fails here too: its entry is above 1 while `leave` starts at 1.
        if (axis < 0 || enter > leave) {
            return false;
        }
        fraction = enter;
        // The face entered looks back against the ray, so its normal has the opposite sign to the
        // ray's travel on that axis.
        normal[axis] = d[axis] > 0 ? -1 : 1;
    } else {
        btScalar radius = static_cast<const btSphereShape*>(shape)->getRadius();
        // The terms of dd * t² + 2 * b * t + c = 0, the points at `radius` from the centre; the
        // smaller root is the near side. Radius 1, a = (-5, 0, 0), d = (10, 0, 0) gives dd 100, b
        // -50, c 24, disc 100 and a fraction of (50 - 10) / 100 = 0.4, the point x = -1.
        btScalar dd = d.dot(d);
        btScalar b = a.dot(d);
        btScalar c = a.dot(a) - radius * radius;
        btScalar disc = b * b - dd * c;
        if (c <= 0 || disc < 0 || dd <= 0) {
            return false;
        }
        fraction = (-b - btSqrt(disc)) / dd;
        if (fraction > 1) {
            return false;
        }
        normal = (a + d * fraction).normalized();
    }
    // Only the rotation applies, since a normal is a direction and must not be shifted by the
    // origin.
    normalWorld = xf.getBasis() * normal;
    return true;
}

// Gate for ExactRay, which treats whatever is not a box as a sphere. A type added here needs a
// branch of its own there first, or it would be cast to btSphereShape.
bool IsExactShape(const btCollisionShape* shape) {
    int type = shape->getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
}

// One piece of a ray: fractions are mapped to and from the whole ray.
struct RayPiece : btCollisionWorld::RayResultCallback {
    RayPiece(btCollisionWorld::RayResultCallback& whole, btScalar start, btScalar end)
        : whole(whole), start(start), span(end - start) {
        // Counted along this piece, not the whole ray. WalkMeshInPieces has already cut the pieces
        // off at the whole ray's nearest hit, so each piece starts fully open.
        m_closestHitFraction = 1;
        m_flags = whole.m_flags;
    }
    btCollisionWorld::RayResultCallback& whole;
    btScalar start, span;
    bool hit = false;
    // Turns a piece's fraction into the whole ray's before passing it on. For a piece from 0.2 to
    // 0.4, a hit halfway is 0.2 + 0.5 * 0.2 = 0.3 of the whole.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        r.m_hitFraction = start + r.m_hitFraction * span;
        if (r.m_hitFraction < whole.m_closestHitFraction) {
            whole.addSingleResult(r, normalInWorld);
            hit = true;
        }
        // The whole ray's limit, taken back into this piece's terms so the caster can drop farther
        // triangles: a limit of 0.3 is (0.3 - 0.2) / 0.2 = 0.5 here. If the whole ray turned the
        // hit down, its limit has not moved and the piece goes on searching. `span` is above zero
        // because the walk casts only while start < leave.
        m_closestHitFraction =
            std::clamp((whole.m_closestHitFraction - start) / span, btScalar(0), btScalar(1));
        return m_closestHitFraction;
    }
};

// Bullet walks a triangle mesh along the whole ray and only then keeps the nearest hit, so a
// long ray costs as much as every triangle box it crosses. Walking it in pieces, nearest first,
// stops at the first piece that hits. The ray from `from` to `to` is clipped to the mesh's box
// lo..hi, and `testPiece(a, b, part)` casts each piece from a to b.
template <class TestPiece>
void WalkMeshInPieces(const btVector3& from, const btVector3& to,
                      btCollisionWorld::RayResultCallback& result, const btVector3& lo,
                      const btVector3& hi, TestPiece testPiece) {
    btVector3 d = to - from;
    // `leave` begins at the nearest hit so far, so a mesh wholly behind it is dropped without a
    // cast.
    btScalar enter = 0, leave = result.m_closestHitFraction;
    for (int k = 0; k < 3; ++k) {
        if (btFabs(d[k]) < btScalar(1e-12)) {
            if (from[k] < lo[k] || from[k] > hi[k]) {
                return;
            }
            continue;
        }
        btScalar t1 = (lo[k] - from[k]) / d[k];
        btScalar t2 = (hi[k] - from[k]) / d[k];
        enter = std::max(enter, std::min(t1, t2));
        leave = std::min(leave, std::max(t1, t2));
    }
    if (enter > leave) {
        return;
    }
    const btScalar length = d.length();
    const btScalar span = (leave - enter) * length;
    // Fractions are of the whole ray, so 16 m on a 400 m ray is 0.04. A mesh covering 100 m of it,
    // a span of 0.25, takes at most 7 pieces, while a covered stretch of 32 m or less is cast in
    // one go. A zero-length ray has span 0 and so never reaches the division by `length`.
    const btScalar piece = span > 2 * kRayPiece ? kRayPiece / length : leave - enter;
    // Pieces overlap by a millimetre, so no triangle falls between two of them.
    const btScalar overlap = length > 0 ? btScalar(0.001) / length : 0;
    for (btScalar start = enter; start < leave; start += piece) {
        btScalar end = std::min(start + piece + overlap, leave);
        RayPiece part(result, start, end);
        testPiece(from + d * start, from + d * end, part);
        // Stopping is sound because pieces go from near to far: the overlap was cast with this
        // piece, so a later one can only find hits farther along.
        if (part.hit) {
            return;
        }
    }
}

// Walks the broadphase along the ray like Bullet's own ray test, but answers boxes, spheres
// and compounds of them exactly; everything else goes to Bullet.
struct RayWalk : btBroadphaseRayCallback {
    RayWalk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
        : from(from), to(to), result(result) {
        // The broadphase reads these inherited fields to test its boxes against the ray: the
        // inverse direction, its signs and, as `m_lambda_max`, the ray's length in metres. An axis
        // without motion gets a huge number in place of a division by zero.
        btVector3 dir = (to - from).normalized();
        for (int k = 0; k < 3; ++k) {
            m_rayDirectionInverse[k] = dir[k] == btScalar(0) ? BT_LARGE_FLOAT : 1 / dir[k];
            m_signs[k] = m_rayDirectionInverse[k] < 0;
        }
        m_lambda_max = dir.dot(to - from);
        fromT.setIdentity();
        fromT.setOrigin(from);
        toT.setIdentity();
        toT.setOrigin(to);
    }
    btVector3 from, to;
    btTransform fromT, toT;
    btCollisionWorld::RayResultCallback& result;

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than a hit at the very start of the ray.
        if (result.m_closestHitFraction == btScalar(0)) {
            return false;
        }
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(const_cast<btCollisionObject*>(obj)->getBroadphaseHandle())) {
            return true;
        }
        const btCollisionShape* shape = obj->getCollisionShape();
        if (IsExactShape(shape)) {
            Report(obj, shape, obj->getWorldTransform(), -1);
            return true;
        }
        if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            // One child of another type sends the whole compound to Bullet below, so its children
            // are never answered partly here and partly there. The loop ends at the first such
            // child.
            bool exact = true;
            for (int i = 0; i < compound->getNumChildShapes() && exact; ++i) {
                exact = IsExactShape(compound->getChildShape(i));
            }
            if (exact) {
                for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                    // The child's place in the world is its own transform applied first, then the
                    // object's. The child's number goes along so that the callback can tell which
                    // part was hit.
                    Report(obj, compound->getChildShape(i),
                           obj->getWorldTransform() * compound->getChildTransform(i), i);
                }
                return true;
            }
        }
        if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            MeshInPieces(obj);
            return true;
        }
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(obj), shape,
                                        obj->getWorldTransform(), result);
        return true;
    }

    // Each piece is its own Bullet ray test. `part` is the RayPiece that carries hits back into
    // `result`, so later objects in the walk are cut short by what is found here.
    void MeshInPieces(const btCollisionObject* obj) {
        btVector3 lo, hi;
        MeshBox(obj, lo, hi);
        WalkMeshInPieces(
            from, to, result, lo, hi,
            [&](const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& part) {
                btTransform at = fromT, bt = toT;
                at.setOrigin(a);
                bt.setOrigin(b);
                btCollisionWorld::rayTestSingle(at, bt, const_cast<btCollisionObject*>(obj),
                                                obj->getCollisionShape(), obj->getWorldTransform(),
                                                part);
            });
    }

    void Report(const btCollisionObject* obj, const btCollisionShape* shape, const btTransform& xf,
                int child) {
        btScalar fraction;
        btVector3 normal;
        // The callback is handed only hits nearer than its present one, as it records what it is
        // given without comparing.
        if (!ExactRay(shape, xf, from, to, fraction, normal) ||
            fraction >= result.m_closestHitFraction) {
            return;
        }
        btCollisionWorld::LocalShapeInfo info;
        // A child's number travels in the triangle index, the way Bullet reports compounds. With
        // `child` at -1 no shape info is passed, and the callbacks read that as index -1. `info`
        // lives on this stack frame, so a callback must not keep the pointer.
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        btCollisionWorld::LocalRayResult hit(obj, child >= 0 ? &info : nullptr, normal, fraction);
        result.addSingleResult(hit, true);
    }
};

// Keeps the nearest hit whose collider is on the mask. The mask is checked twice: needsCollision
// throws out whole objects cheaply, and addSingleResult checks the collider actually hit.
struct ClosestSolidRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestSolidRay(const btVector3& from, const btVector3& to, const PhysicsWorldImpl* world,
                    int mask)
        : ClosestRayResultCallback(from, to), world(world), mask(mask) {}
    const PhysicsWorldImpl* world;
    int mask;
    Collider* hitCollider = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!obj->hasContactResponse() || !IsOurs(obj)) {
            return false;
        }
        // A body is let through whatever its layer, because its colliders are judged one by one
        // once hit. Other objects are judged here by the layer LayerOf gives.
        return obj->getUserIndex() == int(OwnerKind::Body) || ((mask >> LayerOf(obj)) & 1);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = world->ColliderOf(r.m_collisionObject, index);
        if (!c || !((mask >> c->gameObject()->layer()) & 1)) {
            // Returning the old fraction leaves the ray as long as it was, so a collider off the
            // mask does not hide one behind it.
            return m_closestHitFraction;
        }
        hitCollider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

}  // namespace

bool PhysicsWorldImpl::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                               float maxDistance, int layerMask) {
    float len = Vec3::Magnitude(direction);
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // values.
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) {
        return false;
    }
    Prepare();
    Vector3 dir = direction / len;
    // The cap also keeps the end point finite when the distance asked for is infinite.
    float distance = std::min(maxDistance, kMaxRayLength);
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + dir * distance);
    ClosestSolidRay cb(from, to, this, layerMask);
    RayWalk walk(from, to, cb);
    // Calls RayWalk::process for objects whose broadphase boxes the ray meets; the hits gather in
    // `cb`.
    broadphase_->rayTest(from, to, walk);
    if (!cb.hasHit() || !cb.hitCollider) {
        return false;
    }
    // A null `hit` is allowed and gives a plain yes or no.
    if (hit) {
        Collider* c = cb.hitCollider;
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = Vec3::Normalized(FromBt(cb.m_hitNormalWorld));
        // `distance` is the capped length the ray was cast with, so a fraction of 0.25 on a 40 m
        // ray is 10 m. The direction was brought to unit length above, so its size as passed in
        // does not matter.
        hit->distance = float(cb.m_closestHitFraction) * distance;
        hit->collider = c;
        hit->rigidbody = c->body_;
        // A collider on a body reports the body's transform, which may belong to another object
        // than the collider's own.
        hit->transform = c->body_ ? c->body_->transform() : c->transform();
    }
    return true;
}

namespace {

// Nearest hit for one wheel. Unlike ClosestSolidRay it judges layers by object alone and looks up
// no collider during the cast; it keeps the index so that WheelCast can do that once, for the
// final hit.
struct WheelRayCallback : btCollisionWorld::ClosestRayResultCallback {
    WheelRayCallback(const btVector3& from, const btVector3& to, std::uint32_t layers,
                     int bodySerial)
        : ClosestRayResultCallback(from, to), layers(layers), bodySerial(bodySerial) {}
    std::uint32_t layers;
    int bodySerial;
    int hitIndex = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return obj->hasContactResponse() && IsOurs(obj) && BodySerialOf(obj) != bodySerial &&
               ((layers >> LayerOf(obj)) & 1);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // Overwritten by each hit passed on. Since each is nearer than the last, the index left at
        // the end belongs to the fraction the base class holds.
        hitIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

}  // namespace

namespace {

struct ObjectsInBox : btBroadphaseAabbCallback {
    explicit ObjectsInBox(std::vector<const btCollisionObject*>& found) : found(found) {}
    std::vector<const btCollisionObject*>& found;
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Copies triangles in the mesh's own axes and works out once what RayTriangle needs for each ray,
// so several wheel rays can share it.
struct TrianglesInBox : btTriangleCallback {
    explicit TrianglesInBox(std::vector<WheelTriangle>& out) : out(out) {}
    std::vector<WheelTriangle>& out;
    void processTriangle(btVector3* corners, int, int index) override {
        WheelTriangle t;
        t.lo = t.hi = corners[0];
        for (int i = 0; i < 3; ++i) {
            t.corners[i] = corners[i];
            t.lo.setMin(corners[i]);
            t.hi.setMax(corners[i]);
        }
        // Left at its natural length, twice the triangle's area. Corners (0,0,0), (0,0,1), (1,0,0)
        // give the normal (0,1,0), plane 0 and edge tolerance -0.0001. RayTriangle relies on all
        // three having this same scale.
        t.normal = (corners[1] - corners[0]).cross(corners[2] - corners[0]);
        t.plane = corners[0].dot(t.normal);
        t.edgeTolerance = t.normal.length2() * btScalar(-0.0001);
        t.index = index;
        out.push_back(t);
    }
};

// Bullet's ray test against one triangle (btTriangleRaycastCallback, both faces, the normal
// turned toward the ray's start), on the plane worked out when the triangle was gathered.
// True when the ray from `from` to `to` crosses it nearer than `nearest`.
bool RayTriangle(const WheelTriangle& t, const btVector3& from, const btVector3& to,
                 btScalar nearest, btScalar& fraction, btVector3& normal) {
    // Signed heights of the ray's ends over the plane, both scaled by the normal's length, which
    // cancels in the division below. With a = 0.5 and b = -0.3 the crossing is at 0.5 / 0.8 =
    // 0.625. Ends on the same side, or one lying in the plane, make no crossing.
    const btScalar a = t.normal.dot(from) - t.plane;
    const btScalar b = t.normal.dot(to) - t.plane;
    if (a * b >= btScalar(0)) {
        return false;
    }
    const btScalar distance = a / (a - b);
    if (!(distance < nearest)) {
        return false;
    }
    btVector3 point;
    point.setInterpolate3(from, to, distance);
    const btVector3 v0p = t.corners[0] - point;
    const btVector3 v1p = t.corners[1] - point;
    // Each such product is the share of one edge and the point, and is positive when the point is
    // on the inner side. The three add up to the normal's squared length, so the tolerance lets a
    // point stray past an edge by one ten-thousandth of that. This keeps a ray from slipping
    // through the seam between neighbours.
    if (!(v0p.cross(v1p).dot(t.normal) >= t.edgeTolerance)) {
        return false;
    }
    const btVector3 v2p = t.corners[2] - point;
    if (!(v1p.cross(v2p).dot(t.normal) >= t.edgeTolerance) ||
        !(v2p.cross(v0p).dot(t.normal) >= t.edgeTolerance)) {
        return false;
    }
    fraction = distance;
    // The square root is left until the hit is certain, since most of the work here is turning
    // triangles away.
    normal = t.normal.normalized();
    if (a <= btScalar(0)) {
        normal = -normal;
    }
    return true;
}

}  // namespace

namespace {

// The box around lo..hi once turned by `toLocal`.
void BoxInto(const btTransform& toLocal, const btVector3& lo, const btVector3& hi, btVector3& outLo,
             btVector3& outHi) {
    // Starts inside out, so the first corner sets both ends.
    outLo = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    outHi = -outLo;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of `corner` pick low or high on x, y and z: corner 5 is high x, low y,
        // high z.
        const btVector3 p =
            toLocal * btVector3(corner & 1 ? hi.x() : lo.x(), corner & 2 ? hi.y() : lo.y(),
                                corner & 4 ? hi.z() : lo.z());
        outLo.setMin(p);
        outHi.setMax(p);
    }
}

// Boxes that only touch count as overlapping.
bool Overlap(const btVector3& aLo, const btVector3& aHi, const btVector3& bLo,
             const btVector3& bHi) {
    return aLo.x() <= bHi.x() && aHi.x() >= bLo.x() && aLo.y() <= bHi.y() && aHi.y() >= bLo.y() &&
           aLo.z() <= bHi.z() && aHi.z() >= bLo.z();
}

bool Within(const btVector3& lo, const btVector3& hi, const btVector3& outerLo,
            const btVector3& outerHi) {
    return lo.x() >= outerLo.x() && lo.y() >= outerLo.y() && lo.z() >= outerLo.z() &&
           hi.x() <= outerHi.x() && hi.y() <= outerHi.y() && hi.z() <= outerHi.z();
}

}  // namespace

// Lists solids that may move, sorted by low x, for GatherWheelGround to search. The boxes are
// those of the moment of listing, so the list must be built anew after solids move, appear or go,
// and before the next gathering.
void PhysicsWorldImpl::ListMovingSolids() {
    movingSolids_.clear();
    widestMoving_ = 0;
    auto list = [&](const btCollisionObject* obj) {
        // The cast holds only while the broadphase is Bullet's btDbvtBroadphase. A null handle
        // means the object is not in the world.
        auto* proxy = static_cast<const btDbvtProxy*>(obj->getBroadphaseHandle());
        if (!proxy || !obj->hasContactResponse()) {
            return;
        }
        // The box the broadphase keeps, grown along the motion, as Bullet's own search meets.
        const btDbvtVolume& box = proxy->leaf->volume;
        movingSolids_.push_back({box.Mins(), box.Maxs(), obj});
        // The widest x extent bounds how far to the left of a query box a solid can start and
        // still reach it.
        widestMoving_ = std::max(widestMoving_, box.Maxs().x() - box.Mins().x());
    };
    for (const Rigidbody* rb : bodies_) {
        if (rb->body_) {
            list(rb->body_.get());
        }
    }
    for (const Collider* c : riders_) {
        if (c->object_) {
            list(c->object_.get());
        }
    }
    std::sort(movingSolids_.begin(), movingSolids_.end(),
              [](const MovingSolid& a, const MovingSolid& b) { return a.lo.x() < b.lo.x(); });
}

// Gives the place of the mesh in the current cache, or -1 when it has no triangles there. Uses
// `wheelCache_`, so GatherWheelGround must have set that first. A mesh is known by object and
// exact pose; one that has moved gets a new entry with freshly gathered triangles.
int PhysicsWorldImpl::WheelMesh(const btCollisionObject* obj) {
    WheelGroundCache& cache = *wheelCache_;
    auto kept = std::find_if(cache.meshes.begin(), cache.meshes.end(), [&](const auto& m) {
        return m.object == obj && m.pose == obj->getWorldTransform();
    });
    if (kept == cache.meshes.end()) {
        // The box in the mesh's own axes.
        const btTransform toMesh = obj->getWorldTransform().inverse();
        btVector3 meshLo, meshHi;
        // Turning the box can only make its bounds looser, so a few extra triangles are gathered
        // but none in the cached box is lost.
        BoxInto(toMesh, cache.lo, cache.hi, meshLo, meshHi);
        // All meshes share one triangle array, and each keeps a start and a count: growing from
        // 120 to 150 gives first 120, count 30. Places are used and not pointers because the array
        // may move as it grows.
        const int first = int(cache.triangles.size());
        TrianglesInBox triangles(cache.triangles);
        const btVector3 slack(1e-3f, 1e-3f, 1e-3f);
        static_cast<const btConcaveShape*>(obj->getCollisionShape())
            ->processAllTriangles(&triangles, meshLo - slack, meshHi + slack);
        WheelGroundCache::Mesh mesh{obj,   obj->getWorldTransform(),           toMesh, {}, {},
                                    first, int(cache.triangles.size()) - first};
        MeshBox(obj, mesh.boxLo, mesh.boxHi);
        // Recorded even when empty, so the next call with the same pose does not walk the mesh
        // again.
        cache.meshes.push_back(mesh);
        kept = cache.meshes.end() - 1;
    }
    // A mesh with no triangle in the box cannot be hit; most of the city's solid mesh is far
    // from any one car.
    return kept->triangleCount > 0 ? int(kept - cache.meshes.begin()) : -1;
}

// Fills `wheelGround_` with what the wheels of one body may meet inside lo..hi. It comes after
// ListMovingSolids and before the WheelCast calls for that body, which read `wheelGround_` and
// `wheelCache_`.
void PhysicsWorldImpl::GatherWheelGround(Rigidbody* rb, const Vector3& lo, const Vector3& hi) {
    wheelGround_.clear();
    const btVector3 slack(1e-3f, 1e-3f, 1e-3f);
    const btVector3 boxLo = ToBt(lo) - slack, boxHi = ToBt(hi) + slack;
    // Static solids and meshes are gathered over a box a metre wider, so a body rolling on
    // finds them there for a few steps before it must look again. Every triangle a wheel ray
    // can hit is among them, met in the same order, so the rays find what they would have
    // found.
    if (!rb->wheelGround_) {
        rb->wheelGround_ = std::make_unique<WheelGroundCache>();
    }
    WheelGroundCache& cache = *rb->wheelGround_;
    wheelCache_ = &cache;
    // Gathered anew when the box leaves the cached one or either epoch has moved on. A box from x
    // 10 to 12 is cached as 9 to 13: after rolling 0.6 m it reaches 12.6 and the cache serves,
    // after 1.2 m it reaches 13.2 and does not.
    if (!Within(ToBt(lo), ToBt(hi), cache.lo, cache.hi) || cache.meshEpoch != meshEpoch_ ||
        cache.staticEpoch != staticEpoch_) {
        const btVector3 margin(1.0f, 1.0f, 1.0f);
        cache.lo = ToBt(lo) - margin;
        cache.hi = ToBt(hi) + margin;
        cache.meshEpoch = meshEpoch_;
        cache.staticEpoch = staticEpoch_;
        // These go together: statics hold places in `meshes`, and meshes hold ranges in
        // `triangles`.
        cache.statics.clear();
        cache.meshes.clear();
        cache.triangles.clear();
        wheelCandidates_.clear();
        ObjectsInBox box(wheelCandidates_);
        broadphase_->aabbTest(cache.lo - slack, cache.hi + slack, box);
        for (const btCollisionObject* obj : wheelCandidates_) {
            // Serial 0 marks solids that belong to no body. The others are taken from
            // `movingSolids_` below, because their boxes would go stale in this cache.
            if (!IsOurs(obj) || !obj->hasContactResponse() || BodySerialOf(obj) != 0) {
                continue;
            }
            // In `statics`, -1 means the solid is not a mesh. A mesh for which WheelMesh gives -1
            // is left out altogether, so the two meanings never mix.
            int mesh = -1;
            if (obj->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE &&
                (mesh = WheelMesh(obj)) < 0) {
                continue;
            }
            const btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
            cache.statics.push_back({obj, proxy->m_aabbMin, proxy->m_aabbMax, mesh});
        }
    }
    for (const WheelGroundCache::Solid& solid : cache.statics) {
        // The cached list covers the wider box, so it is narrowed to what this step's box meets.
        if (Overlap(solid.lo, solid.hi, boxLo, boxHi)) {
            wheelGround_.push_back({solid.object, solid.mesh});
        }
    }
    // Other bodies under the wheels; the body's own rays never meet it.
    const int own = BodySerialOf(rb->body_.get());
    // No solid starting left of this point can reach the box: with the box at x 100 and the widest
    // solid 12 m, the search starts at 88. As the list is sorted, it can end at the first solid
    // starting beyond the box's right side.
    auto moving =
        std::lower_bound(movingSolids_.begin(), movingSolids_.end(), boxLo.x() - widestMoving_,
                         [](const MovingSolid& m, btScalar x) { return m.lo.x() < x; });
    for (; moving != movingSolids_.end() && moving->lo.x() <= boxHi.x(); ++moving) {
        const btCollisionObject* obj = moving->object;
        if (BodySerialOf(obj) == own || !Overlap(moving->lo, moving->hi, boxLo, boxHi)) {
            continue;
        }
        if (obj->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            wheelGround_.push_back({obj, -1});
        } else if (const int mesh = WheelMesh(obj); mesh >= 0) {
            wheelGround_.push_back({obj, mesh});
        }
    }
}

// Casts one wheel ray against the solids last gathered, not the whole world, so the ray has to lie
// inside the box given to GatherWheelGround. `direction` is used as it comes and must have unit
// length for the distance to be in metres.
WheelRay PhysicsWorldImpl::WheelCast(const Vector3& origin, const Vector3& direction, float length,
                                     int layer, const btCollisionObject* ignore) {
    WheelRay out;
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + direction * length);
    // The layer picks the row of layers it collides with, the mask keeping the index within 0 to
    // 31. With nothing to ignore the serial is -1, since 0 would shut out the static solids.
    WheelRayCallback cb(from, to, matrix_[layer & 31], ignore ? BodySerialOf(ignore) : -1);
    for (const WheelGround& ground : wheelGround_) {
        btBroadphaseProxy* proxy =
            const_cast<btCollisionObject*>(ground.object)->getBroadphaseHandle();
        if (!cb.needsCollision(proxy)) {
            continue;
        }
        if (ground.mesh < 0) {
            // Other bodies and static boxes, fewer than the meshes most wheels stand on alone.
            RayWalk(from, to, cb).process(proxy);
            continue;
        }
        // Cast as a mesh's own ray test would, on the triangles gathered.
        const WheelGroundCache::Mesh& mesh = wheelCache_->meshes[ground.mesh];
        const btMatrix3x3& basis = ground.object->getWorldTransform().getBasis();
        const WheelTriangle* triangles = wheelCache_->triangles.data() + mesh.firstTriangle;
        WalkMeshInPieces(
            from, to, cb, mesh.boxLo, mesh.boxHi,
            [&](const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& part) {
                // Into the mesh's axes, where the gathered triangles are. The move is rigid, so
                // fractions along the piece stay true.
                const btVector3 from = mesh.toMesh * a, to = mesh.toMesh * b;
                btVector3 lo = from, hi = from;
                lo.setMin(to);
                hi.setMax(to);
                btScalar nearest = part.m_closestHitFraction;
                for (int i = 0; i < mesh.triangleCount; ++i) {
                    const WheelTriangle& t = triangles[i];
                    btScalar fraction;
                    btVector3 normal;
                    // Only a triangle whose box meets the ray's can be hit.
                    if (Overlap(t.lo, t.hi, lo, hi) &&
                        RayTriangle(t, from, to, nearest, fraction, normal)) {
                        btCollisionWorld::LocalShapeInfo info;
                        info.m_shapePart = 0;
                        info.m_triangleIndex = t.index;
                        // The normal comes back in the mesh's axes and is turned to the world's,
                        // which is why the hit is passed on as being in world space.
                        btCollisionWorld::LocalRayResult hit(ground.object, &info, basis * normal,
                                                             fraction);
                        // The answer is the piece's new limit, so later triangles have to be
                        // nearer still.
                        nearest = part.addSingleResult(hit, true);
                    }
                }
            });
    }
    if (!cb.hasHit()) {
        return out;
    }
    out.hit = true;
    out.distance = float(cb.m_closestHitFraction) * length;
    out.point = FromBt(cb.m_hitPointWorld);
    out.normal = Vec3::Normalized(FromBt(cb.m_hitNormalWorld));
    out.collider = ColliderOf(cb.m_collisionObject, cb.hitIndex);
    // Only a hit on a body fills `groundBody`; on static ground it keeps its default.
    if (cb.m_collisionObject->getUserIndex() == int(OwnerKind::Body)) {
        out.groundBody = const_cast<btRigidBody*>(btRigidBody::upcast(cb.m_collisionObject));
    }
    return out;
}

std::vector<Collider*> PhysicsWorldImpl::OverlapSphere(const Vector3& center, float radius,
                                                       int layerMask) {
    Prepare();
    std::vector<Collider*> out;
    // Turns away negative and NaN radii. Zero is allowed and becomes a sphere of a tenth of a
    // millimetre below.
    if (!(radius >= 0.0f)) {
        return out;
    }
    btSphereShape sphere(std::max(radius, 1e-4f));
    // Exists only for this call and is never added to the world. It carries no owner mark, which
    // is how addSingleResult tells it from the world's objects.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    struct Callback : btCollisionWorld::ContactResultCallback {
        const PhysicsWorldImpl* self;
        int mask;
        std::vector<Collider*>* out;
        // A collider off the mask is left out before its shape is tested, by its layer as it
        // stands now, as below: a small sphere on the ground otherwise meets the city's mesh
        // triangle by triangle for nothing.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!IsOurs(obj)) {
                return false;
            }
            // A body may carry colliders on different layers, so it is let through and each
            // contact is judged by its own collider.
            if (obj->getUserIndex() == int(OwnerKind::Body)) {
                return true;
            }
            const Collider* c = self->ColliderOf(obj, -1);
            return c && ((mask >> c->gameObject()->layer()) & 1);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                 int index0, const btCollisionObjectWrapper* w1, int,
                                 int index1) override {
            // Bullet also reports pairs that are merely close; a positive distance is a gap, not
            // an overlap.
            if (cp.getDistance() > 0.0f) {
                return 0;
            }
            // The probe may come as either side of the pair, and the index that names the collider
            // must be taken from the other side.
            bool probeIs0 = !IsOurs(w0->getCollisionObject());
            const btCollisionObject* other =
                probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
            Collider* c = self->ColliderOf(other, probeIs0 ? index1 : index0);
            // One collider can give many contact points, so it is added only the first time.
            if (c && ((mask >> c->gameObject()->layer()) & 1) &&
                std::find(out->begin(), out->end(), c) == out->end()) {
                out->push_back(c);
            }
            return 0;
        }
    } cb;
    cb.self = this;
    cb.mask = layerMask;
    cb.out = &out;
    world_->contactTest(&probe, cb);
    // Contacts come in whatever order Bullet finds them; sorting by serial makes the result
    // independent of that.
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->serial_ < b->serial_; });
    return out;
}

}  // namespace kerbside
