#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/object/Math.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"

class btDiscreteDynamicsWorld;

namespace kerbside {

class PhysicsWorldImpl;

// What two runs compare to find the step where they part: a hash of every body's pose and
// velocities, in serial order, and the contact points Bullet keeps.
struct PhysicsState {
    std::uint64_t bodies = 0;
    int contacts = 0;
};

// A line of the physics debug view.
struct PhysicsDebugLine {
    Vector3 a{0.0f};
    Vector3 b{0.0f};
    Vector4 color{1.0f};
};

// The engine's physics world on Bullet. Each fixed step: transforms moved by scripts go into
// the world, wheels run their sub-steps, Bullet steps, bodies write their poses back, then the
// step's overlaps are compared with the previous step's and trigger enter/stay/exit and
// collision enter are delivered (one per collider pair, in a fixed order; never from inside
// Bullet, and safe when a callback destroys or switches off objects).
// Get it with Engine::Current().Module<PhysicsWorld>().
class PhysicsWorld : public EngineModule {
public:
    static constexpr ModuleSlot kSlot = ModuleSlot::Physics;

    PhysicsWorld();
    ~PhysicsWorld() override;

    void FixedStep(float dt) override;
    // Feeds the debug view's lines (the world as the last step left it) at the start of each
    // frame, so they are drawn in the same frame; only when the view is on.
    void PollEvents() override;

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                 float maxDistance, int layerMask);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask);
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    Vector3 gravity() const;
    void SetGravity(const Vector3& gravity);
    void SyncTransforms();

    // Line segments of the debug view: colliders (solid green, triggers yellow, static grey),
    // wheel rays and wheels, contact points with their normals.
    std::vector<PhysicsDebugLine> DebugLines();
    PhysicsState State() const;

    // The underlying Bullet world, for benchmarks that compare against Bullet's own parts.
    btDiscreteDynamicsWorld& bullet();
    PhysicsWorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace kerbside
