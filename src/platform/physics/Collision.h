#pragma once

#include <vector>

#include "platform/object/Math.h"

namespace kerbside {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point{0.0f};
    // Points away from the other collider, into this one.
    Vector3 normal{0.0f};
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives. Every field describes the OTHER side of the contact:
// `gameObject` and `transform` are those of the other body when it has one, else of the
// other collider.
class Collision {
public:
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    // Velocity of the other side relative to this one, as it was just before the contact.
    Vector3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;
};

}  // namespace kerbside
