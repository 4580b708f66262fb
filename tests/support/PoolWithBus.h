#pragma once

#include "platform/object/GameObject.h"
#include "traffic/TrafficPool.h"

namespace kerbside {

// An idle pool whose player stands at `bus`: the reference the far rule of traffic measures
// from. Returns the player.
inline Transform* PoolWithBusAt(const Vector3& bus) {
    Transform* player = GameObject::Create("Bus")->transform();
    player->SetPosition(bus);
    auto* pool = GameObject::Create("Pool")->AddComponent<TrafficPool>();
    pool->Player = player;
    pool->LatStart(1);
    return player;
}

}  // namespace kerbside
