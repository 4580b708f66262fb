// Contacts after a step: which pairs touch, what began, stayed and ended, and the trigger
// and collision callbacks that follow.

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace kerbside {
namespace {

// A manifold point closer than this counts as touching.
constexpr btScalar kTouchDistance = 0.005f;

// Gives the same key whichever way round the serials come: 7 and 3, or 3 and 7, both give 3 in the
// high half and 7 in the low half. Sorting by key therefore orders pairs by the lower serial, then
// by the higher.
std::uint64_t PairKey(unsigned a, unsigned b) {
    return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
}

}  // namespace

// Finds the collider behind one side of a contact point. An object owned by a collider answers
// directly, and the index is ignored. For a body the index selects among its solids, so solids_
// has to be in the order of the shape's children.
Collider* PhysicsWorldImpl::ColliderOf(const btCollisionObject* obj, int index) const {
    switch (OwnerKind(obj->getUserIndex())) {
        case OwnerKind::Collider:
            return static_cast<Collider*>(obj->getUserPointer());
        case OwnerKind::Body: {
            auto* rb = static_cast<Rigidbody*>(obj->getUserPointer());
            if (index >= 0 && index < int(rb->solids_.size())) {
                return rb->solids_[index];
            }
            // Without a usable index a lone solid is the only possible answer. With several, or
            // none, the result is null and the callers skip the point.
            return rb->solids_.size() == 1 ? rb->solids_[0] : nullptr;
        }
    }
    return nullptr;
}

// Reduces Bullet's manifolds to one record for each touching pair of colliders, sorted by key.
// GatherAndDeliver needs that order and uniqueness to compare this step with the previous one.
void PhysicsWorldImpl::CollectPairs(std::vector<PairRecord>& out) {
    out.clear();
    int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!IsOurs(o0) || !IsOurs(o1)) {
            continue;
        }
        // The pair is worked out for each point, because one manifold between two bodies can hold
        // points of several collider pairs.
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Distance is the gap and is negative when the shapes overlap. A point 0.003 apart or
            // overlapping counts, and one 0.02 apart does not, although Bullet already keeps it in
            // the manifold.
            if (pt.getDistance() > kTouchDistance) {
                continue;
            }
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) {
                continue;
            }
            bool trigger = c0->builtTrigger_ || c1->builtTrigger_;
            // Puts the lower serial first, so that a and b mean the same colliders in every step,
            // whichever body Bullet lists first.
            if (c0->serial_ > c1->serial_) {
                std::swap(c0, c1);
            }
            out.push_back({PairKey(c0->serial_, c1->serial_), c0, c1, trigger, m});
        }
    }
    // Many points can give the same key. The stable sort keeps them in the order found, so unique
    // leaves the record of the pair's first manifold, the one MakeCollision reads.
    std::stable_sort(out.begin(), out.end(),
                     [](const PairRecord& a, const PairRecord& b) { return a.key < b.key; });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const PairRecord& a, const PairRecord& b) { return a.key == b.key; }),
              out.end());
}

// Describes the contact as self sees it, so a collision needs two calls with the roles swapped.
Collision PhysicsWorldImpl::MakeCollision(Collider* self, Collider* other,
                                          const PairRecord& pair) const {
    Collision col;
    col.collider = other;
    col.rigidbody = other->body_;
    col.gameObject = other->body_ ? other->body_->gameObject() : other->gameObject();
    col.transform = col.gameObject->transform();
    // Uses the velocities saved before the step, since the solver has already changed the current
    // ones. A collider without a body counts as still: self moving at 10 along x into a wall gets
    // a relative velocity of -10 along x.
    Vector3 vSelf = self->body_ ? self->body_->velocityBefore_ : Vec3::zero;
    Vector3 vOther = other->body_ ? other->body_->velocityBefore_ : Vec3::zero;
    col.relativeVelocity = vOther - vSelf;
    const btPersistentManifold* m = pair.manifold;
    for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() > kTouchDistance) {
            continue;
        }
        Collider* c0 = ColliderOf(m->getBody0(), pt.m_index0);
        Collider* c1 = ColliderOf(m->getBody1(), pt.m_index1);
        bool selfIs0 = c0 == self && c1 == other;
        bool selfIs1 = c1 == self && c0 == other;
        // Points of other collider pairs between the same two bodies are not part of this
        // collision.
        if (!selfIs0 && !selfIs1) {
            continue;
        }
        ContactPoint cp;
        cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal points from body 1 towards body 0.
        Vector3 n = FromBt(pt.m_normalWorldOnB);
        // The normal has to point into self, so it is kept when self is on body 0 and turned round
        // when self is on body 1.
        cp.normal = selfIs0 ? n : -n;
        cp.thisCollider = self;
        cp.otherCollider = other;
        col.contacts.push_back(cp);
    }
    return col;
}

namespace {

enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

// An event waiting for delivery. The colliders are held as ids with the serials they had, to be
// looked up again when the event's turn comes. The two Collision values are filled for
// CollisionEnter only.
struct PendingEvent {
    EventKind kind;
    ObjectId a, b;
    unsigned serialA, serialB;
    Collision forA, forB;
};

// Every component of the collider's object and of its body's object, as ids, so that
// callbacks that destroy things cannot leave us holding a dangling pointer.
void Receivers(const GameObject* self, const GameObject* body, std::vector<ObjectId>& out) {
    out.clear();
    for (Component* comp : self->GetComponents<Component>()) {
        out.push_back(comp->GetInstanceID());
    }
    // The body's object is added only when it is a different one, or its components would be
    // called twice for one event.
    if (body && body != self) {
        for (Component* comp : body->GetComponents<Component>()) {
            out.push_back(comp->GetInstanceID());
        }
    }
}

}  // namespace

// Works in three stages: collect the touching pairs, compare them with the last step's to list the
// events, then run the callbacks. Both lists are sorted by key, so one pass in parallel finds the
// differences. For triggers with previous keys 1, 2, 4 and current keys 2, 3, it gives exit 1,
// stay 2, enter 3, and the closing loop gives exit 4.
void PhysicsWorldImpl::GatherAndDeliver() {
    CollectPairs(pairs_);
    std::vector<PendingEvent> events;
    std::vector<PairState> current;
    current.reserve(pairs_.size());
    std::size_t p = 0;
    auto makeState = [](const PairRecord& r) {
        return PairState{r.key,        r.trigger,   r.a->GetInstanceID(), r.b->GetInstanceID(),
                         r.a->serial_, r.b->serial_};
    };
    auto enter = [&](const PairRecord& r) {
        PendingEvent e{r.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter,
                       r.a->GetInstanceID(),
                       r.b->GetInstanceID(),
                       r.a->serial_,
                       r.b->serial_,
                       {},
                       {}};
        if (!r.trigger) {
            e.forA = MakeCollision(r.a, r.b, r);
            e.forB = MakeCollision(r.b, r.a, r);
        }
        events.push_back(std::move(e));
    };
    for (const PairRecord& r : pairs_) {
        current.push_back(makeState(r));
        // Previous keys below the current one have no match in this step, so those pairs have
        // parted. Only triggers report it; solid contacts end without an event.
        while (p < previous_.size() && previous_[p].key < r.key) {
            const PairState& old = previous_[p++];
            if (old.trigger) {
                events.push_back(
                    {EventKind::TriggerExit, old.a, old.b, old.serialA, old.serialB, {}, {}});
            }
        }
        if (p < previous_.size() && previous_[p].key == r.key) {
            const PairState& old = previous_[p++];
            // The pair touched before in the same role. A trigger gets a stay event, while a
            // lasting solid contact gets none.
            if (old.trigger == r.trigger) {
                if (r.trigger) {
                    events.push_back({EventKind::TriggerStay,
                                      current.back().a,
                                      current.back().b,
                                      r.a->serial_,
                                      r.b->serial_,
                                      {},
                                      {}});
                }
                continue;
            }
            // The pair still touches but has changed role. Trigger to solid gives an exit and then
            // a collision enter; solid to trigger gives only a trigger enter.
            if (old.trigger) {
                events.push_back(
                    {EventKind::TriggerExit, old.a, old.b, old.serialA, old.serialB, {}, {}});
            }
        }
        enter(r);
    }
    for (; p < previous_.size(); ++p) {
        const PairState& old = previous_[p];
        if (old.trigger) {
            events.push_back(
                {EventKind::TriggerExit, old.a, old.b, old.serialA, old.serialB, {}, {}});
        }
    }
    // The new state is stored before any callback runs, so the next comparison starts from what
    // this step found, whatever the callbacks change.
    previous_.swap(current);

    std::vector<ObjectId> receivers;
    // An id finds only the object it was taken from (a collider, a component), or nothing once
    // that is freed; nothing is freed while callbacks run.
    auto inWorld = [](const Collider* c, unsigned serial) {
        // The serial has to match as well, so a collider that is registered but has a different
        // serial from the event's does not count.
        return c->registeredIndex_ >= 0 && c->serial_ == serial;
    };
    auto live = [&inWorld](ObjectId id, unsigned serial) -> Collider* {
        auto* c = static_cast<Collider*>(Object::Find(id));
        return c && inWorld(c, serial) ? c : nullptr;
    };
    for (PendingEvent& e : events) {
        // Side 0 tells a's receivers about b, and side 1 tells b's receivers about a.
        for (int side = 0; side < 2; ++side) {
            Collider* self = live(side == 0 ? e.a : e.b, side == 0 ? e.serialA : e.serialB);
            Collider* other = live(side == 0 ? e.b : e.a, side == 0 ? e.serialB : e.serialA);
            if (!self || !other) {
                // An event needs both colliders, so if either is gone the other side is not told
                // either. The lookup runs again for side 1, because side 0's callbacks may have
                // removed one.
                break;
            }
            Receivers(self->gameObject(), self->body_ ? self->body_->gameObject() : nullptr,
                      receivers);
            for (ObjectId id : receivers) {
                auto* comp = static_cast<Component*>(Object::Find(id));
                // Checked just before each call, since an earlier callback can deactivate an
                // object whose components are already in the list.
                if (!comp || !comp->gameObject()->activeInHierarchy()) {
                    continue;
                }
                // Re-check: an earlier callback may have switched either collider off.
                if (!inWorld(self, side == 0 ? e.serialA : e.serialB) ||
                    !inWorld(other, side == 0 ? e.serialB : e.serialA)) {
                    break;
                }
                switch (e.kind) {
                    case EventKind::TriggerEnter:
                        comp->OnTriggerEnter(other);
                        break;
                    case EventKind::TriggerStay:
                        comp->OnTriggerStay(other);
                        break;
                    case EventKind::TriggerExit:
                        comp->OnTriggerExit(other);
                        break;
                    case EventKind::CollisionEnter:
                        comp->OnCollisionEnter(side == 0 ? e.forA : e.forB);
                        break;
                }
            }
        }
    }
}

}  // namespace kerbside
