/*
 * Gives physics tests a running engine with a ground to stand on, ways to advance it by whole
 * fixed steps, and short cuts for making bodies and triggers. The engine member is built before
 * the constructor body creates the ground. Nothing is stepped during construction, so a test that
 * relies on a step having run calls Steps itself.
 */
#pragma once

#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

namespace kerbside::testing {

// An engine with a flat static ground whose top is at y = 0.
class PhysicsScene {
public:
    PhysicsScene() {
        ground = GameObject::Create("Ground");
        auto* box = ground->AddComponent<BoxCollider>();
        box->SetSize(Vector3(400.0f, 2.0f, 400.0f));
        ground->transform()->SetPosition(Vector3(0.0f, -1.0f, 0.0f));
    }

    // Runs whole frames of one fixed step each.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            engine.Step(Time::fixedDeltaTime());
        }
    }
    // Rounds to the nearest whole step, since the division may come out just under a whole number
    // and truncating would then lose a step.
    void Seconds(float seconds) { Steps(int(std::lround(seconds / Time::fixedDeltaTime()))); }

    static Rigidbody* MakeBox(const char* name, const Vector3& position, const Vector3& size,
                              float mass = 1.0f) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->SetSize(size);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }

    static BoxCollider* MakeTrigger(const char* name, const Vector3& position,
                                    const Vector3& size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(true);
        return box;
    }

    Engine engine;
    GameObject* ground = nullptr;
};

}  // namespace kerbside::testing
