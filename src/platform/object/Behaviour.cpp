/*
 * Passes a behaviour's enabled switch to the current World and its routines to the current
 * CoroutineScheduler, with the instance ID as the routines' owner key.
 */
#include "platform/object/Behaviour.h"

#include <spdlog/spdlog.h>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"

namespace kerbside {

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Stored first, so SelfEnabled already gives the new value during the refresh.
    enabled_ = enabled;
    World::Current().RefreshEnabledState(this);
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    // Only the object's activity counts; a disabled behaviour can still start routines.
    if (!gameObject()->activeInHierarchy()) {
        spdlog::warn("A routine could not start: '{}' is inactive", name());
        return {};
    }
    return CoroutineScheduler::Current().Start(GetInstanceID(), std::move(routine));
}

void Behaviour::StopCoroutine(Coroutine routine) {
    CoroutineScheduler::Current().Stop(routine);
}

void Behaviour::StopAllCoroutines() {
    CoroutineScheduler::Current().StopAll(GetInstanceID());
}

}  // namespace kerbside
