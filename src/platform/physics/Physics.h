#pragma once

#include <limits>
#include <vector>

#include "platform/object/Math.h"

namespace kerbside {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    // The body's transform when the collider belongs to a body, else the collider's own.
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;
};

// Queries and settings of the running engine's physics world. The layer collision matrix and
// gravity belong to the engine: they last across scene switches for the whole run, and a new
// Engine (as tests make) starts from the defaults.
class Physics {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int AllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Closest solid hit along the ray; triggers are never hit. `direction` need not be unit
    // length; `layerMask` is a bit set of the layers that may be hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = AllLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = kInfinity, int layerMask = AllLayers);
    // Solid and trigger colliders whose shapes touch the sphere.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                int layerMask = AllLayers);

    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);

    // Pushes transforms moved by scripts into the physics world now, instead of at the next
    // step; queries otherwise see the world as the last step left it.
    static void SyncTransforms();
};

}  // namespace kerbside
