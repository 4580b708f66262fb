#pragma once

#include <string>

#include "platform/object/Object.h"

namespace kerbside {

class Collider;
class Collision;
class GameObject;
class Transform;

// Something attached to a game object. The runtime calls the hooks in the frame order written
// above the engine loop (platform/scene/Engine.cpp); a component overrides the ones it needs.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const override;
    void SetName(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // True while the object is active in the hierarchy and (for a behaviour) enabled.
    bool isActiveAndEnabled() const { return enabledState_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The empty per-frame hooks note that they are empty, so the world stops calling them;
    // an override never calls them.
    virtual void FixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
    virtual void Update() { idleHooks_ |= kIdleUpdate; }
    virtual void LateUpdate() { idleHooks_ |= kIdleLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

protected:
    Component() = default;
    // A component without an enabled switch counts as always enabled.
    virtual bool SelfEnabled() const { return true; }

private:
    friend class GameObject;
    friend class World;

    static constexpr unsigned char kIdleFixedUpdate = 1;
    static constexpr unsigned char kIdleUpdate = 2;
    static constexpr unsigned char kIdleLateUpdate = 4;

    GameObject* gameObject_ = nullptr;
    bool live_ = false;  // known to the lifecycle (after its build scope closed)
    bool awoken_ = false;
    bool enabledState_ = false;
    bool started_ = false;
    bool destroyPending_ = false;
    bool dead_ = false;  // its hooks are done; deleted at the next compaction
    unsigned char idleHooks_ = 0;
};

}  // namespace kerbside

// The lookups above are defined with GameObject; pulling it in here means no caller can see
// their declarations without their bodies.
#include "platform/object/GameObject.h"
