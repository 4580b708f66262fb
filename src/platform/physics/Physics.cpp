/*
 * Gives scripts static access to the physics world by forwarding each call to the PhysicsWorld
 * module of the current engine. No state is kept here, so settings such as gravity live and end
 * with that engine's module.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace kerbside {
namespace {
// Looked up on every call rather than cached, so that a call after an engine change reaches the
// new engine's world.
PhysicsWorld& Module() {
    return Engine::Current().Module<PhysicsWorld>();
}
}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask) {
    return Module().Raycast(origin, direction, &hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask) {
    // There is no hit record to fill; the caller learns only whether something was hit.
    return Module().Raycast(origin, direction, nullptr, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask) {
    return Module().OverlapSphere(center, radius, layerMask);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    Module().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return Module().GetIgnoreLayerCollision(layerA, layerB);
}

Vector3 Physics::gravity() {
    return Module().gravity();
}
void Physics::SetGravity(const Vector3& gravity) {
    Module().SetGravity(gravity);
}
void Physics::SyncTransforms() {
    Module().SyncTransforms();
}

}  // namespace kerbside
