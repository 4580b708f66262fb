#pragma once

#include "platform/physics/Physics.h"

namespace kerbside {

// The traffic's bodies, and the triggers that only the bus and its camera heed (stations,
// checkpoints, spawn gates, the bus's own signal lines, tunnel mouths). The two never meet, so
// no physics step gathers pairs of them that no one reads.
inline constexpr int kTrafficLayer = 17;
inline constexpr int kPlayerTriggerLayer = 18;

// Every builder of traffic calls it: the layer matrix belongs to each engine.
inline void KeepTrafficOffPlayerTriggers() {
    Physics::IgnoreLayerCollision(kTrafficLayer, kPlayerTriggerLayer);
}

}  // namespace kerbside
