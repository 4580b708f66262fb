// Pairs of a body and a static triangle mesh that Bullet's narrow phase may pass over: when
// the body's shape has no triangle near it and no contact with the mesh, Bullet's own search
// would find no triangle and change nothing, so it is not run. Everything else goes to Bullet.

#include <algorithm>

#include <LinearMath/btAabbUtil2.h>

#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace kerbside {
namespace {

// Cars roll on for several steps before their shape leaves the region gathered round it.
constexpr btScalar kRegionMargin = 1.5f;

bool IsStaticMesh(const btCollisionObject* o) {
    return IsOurs(o) && BodySerialOf(o) == 0 && o->hasContactResponse() &&
           o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

struct TriangleBoxes : btTriangleCallback {
    explicit TriangleBoxes(std::vector<MeshReachCache::Box>& out) : out(out) {}
    std::vector<MeshReachCache::Box>& out;
    void processTriangle(btVector3* corners, int, int) override {
        MeshReachCache::Box box{corners[0], corners[0]};
        for (int i = 1; i < 3; ++i) {
            box.lo.setMin(corners[i]);
            box.hi.setMax(corners[i]);
        }
        out.push_back(box);
    }
};

bool Inside(const btVector3& lo, const btVector3& hi, const btVector3& outerLo,
            const btVector3& outerHi) {
    return lo.x() >= outerLo.x() && lo.y() >= outerLo.y() && lo.z() >= outerLo.z() &&
           hi.x() <= outerHi.x() && hi.y() <= outerHi.y() && hi.z() <= outerHi.z();
}

}  // namespace

void PhysicsWorldImpl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                    const btDispatcherInfo& info) {
    // A pair is always met by Bullet first, so its contact stores are made in Bullet's order.
    if (pair.m_algorithm && info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE &&
        static_cast<WorldDispatcher&>(dispatcher).world->MeshPairAtRest(pair)) {
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Follows Bullet's compound and convex-against-mesh search step by step. The body's compound
// never changes while it is in the world (a changed body is built anew), so Bullet would not
// rebuild its child searches either.
bool PhysicsWorldImpl::MeshPairAtRest(const btBroadphasePair& pair) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const btCollisionObject* mesh = IsStaticMesh(a) ? a : IsStaticMesh(b) ? b : nullptr;
    const btCollisionObject* body = mesh == a ? b : a;
    if (!mesh || body->getUserIndex() != int(OwnerKind::Body) ||
        !body->getCollisionShape()->isCompound()) {
        return false;
    }
    auto* compound = static_cast<const btCompoundShape*>(body->getCollisionShape());
    const int children = compound->getNumChildShapes();
    if (compound->getDynamicAabbTree() || children == 0) {
        return false;
    }
    // One store per child, none holding a point: every child's search is alive and refreshes
    // nothing.
    manifolds_.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds_);
    if (manifolds_.size() != children) {
        return false;
    }
    for (int i = 0; i < manifolds_.size(); ++i) {
        if (manifolds_[i]->getNumContacts() > 0) {
            return false;
        }
    }
    const btTransform& meshPose = mesh->getWorldTransform();
    btVector3 meshLo, meshHi;
    mesh->getCollisionShape()->getAabb(meshPose, meshLo, meshHi);
    const btScalar margin = mesh->getCollisionShape()->getMargin();
    const btVector3 extra(margin, margin, margin);
    for (int i = 0; i < children; ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        if (!child->isConvex()) {
            return false;
        }
        const btTransform childPose = body->getWorldTransform() * compound->getChildTransform(i);
        btVector3 lo, hi;
        child->getAabb(childPose, lo, hi);
        // Off the mesh's box Bullet frees the child's search: let it.
        if (!TestAabbAgainstAabb2(lo, hi, meshLo, meshHi)) {
            return false;
        }
        // The box Bullet's search takes the mesh's triangles from.
        child->getAabb(meshPose.inverse() * childPose, lo, hi);
        if (TrianglesNear(static_cast<Rigidbody*>(body->getUserPointer()), mesh, lo - extra,
                          hi + extra)) {
            return false;
        }
    }
    return true;
}

// Whether a triangle's box of `mesh` meets lo..hi (in the mesh's axes), as Bullet tests each
// triangle before its contact search.
bool PhysicsWorldImpl::TrianglesNear(Rigidbody* rb, const btCollisionObject* mesh,
                                     const btVector3& lo, const btVector3& hi) {
    if (!rb->meshReach_) {
        rb->meshReach_ = std::make_unique<MeshReachCache>();
    }
    auto& meshes = rb->meshReach_->meshes;
    // Meshes leaving the world (road pieces that come and go) take their entries with them.
    std::erase_if(meshes, [&](const MeshReachCache::Mesh& m) { return m.meshEpoch != meshEpoch_; });
    auto kept = std::find_if(meshes.begin(), meshes.end(),
                             [&](const MeshReachCache::Mesh& m) { return m.object == mesh; });
    if (kept == meshes.end()) {
        kept = meshes.insert(meshes.end(),
                             MeshReachCache::Mesh{.object = mesh, .meshEpoch = meshEpoch_});
    }
    // Triangles in the mesh's own axes hold however the mesh is moved; a new entry holds an
    // empty region.
    if (!Inside(lo, hi, kept->lo, kept->hi)) {
        const btVector3 room(kRegionMargin, kRegionMargin, kRegionMargin);
        kept->lo = lo - room;
        kept->hi = hi + room;
        kept->boxes.clear();
        TriangleBoxes boxes(kept->boxes);
        static_cast<const btConcaveShape*>(mesh->getCollisionShape())
            ->processAllTriangles(&boxes, kept->lo, kept->hi);
    }
    for (const MeshReachCache::Box& box : kept->boxes) {
        if (TestAabbAgainstAabb2(box.lo, box.hi, lo, hi)) {
            return true;
        }
    }
    return false;
}

}  // namespace kerbside
