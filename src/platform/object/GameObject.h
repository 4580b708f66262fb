#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Transform.h"

namespace kerbside {

class World;
class GameObject;
void DontDestroyOnLoad(GameObject* object);

// A node of the scene: name, tag, layer, active flag, a transform and owned components.
// Create objects with GameObject::Create; they belong to the scene that is active then.
class GameObject : public Object {
public:
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    void SetLayerRecursively(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    World& world() const { return *world_; }

    // The build-list number of the scene that owns this object; -1 once kept across loads.
    int scene() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->dead_) {
                return t;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->dead_) {
                out.push_back(t);
            }
        }
        return out;
    }

    // Depth first, this object first; inactive objects only when asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (Transform* child : transform_.children()) {
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }

    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            if (T* found = t->gameObject()->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // First active object with this name or tag in any loaded scene.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    // Called by Transform::SetParent so activation follows the new parent.
    void OnHierarchyChanged(bool wasActiveInHierarchy);

private:
    friend class World;
    friend void DontDestroyOnLoad(GameObject* object);
    GameObject(World* world, std::string name);

    void Attach(std::unique_ptr<Component> component);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) {
            return;
        }
        for (T* t : GetComponents<T>()) {
            out.push_back(t);
        }
        for (Transform* child : transform_.children()) {
            child->gameObject()->CollectInChildren(out, includeInactive);
        }
    }

    World* world_;
    Transform transform_{this};
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // activeInHierarchy as of the world's activation version in activeVersion_.
    mutable bool activeCached_ = false;
    mutable std::uint64_t activeVersion_ = 0;
    int scene_ = 0;
    bool destroyPending_ = false;
    bool dead_ = false;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

// Removes an object or component at the end of the frame (or after `delay` seconds of game
// time). Destroying a game object takes its children and components with it.
void Destroy(Object* object, float delay = 0.0f);
// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace kerbside
