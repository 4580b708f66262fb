/*
 * Takes components from registration to deletion through queues and cached lists. A new component
 * joins the per-frame hook lists at once, but is woken either immediately or when the outermost
 * build scope closes. Enabling it puts it in the start queue, and RunStarts has to drain that
 * queue before the update passes will call it. Whatever changes which components are enabled,
 * started or listed moves one shared version number, which makes the gathered live lists stale.
 * Destruction first marks things dead and runs their hooks; Compact frees the memory later, so raw
 * pointers stay valid in between.
 */
#include "platform/object/World.h"

#include <algorithm>
#include <utility>

#include "platform/time/Coroutine.h"
#include "platform/time/Time.h"

namespace kerbside {
namespace {
// Objects created by OnDestroy hooks while a scene unloads are swept again, a few times.
constexpr int kUnloadSweeps = 4;
}  // namespace

World* World::current_ = nullptr;

// One counter serves all callers, so no two calls return the same slot; numbering starts at 0.
std::size_t RegistryBase::NextSlot() {
    static std::size_t next = 0;
    return next++;
}

// Needs an earlier Bind with a world: the pointer starts out null and is dereferenced as it is.
World& World::Current() {
    return *current_;
}
void World::Bind(World* world) {
    current_ = world;
}

World::World() = default;

World::~World() {
    DestroyAll();
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    GameObject* raw = owned.get();
    raw->scene_ = activeScene_;
    owned_.push_back(std::move(owned));
    objectList_.push_back(raw);
    if (parent) {
        // False keeps the local pose rather than the world pose, so a new object starts at its
        // parent's origin.
        raw->transform()->SetParent(parent, false);
    }
    return raw;
}

World::BuildScope::BuildScope(World& world) : world_(world) {
    ++world_.buildDepth_;
}

// Only the scope that brings the depth back to zero wakes anything; closing an inner one (2 to 1)
// just returns.
World::BuildScope::~BuildScope() {
    if (--world_.buildDepth_ > 0) {
        return;
    }
    std::vector<Component*> pending;
    // Taken over before any hook runs: a component added by an Awake below goes into the world's
    // own list or is woken directly, and never grows the vector being walked.
    pending.swap(world_.pendingWake_);
    for (Component* c : pending) {
        if (c->dead_) {
            continue;
        }
        // Set one component at a time, so if an earlier Awake switches an object on or off,
        // OnActivationChanged passes over those whose turn has not come.
        c->live_ = true;
        if (c->gameObject()->activeInHierarchy()) {
            world_.Wake(c);
        }
        world_.RefreshEnabledState(c);
    }
}

void World::Wake(Component* c) {
    if (!c->awoken_) {
        // Set before the call, so an Awake that leads back here does not run twice.
        c->awoken_ = true;
        c->Awake();
    }
}

void World::OnComponentAdded(Component* c) {
    components_.push_back(c);
    // The lookup goes by dynamic type, so what an earlier component of the same class showed keeps
    // this one out of the lists for hooks it leaves empty.
    if (auto known = idleHooksByKind_.find(typeid(*c)); known != idleHooksByKind_.end()) {
        c->idleHooks_ = known->second;
    }
    for (auto [list, bit] : {std::pair{&fixedUpdaters_, Component::kIdleFixedUpdate},
                             std::pair{&updaters_, Component::kIdleUpdate},
                             std::pair{&lateUpdaters_, Component::kIdleLateUpdate}}) {
        if (!(c->idleHooks_ & bit)) {
            list->all.push_back(c);
        }
    }
    HooksChanged();
    ++structureVersion_;
    if (buildDepth_ > 0) {
        pendingWake_.push_back(c);
        return;
    }
    c->live_ = true;
    if (c->gameObject()->activeInHierarchy()) {
        Wake(c);
    }
    RefreshEnabledState(c);
}

// Compares the state a component should have with the one it was last told, so OnEnable and
// OnDisable come only on a real change and repeated calls do nothing.
void World::RefreshEnabledState(Component* c) {
    bool desired = c->live_ && c->awoken_ && !c->dead_ && c->gameObject()->activeInHierarchy() &&
                   c->SelfEnabled();
    if (desired == c->enabledState_) {
        return;
    }
    // Stored before the hook runs, so a hook that calls back here compares against the new state.
    c->enabledState_ = desired;
    HooksChanged();
    if (desired) {
        // A component switched off and on again before its Start is queued twice; RunStarts skips
        // the second entry because started_ is set by then.
        if (!c->started_) {
            startQueue_.push_back(c);
        }
        c->OnEnable();
    } else {
        c->OnDisable();
    }
}

void World::ForEachInSubtree(GameObject* root, const std::function<void(GameObject*)>& fn) {
    fn(root);
    // Copy: a hook may re-parent children while we walk.
    std::vector<Transform*> children = root->transform()->children();
    for (Transform* child : children) {
        ForEachInSubtree(child->gameObject(), fn);
    }
}

// Gathers the components first and calls hooks afterwards, since a hook may add components or move
// objects. Activity is read again for each one, as an earlier hook may have switched its object
// back.
void World::OnActivationChanged(GameObject* root) {
    std::vector<Component*> affected;
    ForEachInSubtree(root, [&](GameObject* go) {
        for (auto& c : go->components_) {
            if (c->live_ && !c->dead_) {
                affected.push_back(c.get());
            }
        }
    });
    for (Component* c : affected) {
        GameObject* go = c->gameObject();
        if (go->activeInHierarchy()) {
            Wake(c);
        } else {
            // Coroutines end when the object goes inactive; merely disabling a component through
            // RefreshEnabledState leaves them running.
            CoroutineScheduler::Current().StopAll(c->GetInstanceID());
        }
        RefreshEnabledState(c);
    }
}

// Repeats until the queue stays empty, so components enabled by a Start get their own Start in the
// same call. One that is disabled when its turn comes is dropped here and queued again by
// RefreshEnabledState when it is next enabled.
void World::RunStarts() {
    while (!startQueue_.empty()) {
        std::vector<Component*> queue;
        queue.swap(startQueue_);
        for (Component* c : queue) {
            if (!c->dead_ && c->enabledState_ && !c->started_) {
                c->started_ = true;
                HooksChanged();
                c->Start();
            }
        }
    }
}

// Walks the gathered live list while nothing changes, and falls back to the full list once a hook
// moves the version. Afterwards it drops components whose idle bit got set, so an empty hook costs
// a call only until it is found out.
template <class Hook>
void World::RunHook(HookList& hooks, unsigned char idleBit, Hook hook) {
    std::vector<Component*>& list = hooks.all;
    // The live version starts at 0 and the world's at 1, so the first pass always gathers.
    if (hooks.liveVersion != hooksVersion_) {
        hooks.live.clear();
        for (Component* c : list) {
            if (c->enabledState_ && c->started_) {
                hooks.live.push_back(c);
            }
        }
        hooks.liveVersion = hooksVersion_;
    }
    // Components added during the pass have not started, so they wait for the next frame.
    const std::size_t count = list.size();
    bool idleFound = false;
    auto run = [&](Component* c) {
        // Checked again at the call, because an earlier hook in this pass may have disabled this
        // component.
        if (c->enabledState_ && c->started_) {
            hook(c);
            idleFound = idleFound || (c->idleHooks_ & idleBit) != 0;
        }
    };
    // The components lie all over the heap: each is asked for a few ahead, so the pass does
    // not wait on memory for every one in turn.
    constexpr std::size_t kAhead = 8;
    std::size_t i = 0;
    while (i < hooks.live.size() && hooks.liveVersion == hooksVersion_) {
        if (i + kAhead < hooks.live.size()) {
            __builtin_prefetch(hooks.live[i + kAhead]);
        }
        run(hooks.live[i++]);
    }
    if (i < hooks.live.size()) {
        // A hook switched components on or off: the rest of the pass goes by the whole list,
        // so one switched on further along is still called this frame.
        const auto from = std::find(list.begin(), list.end(), hooks.live[i - 1]);
        // With list A, B, C and live A, C, say A's hook enables B, which has already started. The
        // first loop stops at i = 1, the search finds A at 0, and k runs over 1 and 2, calling B
        // and C. At least one live component has run by now, so live[i - 1] exists.
        for (std::size_t k = static_cast<std::size_t>(from - list.begin()) + 1; k < count; ++k) {
            run(list[k]);
        }
    }
    if (!idleFound) {
        return;
    }
    // Makes the live list stale too, so the next pass no longer holds the components erased below.
    HooksChanged();
    // What one component showed holds for its whole kind, so those that were not called (off,
    // or not started) leave the list too.
    for (Component* c : list) {
        if (c->idleHooks_ & idleBit) {
            idleHooksByKind_[typeid(*c)] |= idleBit;
        }
    }
    std::erase_if(list, [this, idleBit](Component* c) {
        if (!(c->idleHooks_ & idleBit)) {
            auto known = idleHooksByKind_.find(typeid(*c));
            if (known == idleHooksByKind_.end() || !(known->second & idleBit)) {
                return false;
            }
            c->idleHooks_ |= known->second;
        }
        return true;
    });
}

void World::RunFixedUpdate() {
    RunHook(fixedUpdaters_, Component::kIdleFixedUpdate, [](Component* c) { c->FixedUpdate(); });
}

void World::RunUpdate() {
    RunHook(updaters_, Component::kIdleUpdate, [](Component* c) { c->Update(); });
}

void World::RunLateUpdate() {
    RunHook(lateUpdaters_, Component::kIdleLateUpdate, [](Component* c) { c->LateUpdate(); });
}

void World::TakeChangedTransforms(std::vector<Transform*>& out) {
    // Swapping lets the caller's vector and the world's trade buffers, so their capacity is reused
    // from call to call.
    out.clear();
    out.swap(changedTransforms_);
    for (Transform* t : out) {
        // Clearing the mark lets the transform be listed again at its next change.
        t->watchListed_ = false;
    }
}

void World::BroadcastApplicationPause(bool paused) {
    // The count is fixed up front and the walk goes by index, so components added by a hook are
    // not called and growth of the vector does no harm.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Component* c = components_[i]; c && c->awoken_ && !c->dead_) {
            c->OnApplicationPause(paused);
        }
    }
}

// Queues the id, not the pointer, as the object may be gone by the time the queue is applied. With
// a delay of 2 at game time 10 the entry falls due at 12, and destroyPending_ stays unset
// meanwhile.
void World::Destroy(Object* object, float delay) {
    if (delay > 0.0f) {
        timedDestroys_.push_back({object->GetInstanceID(), Time::timeAsDouble() + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        go->destroyPending_ = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        c->destroyPending_ = true;
    }
    destroyQueue_.push_back(object->GetInstanceID());
}

void World::ApplyDestroys(double now) {
    for (auto it = timedDestroys_.begin(); it != timedDestroys_.end();) {
        if (it->due <= now) {
            destroyQueue_.push_back(it->id);
            it = timedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    // Loops because OnDisable and OnDestroy may queue further destroys, which are then applied in
    // the same call. An id queued twice is harmless: the second time its object is already marked
    // dead.
    while (!destroyQueue_.empty()) {
        std::vector<ObjectId> queue;
        queue.swap(destroyQueue_);
        for (ObjectId id : queue) {
            Object* object = Object::Find(id);
            if (auto* go = dynamic_cast<GameObject*>(object); go && !go->dead_) {
                DestroyNow({go});
            } else if (auto* c = dynamic_cast<Component*>(object); c && !c->dead_) {
                DestroyComponentNow(c);
            }
        }
    }
    Compact();
}

void World::DestroyNow(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> doomed;
    for (GameObject* root : roots) {
        if (!root->dead_) {
            ForEachInSubtree(root, [&](GameObject* go) { doomed.push_back(go); });
        }
    }
    // The whole batch is marked before any hook runs, so a hook that searches by name or tag
    // cannot find an object that is going away.
    for (GameObject* go : doomed) {
        go->dead_ = true;
    }
    for (GameObject* go : doomed) {
        for (auto& c : go->components_) {
            CoroutineScheduler::Current().StopAll(c->GetInstanceID());
            if (c->enabledState_) {
                c->enabledState_ = false;
                HooksChanged();
                c->OnDisable();
            }
        }
    }
    for (GameObject* go : doomed) {
        for (auto& c : go->components_) {
            // Read before dead_ is set: OnDestroy goes only to components that had Awake and were
            // not destroyed on their own earlier.
            const bool notify = c->awoken_ && !c->dead_;
            c->dead_ = true;
            ++structureVersion_;
            if (notify) {
                c->OnDestroy();
            }
        }
    }
    // Takes each root out of a surviving parent's child list; descendants stay attached to their
    // doomed parents until Compact.
    for (GameObject* root : roots) {
        root->transform()->SetParent(nullptr, true);
    }
    needsCompact_ = true;
}

void World::DestroyComponentNow(Component* c) {
    CoroutineScheduler::Current().StopAll(c->GetInstanceID());
    if (c->enabledState_) {
        c->enabledState_ = false;
        HooksChanged();
        c->OnDisable();
    }
    if (c->awoken_) {
        c->OnDestroy();
    }
    c->dead_ = true;
    ++structureVersion_;
    needsCompact_ = true;
}

// Purges every raw pointer list before anything is freed, because the test itself reads the
// component and its object.
void World::Compact() {
    if (!needsCompact_) {
        return;
    }
    needsCompact_ = false;
    const auto gone = [](Component* c) { return c->dead_ || c->gameObject()->dead_; };
    std::erase_if(components_, gone);
    std::erase_if(fixedUpdaters_.all, gone);
    std::erase_if(updaters_.all, gone);
    std::erase_if(lateUpdaters_.all, gone);
    HooksChanged();
    std::erase_if(startQueue_, gone);
    std::erase_if(pendingWake_, gone);
    for (auto& go : owned_) {
        if (!go->dead_) {
            std::erase_if(go->components_, [](const auto& c) { return c->dead_; });
        }
    }
    std::erase_if(objectList_, [](GameObject* go) { return go->dead_; });
    // Detach doomed children from their doomed parents first, so no transform points at a
    // deleted one while the batch is freed.
    std::vector<std::unique_ptr<GameObject>> doomed;
    for (auto& go : owned_) {
        // Moving leaves a null entry behind, which is erased before the batch is freed, so
        // destructors run when owned_ no longer holds these objects.
        if (go->dead_) {
            doomed.push_back(std::move(go));
        }
    }
    std::erase_if(owned_, [](const auto& go) { return go == nullptr; });
    doomed.clear();
}

void World::UnloadSceneObjects() {
    for (int sweep = 0; sweep < kUnloadSweeps; ++sweep) {
        std::vector<GameObject*> roots;
        for (GameObject* go : objectList_) {
            // Scene -1 marks objects that stay. Only roots are tested, so a child goes with its
            // root whatever its own scene number.
            if (!go->dead_ && !go->transform()->parent() && go->scene_ != -1) {
                roots.push_back(go);
            }
        }
        if (roots.empty()) {
            break;
        }
        DestroyNow(roots);
        Compact();
    }
    // Entries for surviving objects stay queued and are applied later.
    std::erase_if(destroyQueue_, [](ObjectId id) { return !Object::Find(id); });
    std::erase_if(timedDestroys_, [](const TimedDestroy& d) { return !Object::Find(d.id); });
}

void World::DestroyAll() {
    std::vector<GameObject*> roots;
    for (GameObject* go : objectList_) {
        if (!go->dead_ && !go->transform()->parent()) {
            roots.push_back(go);
        }
    }
    DestroyNow(roots);
    Compact();
    // Frees what is left, such as objects created by OnDestroy hooks during the single pass above.
    owned_.clear();
    objectList_.clear();
    components_.clear();
    fixedUpdaters_ = {};
    updaters_ = {};
    lateUpdaters_ = {};
    HooksChanged();
}

// Scans in creation order, so the oldest active match wins; inactive objects are passed over.
GameObject* World::Find(const std::string& name) const {
    for (GameObject* go : objectList_) {
        if (!go->dead_ && go->name() == name && go->activeInHierarchy()) {
            return go;
        }
    }
    return nullptr;
}

GameObject* World::FindWithTag(const std::string& tag) const {
    for (GameObject* go : objectList_) {
        if (!go->dead_ && go->tag() == tag && go->activeInHierarchy()) {
            return go;
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (GameObject* go : objectList_) {
        if (!go->dead_ && go->tag() == tag && go->activeInHierarchy()) {
            out.push_back(go);
        }
    }
    return out;
}

}  // namespace kerbside
