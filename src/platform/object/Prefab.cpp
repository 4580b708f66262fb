/*
 * Runs a prefab's factory inside a build scope of the current world and returns the new object, or
 * null without a factory.
 */
#include "platform/object/Prefab.h"

#include "platform/object/GameObject.h"
#include "platform/object/World.h"

namespace kerbside {

GameObject* Prefab::Instantiate(Transform* parent) const {
    if (!factory_) {
        return nullptr;
    }
    World::BuildScope scope(World::Current());
    return factory_(parent);
}

GameObject* Prefab::Instantiate(const Vector3& position, const Quaternion& rotation,
                                Transform* parent) const {
    if (!factory_) {
        return nullptr;
    }
    World::BuildScope scope(World::Current());
    GameObject* object = factory_(parent);
    if (object) {
        // Still inside the scope, so components wake with the object already at its world pose.
        object->transform()->SetPositionAndRotation(position, rotation);
    }
    return object;
}

}  // namespace kerbside
