#pragma once

#include <string>
#include <vector>

#include "platform/object/Math.h"

namespace kerbside {

class Transform;

// Plans drives along a traffic network: A* over its lane nodes and turn links, with changes
// to a neighbouring lane of the same road where the network itself has none.
class RoutePlanner {
public:
    struct Node {
        Vector3 position{0.0f};
        std::vector<int> next;
    };

    RoutePlanner() = default;
    explicit RoutePlanner(std::vector<Node> nodes);
    // The network of the scene's traffic nodes (those under "TrafficNetwork").
    static RoutePlanner FromScene();

    bool empty() const { return nodes_.empty(); }

    // The points of a drive from a pose to a target pose, the target last: it joins the
    // network ahead of `from`, keeps to lanes heading the target's way and leaves the network
    // just before the target. Empty when there is no way.
    std::vector<Vector3> Plan(const Vector3& from, const Vector3& forward, const Vector3& to,
                              const Vector3& toForward) const;

private:
    struct Edge {
        int to = 0;
        float cost = 0.0f;
    };
    Vector3 Heading(int node) const;

    std::vector<Node> nodes_;
    std::vector<std::vector<Edge>> edges_;
};

// The length of a line through `points`.
float PathLength(const std::vector<Vector3>& points);

// The marker of a named city place ("stop:market-east", "bay:depot-3") under "CityPlaces",
// or null when the scene has none of that name.
Transform* FindCityPlace(const std::string& name);

}  // namespace kerbside
