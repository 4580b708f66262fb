/*
 * Keeps a tree of local positions, rotations and scales and derives world values from it on
 * demand. Setters end in MarkDirty, which marks the caches of the transform and its subtree stale;
 * getters refresh a stale cache after the parent's. World-space setters first convert their value
 * through the parent. SetParent relinks the subtree while carrying over its watch counts and
 * keeping its version growing. Besides the caches, each change puts the watched transforms it
 * affects on a list in the world.
 */
#include "platform/object/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"

namespace kerbside {

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // Kept at unit length, so products of rotations do not drift and the matrix gains no scale.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) *
                          glm::mat4_cast(localRotation_) * glm::scale(Matrix4x4(1.0f), localScale_);
        // Scale applies first, then rotation, then translation. Asking the parent refreshes it
        // first, which upholds the rule MarkChildrenDirty depends on: no fresh cache below a stale
        // matrix.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    // The inverse is allocated on first request and overwritten in place afterwards.
    if (inverseDirty_ || !inverse_) {
        const Matrix4x4 inverse = glm::inverse(localToWorldMatrix());
        if (inverse_) {
            *inverse_ = inverse;
        } else {
            inverse_ = std::make_unique<Matrix4x4>(inverse);
        }
        inverseDirty_ = false;
    }
    return *inverse_;
}

// A child's position is the last column of its matrix, the parent's matrix times the local
// one; that column of the local matrix is the local position with a zero of either sign read
// as +0. Summed in the order the matrix product sums it, it is the same to the bit without
// the rest of the product.
Vector3 Transform::position() const {
    if (!parent_) {
        return localPosition_;
    }
    if (!dirty_) {
        return Vector3(world_[3]);
    }
    if (positionDirty_) {
        const Matrix4x4& p = parent_->localToWorldMatrix();
        const Vector3 t = localPosition_ + 0.0f;
        worldPosition_ = Vector3(p[0] * t.x + p[1] * t.y + p[2] * t.z + p[3]);
        positionDirty_ = false;
    }
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    if (!parent_) {
        return localRotation_;
    }
    if (rotationDirty_) {
        // Built from rotations alone, so scale in the parents' matrices cannot distort it.
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        rotationDirty_ = false;
    }
    return worldRotation_;
}

// Multiplies the scales axis by axis and ignores the rotations between them, so under a rotated
// parent with uneven scale it is an approximation.
Vector3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // Both are taken against the parent, so the subtree is marked once.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    MarkDirty();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    // Undoes rotation only, so the length is kept; InverseTransformVector undoes scale as well.
    return glm::inverse(rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    // With w = 0 the translation drops out, while rotation and scale still apply.
    return Vector3(localToWorldMatrix() * Vector4(v, 0.0f));
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return Vector3(worldToLocalMatrix() * Vector4(v, 0.0f));
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulers, bool worldSpace) {
    Quaternion q = Quat::Euler(eulers);
    if (worldSpace) {
        // Multiplying on the left turns about the world axes, on the right about the object's own.
        SetRotation(q * rotation());
    } else {
        SetLocalRotation(localRotation_ * q);
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quat::AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 d = target - position();
    // A target closer than about a millionth of a metre gives no usable direction, so the rotation
    // stays.
    if (glm::dot(d, d) > 1e-12f) {
        SetRotation(Quat::LookRotation(d, up));
    }
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return t;
}

// Only unlinks: caches, watch counts and version are left to the caller, as SetParent does around
// it.
void Transform::DetachFromParent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_ = nullptr;
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Moving under itself or one of its descendants would close a loop, and the walks up the
    // parents would never end.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) {
        return;
    }
    // Pose, scale, active state and version are all read while the old parent still applies.
    Vector3 p = position();
    Quaternion r = rotation();
    Vector3 s = lossyScale();
    bool wasActive = gameObject_->activeInHierarchy();
    const std::uint64_t version = worldVersion();
    // The counts above are changed by walking parent_, so the subtree's watchers are taken off
    // before the unlink and added again after the new link.
    AddWatchedAbove(-std::int64_t{watchedBelow_});
    DetachFromParent();
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    }
    AddWatchedAbove(watchedBelow_);
    // The version under the new parent must still grow, whatever that parent's count.
    const std::uint64_t above = parent_ ? parent_->worldVersion() : 0;
    if (version >= above) {
        // With version 12 and a new parent at 5, changes_ is raised to at least 7; MarkDirty below
        // then makes it 8, so the version reads at least 13.
        changes_ = std::max(changes_, version - above);
    }
    if (worldPositionStays) {
        Vector3 parentScale = parent_ ? parent_->lossyScale() : Vec3::one;
        // A world scale of 3 under a parent of -2 becomes -1.5. The lower bound avoids division by
        // zero; a parent axis of scale 0 gives 0, as its sign is 0.
        localScale_ = s / glm::max(glm::abs(parentScale), Vector3(1e-6f)) * glm::sign(parentScale);
        MarkDirty();
        SetPosition(p);
        SetRotation(r);
    } else {
        MarkDirty();
    }
    gameObject_->OnHierarchyChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[index];
}

// Each segment names a direct child of the one before. Siblings may share a name: for "Arm/Hand",
// if the first Arm has no Hand, the next Arm is tried.
Transform* Transform::Find(const std::string& path) const {
    std::size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->gameObject()->name() == head) {
            if (slash == std::string::npos) {
                return child;
            }
            if (Transform* found = child->Find(path.substr(slash + 1))) {
                return found;
            }
        }
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        return 0;
    }
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The index counts after removal: moving A to 1 in A, B, C gives B, A, C. Indexes out of range
    // go to the nearest end.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

// A transform counts as a child of itself, and no transform is a child of null.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == other) {
            return true;
        }
    }
    return false;
}

std::uint64_t Transform::worldVersion() const {
    if (versionDirty_) {
        // Own changes plus those of all ancestors, so a move anywhere above raises the number: 2
        // here under a parent at 3 gives 5.
        version_ = changes_ + (parent_ ? parent_->worldVersion() : 0);
        versionDirty_ = false;
    }
    return version_;
}

void Transform::MarkDirty() {
    ++changes_;
    dirty_ = true;
    rotationDirty_ = true;
    versionDirty_ = true;
    positionDirty_ = true;
    inverseDirty_ = true;
    // The children's own changes_ stay as they are; their versions grow through this one's.
    MarkChildrenDirty();
    if (watchedBelow_) {
        ListWatched();
    }
}

// A child with all its caches stale has its whole subtree stale (a cache is refreshed only
// after its parent's), so the walk stops there.
void Transform::MarkChildrenDirty() {
    for (Transform* child : children_) {
        // Each cache is refreshed on its own, so a single fresh one is enough to continue
        // downwards.
        if (!child->dirty_ || !child->rotationDirty_ || !child->versionDirty_ ||
            !child->positionDirty_ || !child->inverseDirty_) {
            child->dirty_ = true;
            child->rotationDirty_ = true;
            child->versionDirty_ = true;
            child->positionDirty_ = true;
            child->inverseDirty_ = true;
            child->MarkChildrenDirty();
        }
    }
}

void Transform::Watch() {
    ++watchers_;
    // watchedBelow_ includes the transform's own watchers, so a zero count lets ListWatched skip a
    // whole subtree.
    ++watchedBelow_;
    AddWatchedAbove(1);
}

void Transform::Unwatch() {
    if (!watchers_) {
        return;
    }
    --watchers_;
    --watchedBelow_;
    AddWatchedAbove(-1);
    // When the last watcher leaves, a pending entry is taken off the world's list too.
    if (!watchers_ && watchListed_) {
        auto& listed = gameObject_->world().changedTransforms_;
        listed.erase(std::remove(listed.begin(), listed.end(), this), listed.end());
        watchListed_ = false;
    }
}

void Transform::AddWatchedAbove(std::int64_t count) {
    for (Transform* t = parent_; t; t = t->parent_) {
        // Goes through a signed 64-bit sum so that a negative count can be added to the unsigned
        // field.
        t->watchedBelow_ = std::uint32_t(std::int64_t{t->watchedBelow_} + count);
    }
}

void Transform::ListIfWatched() {
    // The flag keeps a transform from being listed twice, however often it moves.
    if (watchers_ && !watchListed_) {
        watchListed_ = true;
        gameObject_->world().changedTransforms_.push_back(this);
    }
}

// Unlike the caches, a watcher must hear of every change, so the walk goes down to every
// watched transform whether listed already or not.
void Transform::ListWatched() {
    ListIfWatched();
    // Greater means someone below is watched: 1 watcher here and a count of 3 leaves 2 further
    // down.
    if (watchedBelow_ > watchers_) {
        for (Transform* child : children_) {
            if (child->watchedBelow_) {
                child->ListWatched();
            }
        }
    }
}

}  // namespace kerbside
