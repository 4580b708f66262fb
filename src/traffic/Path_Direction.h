#pragma once

#include <memory>
#include <vector>

#include "platform/object/Behaviour.h"

namespace kerbside {

class Mesh;
class Traffic_Node;

// A marker for the network's authors, drawn only in the debug view: its mesh as a wire frame
// at the object's pose, red, or green with a sphere of radius 2 round it when the object's
// name holds "Spawn". Outside the view, which is chosen for the whole run, it switches itself
// off and so stays out of the frame.
class Path_Direction : public Behaviour {
public:
    std::shared_ptr<Mesh> _mesh;

    void Awake() override;
    void LateUpdate() override;
    bool DrawsAsSpawn() const;
};

// Draws the traffic nodes near the debug view's eye each frame; the whole network would be
// tens of thousands of lines.
class TrafficNetworkGizmos : public Behaviour {
public:
    std::vector<const Traffic_Node*> Nodes;
    float Reach = 120.0f;

    void LateUpdate() override;
};

}  // namespace kerbside
