#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"

namespace kerbside {

// Owns every game object and drives the component lifecycle: Awake and OnEnable in creation
// order, Start before a component's first update, OnDisable and OnDestroy on the way out.
// Destroys are deferred to the end of the frame.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    GameObject* CreateObject(std::string name, Transform* parent);

    // While a build scope is open, new components wait; when the outermost scope closes they
    // get Awake and OnEnable in the order they were created. Scene builders and prefabs run
    // inside one, so components wake with the fields the builder gave them.
    class BuildScope {
    public:
        explicit BuildScope(World& world);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& world_;
    };

    // Phases of the frame, called by the engine in its written order.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void BroadcastApplicationPause(bool paused);
    // Applies deferred and timed destroys that are due at game time `now`.
    void ApplyDestroys(double now);

    void Destroy(Object* object, float delay);
    // Removes every object of the scenes being left; objects kept across loads stay.
    void UnloadSceneObjects();
    void DestroyAll();

    void SetActiveScene(int buildIndex) { activeScene_ = buildIndex; }

    const std::vector<GameObject*>& objects() const { return objectList_; }
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;

    // The enabled components of kind T that asked to be listed (see Registry).
    template <class T>
    Registry<T>& registry() {
        return Slotted<Registry<T>>();
    }

    // This world's one T (see WorldShared).
    template <class T>
    T& shared() {
        return Slotted<WorldShared<T>>().value;
    }

    // Changes whenever a component is added or dies or an object changes parent, so lookups
    // over the hierarchy may be kept until it changes (see HierarchyCache).
    std::uint64_t structureVersion() const { return structureVersion_; }

    // Changes whenever an object is switched on or off or changes parent, so an object's
    // activeInHierarchy may be kept until it changes.
    std::uint64_t activationVersion() const { return activationVersion_; }

    // Hands over the watched transforms whose world pose or object's layer changed since they
    // were last handed over, each once (see Transform::Watch).
    void TakeChangedTransforms(std::vector<Transform*>& out);

    // Lifecycle entry points used by GameObject and Behaviour.
    void OnComponentAdded(Component* component);
    void OnActivationChanged(GameObject* root);
    void OnActiveSelfChanged() { ++activationVersion_; }
    void OnParentChanged() {
        ++structureVersion_;
        ++activationVersion_;
    }
    void RefreshEnabledState(Component* component);

    static World& Current();
    static void Bind(World* world);

private:
    friend class Transform;

    template <class Kind>
    Kind& Slotted() {
        const std::size_t slot = Kind::Slot();
        if (slot >= registries_.size()) {
            registries_.resize(slot + 1);
        }
        if (!registries_[slot]) {
            registries_[slot] = std::make_unique<Kind>();
        }
        return static_cast<Kind&>(*registries_[slot]);
    }
    void Wake(Component* component);
    void ForEachInSubtree(GameObject* root, const std::function<void(GameObject*)>& fn);
    // All components of all trees are disabled first, then all are told they are destroyed.
    void DestroyNow(const std::vector<GameObject*>& roots);
    void DestroyComponentNow(Component* component);
    void Compact();
    // A per-frame hook's components: those not known to leave it empty, in creation order,
    // and of them the ones that are enabled and started, gathered again only after one of
    // those states or the list changed.
    struct HookList {
        std::vector<Component*> all;
        std::vector<Component*> live;
        std::uint64_t liveVersion = 0;
    };
    template <class Hook>
    void RunHook(HookList& list, unsigned char idleBit, Hook hook);
    void HooksChanged() { ++hooksVersion_; }

    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<GameObject*> objectList_;
    std::vector<Component*> components_;  // creation order
    HookList fixedUpdaters_;
    HookList updaters_;
    HookList lateUpdaters_;
    std::uint64_t hooksVersion_ = 1;  // moves when a component is enabled, started or gone
    // The hooks each kind of component is known to leave empty, so its later ones (active or
    // not) never join those lists.
    std::unordered_map<std::type_index, unsigned char> idleHooksByKind_;
    std::vector<Component*> pendingWake_;
    std::vector<Component*> startQueue_;
    std::vector<ObjectId> destroyQueue_;
    struct TimedDestroy {
        ObjectId id;
        double due;
    };
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<std::unique_ptr<RegistryBase>> registries_;  // by their kinds' Slot()
    std::vector<Transform*> changedTransforms_;
    std::uint64_t structureVersion_ = 1;
    std::uint64_t activationVersion_ = 1;
    int buildDepth_ = 0;
    int activeScene_ = 0;
    bool needsCompact_ = false;
    static World* current_;
};

}  // namespace kerbside
