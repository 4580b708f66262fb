#pragma once

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace kerbside {

class Transform;

// One waypoint of the traffic network, at its object's position. Two-way roads are two
// chains of nodes.
class Traffic_Node : public Component {
public:
    std::vector<Transform*> NextNodes;
    bool Stop = false;  // bikes halt here
    bool UseCustomColor = false;
    Vector4 CustomGizmosColor{1.0f, 0.92f, 0.016f, 1.0f};  // yellow

    // A successor drawn with equal chance; the node itself when it has none (a dead end the
    // drivers keep steering toward).
    Transform* RandomNext();
    // The debug view's picture of the node: a red sphere of radius 1 and a line to each
    // successor, in the custom colour when asked for, else red.
    void OnDrawGizmos() const;
};

// Where a car may be put on the road; the car heads for `FirstNode` first.
class Traffic_SpawnPoint : public Component {
public:
    Transform* FirstNode = nullptr;
};

// The spawn points of a spawn gate (tag "SpawnPoint"), filled in list order: `ForwardPoints`
// for a bus passing along the gate's forward axis, `BackwardPoints` against it.
class SpawnLinkedList : public Component {
public:
    std::vector<Transform*> ForwardPoints;
    std::vector<Transform*> BackwardPoints;
};

}  // namespace kerbside
