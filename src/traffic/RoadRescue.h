#pragma once

#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace kerbside {

class GameObject;
class Transform;

// Puts back on the road a vehicle that has left the world: one of the pool's cars or the
// player's bus (tag "Player") found below the ground, outside the map or at no real position
// moves to the nearest lane node that no other vehicle stands on, faces along its lane and
// stops. Each rescue writes a log line.
class RoadRescue : public Behaviour {
public:
    static RoadRescue* Instance;

    std::vector<Transform*> Nodes;  // lane nodes, each with a Traffic_Node
    Vector2 MapMin{-1000.0f};       // x and z inside which vehicles belong
    Vector2 MapMax{1000.0f};
    float LowestGround = -3.0f;  // below this a vehicle has fallen through
    int rescues = 0;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    bool Lost(const Vector3& position) const;
    // Moves `vehicle` to the nearest free node; false when there is no node to go to. `why`
    // goes into the log line.
    bool PutBack(GameObject& vehicle, const char* why = "left the road");

private:
    Ref<GameObject> player_;
    std::vector<GameObject*> watched_;  // this frame's vehicles, reused
};

}  // namespace kerbside
