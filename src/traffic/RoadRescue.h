#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace kerbside {

class GameObject;
class Traffic_Node;
class Transform;

// Puts back on the road a vehicle that has left the world: one of the pool's cars or the
// player's bus (tag "Player") found below the ground, outside the map or at no real position
// moves to the nearest lane node that no other vehicle stands on, faces along its lane and
// stops. A vehicle stuck where it stands goes on along its way instead, to the first free node
// ahead that is clear of the spot. Each rescue writes a log line.
class RoadRescue : public Behaviour {
public:
    static RoadRescue* Instance;

    std::vector<Transform*> Nodes;  // where vehicles may be put: lane nodes with a Traffic_Node
    // Ways apart from the streets and from each other (the ring road, the cycle track), each by
    // its nodes: a vehicle heading for a node of one is put back only on that one, and no other
    // vehicle is.
    std::vector<std::vector<Transform*>> ApartWays;
    Vector2 MapMin{-1000.0f};  // x and z inside which vehicles belong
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
    // Moves `vehicle`, stuck, to the first free one of `Nodes` from the node it heads for on,
    // following first successors, that lies clear of where it stands; else to the nearest free node
    // clear of it, ahead of it where there is one. False when there is none.
    bool PutAhead(GameObject& vehicle);

private:
    // Every vehicle on the road now: the bus and all active traffic.
    void GatherVehicles();
    // Fills the look-ups from `Nodes` and `ApartWays` when they have changed.
    void LookUpPlaces();
    // Whether a vehicle other than `vehicle` stands near `node`.
    bool Taken(const Transform& node, const GameObject& vehicle) const;
    void Place(GameObject& vehicle, Traffic_Node& node, const Vector3& was, const char* why);
    // The node `vehicle` heads for, and the nodes of the way it keeps to.
    Transform* Heading(const GameObject& vehicle) const;
    const std::vector<Transform*>& WayOf(const Transform* heading) const;
    // The nearest of `nodes` with a way on that no other vehicle stands near, farther than
    // `apart` from `from` and not behind it along `ahead` (zero: anywhere).
    Traffic_Node* NearestFree(const std::vector<Transform*>& nodes, const Vector3& from,
                              const GameObject& vehicle, float apart, const Vector3& ahead) const;

    Ref<GameObject> player_;
    std::vector<GameObject*> watched_;             // this frame's vehicles, reused
    std::vector<GameObject*> vehicles_;            // the road's vehicles at a rescue, reused
    std::unordered_set<const Transform*> places_;  // `Nodes` and `ApartWays`, looked up
    std::unordered_map<const Transform*, std::size_t> apart_;  // the way of each node apart
};

}  // namespace kerbside
