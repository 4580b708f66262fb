#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/Math.h"

namespace kerbside {

class GameObject;

// Position, rotation and scale of a game object relative to its parent, with the ordered list
// of its children. World values are derived and cached until something above them moves.
class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return gameObject_; }

    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return Quat::ToEuler(localRotation_); }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quat::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return Quat::ToEuler(rotation()); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vec3::forward; }
    Vector3 right() const { return rotation() * Vec3::right; }
    Vector3 up() const { return rotation() * Vec3::up; }

    const Matrix4x4& localToWorldMatrix() const;
    const Matrix4x4& worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulers, bool worldSpace = false);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& up = Vec3::up);

    Transform* parent() const { return parent_; }
    Transform* root();
    // Keeps the world pose by default, as a re-parented object should not jump.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child by name; a path with '/' walks down several levels.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform* other) const;

    // Grows whenever the world pose of this transform changes; cheap change detection. It is
    // the sum of this transform's own count of changes and its parent's version, so moving a
    // whole tree counts once at its top.
    std::uint64_t worldVersion() const;

    // A part that keeps something of its own at this transform's world pose (a fixed collider)
    // may watch it rather than look at it every frame: while watched, a change of the world
    // pose, its own or from above, or of its object's layer lists it once among its world's
    // changed transforms (World::TakeChangedTransforms). Counted, so several parts may watch
    // one transform.
    void Watch();
    void Unwatch();
    // Lists it as changed if watched: its object changed in a way watchers look at.
    void ListIfWatched();

private:
    friend class World;

    void MarkDirty();
    void MarkChildrenDirty();
    void DetachFromParent();
    // Lists this transform and every watched one below it.
    void ListWatched();
    void AddWatchedAbove(std::int64_t count);

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    mutable Matrix4x4 world_{1.0f};
    mutable Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    // The world position while the matrix is stale, worked out as the matrix would have it.
    mutable Vector3 worldPosition_{0.0f};
    // Made on the first ask: most transforms are never asked for it.
    mutable std::unique_ptr<Matrix4x4> inverse_;
    mutable std::uint64_t version_ = 0;
    mutable bool dirty_ = true;
    mutable bool rotationDirty_ = true;
    mutable bool versionDirty_ = true;
    mutable bool positionDirty_ = true;
    mutable bool inverseDirty_ = true;
    std::uint64_t changes_ = 0;
    std::uint32_t watchers_ = 0;
    std::uint32_t watchedBelow_ = 0;  // watchers of this transform and of all below it
    bool watchListed_ = false;
};

}  // namespace kerbside
