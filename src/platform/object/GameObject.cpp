/*
 * Keeps a scene node's activation, layer, scene number and components, and reports changes to its
 * World. Whether an object is active depends on its ancestors, so the answer is cached against the
 * world's activation version. Changes compare that answer before and after, and announce only a
 * real difference.
 */
#include "platform/object/GameObject.h"

#include <algorithm>

#include "platform/object/World.h"

namespace kerbside {

GameObject::GameObject(World* world, std::string name) : world_(world) {
    SetName(std::move(name));
}

GameObject::~GameObject() {
    // Components go first, while their object is still whole.
    while (!components_.empty()) {
        // Removes the newest component first.
        components_.pop_back();
    }
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return World::Current().CreateObject(std::move(name), parent);
}

void GameObject::SetLayer(int layer) {
    layer = std::clamp(layer, 0, 31);
    if (layer != layer_) {
        layer_ = layer;
        transform_.ListIfWatched();
    }
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* child : transform_.children()) {
        child->gameObject()->SetLayerRecursively(layer);
    }
}

bool GameObject::activeInHierarchy() const {
    const std::uint64_t version = world_->activationVersion();
    // A stale version means something may have changed above, so the answer is rebuilt through the
    // parents, each refreshing its own cache.
    if (activeVersion_ != version) {
        const Transform* parent = transform_.parent();
        activeCached_ = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy());
        activeVersion_ = version;
    }
    return activeCached_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    bool was = activeInHierarchy();
    activeSelf_ = active;
    // Must come before the second read, which would otherwise answer from the cache. Under an
    // inactive parent both reads are false and no activation change is announced.
    world_->OnActiveSelfChanged();
    if (activeInHierarchy() != was) {
        world_->OnActivationChanged(this);
    }
}

int GameObject::scene() const {
    const Transform* t = &transform_;
    // Only the root's number counts, so a reparented object takes on its new root's scene.
    while (t->parent()) {
        t = t->parent();
    }
    return t->gameObject()->scene_;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // The owner is set before the world hears of the component, since its accessors go through it.
    component->gameObject_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    world_->OnComponentAdded(raw);
}

// The caller must read the old state before changing the parent; by now it can no longer be worked
// out.
void GameObject::OnHierarchyChanged(bool wasActiveInHierarchy) {
    world_->OnParentChanged();
    if (activeInHierarchy() != wasActiveInHierarchy) {
        world_->OnActivationChanged(this);
    }
}

GameObject* GameObject::Find(const std::string& name) {
    return World::Current().Find(name);
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    return World::Current().FindWithTag(tag);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    return World::Current().FindAllWithTag(tag);
}

void Destroy(Object* object, float delay) {
    if (object) {
        World::Current().Destroy(object, delay);
    }
}

void DontDestroyOnLoad(GameObject* object) {
    if (object) {
        // Marks the root even when given a child, because scene() reads only the root.
        object->transform()->root()->gameObject()->scene_ = -1;
    }
}

}  // namespace kerbside
