/*
 * Builds a weighted graph from the lane nodes once, in the constructor, and answers each drive
 * query with a search over it. Edges are the network's own links, priced by ground length, plus
 * lane changes that cost a fixed amount more. A query picks its entry and exit nodes by position
 * and heading, so neither pose has to lie on a node. Planning keeps its working arrays local and
 * leaves the graph as built.
 */
#include "level/RoutePlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <queue>
#include <unordered_map>

#include "platform/object/FlatMath.h"
#include "platform/object/GameObject.h"
#include "traffic/Traffic_Node.h"

namespace kerbside {
namespace {

// Lane changes: a neighbouring lane's node this far ahead and to the side, both heading alike.
constexpr float kChangeAhead[2] = {8.0f, 22.0f};
constexpr float kChangeSide[2] = {2.0f, 5.0f};
// Added to the ground distance, so a change between nodes 15 m apart costs 25 and pays only where
// it saves more elsewhere.
constexpr float kChangePenalty = 10.0f;
// Must be no smaller than the longest lane change, about 22.6 m for 22 ahead and 5 aside, or the
// search of adjoining cells below would miss candidates.
constexpr float kCell = 25.0f;

}  // namespace

RoutePlanner::RoutePlanner(std::vector<Node> nodes) : nodes_(std::move(nodes)) {
    const int n = static_cast<int>(nodes_.size());
    edges_.resize(n);
    std::map<std::pair<int, int>, std::vector<int>> grid;
    auto cellOf = [](const Vector3& p) {
        return std::pair{static_cast<int>(std::floor(p.x / kCell)),
                         static_cast<int>(std::floor(p.z / kCell))};
    };
    // Every node has to be in the grid before the next loop looks for neighbours. The indices in
    // `next` are used unchecked, so each must lie within the node list.
    for (int i = 0; i < n; ++i) {
        grid[cellOf(nodes_[i].position)].push_back(i);
        for (int next : nodes_[i].next) {
            edges_[i].push_back({next, FlatDistance(nodes_[i].position, nodes_[next].position)});
        }
    }
    for (int i = 0; i < n; ++i) {
        if (nodes_[i].next.size() != 1) {
            continue;  // lane changes only along a plain lane, not where it branches
        }
        const Vector3 h = Heading(i);
        const Vector3 right{h.z, 0.0f, -h.x};
        const auto [cx, cz] = cellOf(nodes_[i].position);
        for (int gx = cx - 1; gx <= cx + 1; ++gx) {
            for (int gz = cz - 1; gz <= cz + 1; ++gz) {
                const auto it = grid.find({gx, gz});
                if (it == grid.end()) {
                    continue;
                }
                for (int j : it->second) {
                    const Vector3 d = nodes_[j].position - nodes_[i].position;
                    const float ahead = d.x * h.x + d.z * h.z;
                    const float side = std::abs(d.x * right.x + d.z * right.z);
                    // A node 15 m ahead and 3.5 m to either side passes if its heading is within
                    // about 5.7 degrees, whose cosine is 0.995. The minimum ahead also keeps a
                    // node from linking to itself.
                    if (ahead < kChangeAhead[0] || ahead > kChangeAhead[1] ||
                        side < kChangeSide[0] || side > kChangeSide[1] ||
                        nodes_[j].next.size() != 1 || glm::dot(Heading(j), h) < 0.995f) {
                        continue;
                    }
                    edges_[i].push_back(
                        {j, FlatDistance(nodes_[i].position, nodes_[j].position) + kChangePenalty});
                }
            }
        }
    }
}

RoutePlanner RoutePlanner::FromScene() {
    GameObject* root = GameObject::Find("TrafficNetwork");
    if (!root) {
        return {};
    }
    const std::vector<Traffic_Node*> found = root->GetComponentsInChildren<Traffic_Node>(true);
    // Links are held as transforms and may point to nodes later in the list, so all are numbered
    // before any link is resolved. A link to a transform outside the list is dropped, which keeps
    // the constructor's indices valid.
    std::unordered_map<const Transform*, int> index;
    for (std::size_t i = 0; i < found.size(); ++i) {
        index[found[i]->transform()] = static_cast<int>(i);
    }
    std::vector<Node> nodes(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        nodes[i].position = found[i]->transform()->position();
        for (Transform* next : found[i]->NextNodes) {
            if (const auto it = index.find(next); it != index.end()) {
                nodes[i].next.push_back(it->second);
            }
        }
    }
    return RoutePlanner(std::move(nodes));
}

// A branching node takes the direction of its first link; a node with no links reports +z.
Vector3 RoutePlanner::Heading(int node) const {
    const Node& n = nodes_[node];
    if (!n.next.empty()) {
        return FlatDirection(nodes_[n.next.front()].position - n.position);
    }
    return Vector3(0.0f, 0.0f, 1.0f);
}

std::vector<Vector3> RoutePlanner::Plan(const Vector3& from, const Vector3& forward,
                                        const Vector3& to, const Vector3& toForward) const {
    const int n = static_cast<int>(nodes_.size());
    if (n == 0) {
        return {};
    }
    const Vector3 f = FlatDirection(forward);
    const Vector3 tf = FlatDirection(toForward);
    // Entries: nodes ahead of the bus heading its way, the closer and straighter the cheaper.
    // Exits: nodes on the target's lane a little before it.
    std::vector<float> cost(n, std::numeric_limits<float>::infinity());
    // -1 marks an entry node, where the walk back from the exit stops.
    std::vector<int> came(n, -1);
    std::vector<float> exitCost(n, -1.0f);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    const auto estimate = [&](int i) { return FlatDistance(nodes_[i].position, to); };
    for (int i = 0; i < n; ++i) {
        const Vector3 d = nodes_[i].position - from;
        const float ahead = d.x * f.x + d.z * f.z;
        const float side = std::abs(d.x * f.z - d.z * f.x);
        const float dist = FlatDistance(nodes_[i].position, from);
        // Sideways offset is charged on top of distance: a node 10 m ahead and 2 m aside starts at
        // about 10.2 + 8 = 18.2.
        if (dist < 30.0f && ahead > 3.0f && side < 6.0f && glm::dot(Heading(i), f) > 0.7f) {
            cost[i] = dist + side * 4.0f;
            open.push({cost[i] + estimate(i), i});
        }
        const Vector3 e = to - nodes_[i].position;
        const float before = e.x * tf.x + e.z * tf.z;
        const float off = std::abs(e.x * tf.z - e.z * tf.x);
        // The 1.2 m limit is tighter than the smallest lane-change offset, so a node in the
        // neighbouring lane does not count as an exit.
        if (before > 0.0f && before < 14.0f && off < 1.2f && glm::dot(Heading(i), tf) > 0.9f) {
            exitCost[i] = before;
        }
    }
    int best = -1;
    float bestCost = std::numeric_limits<float>::infinity();
    while (!open.empty()) {
        const auto [estimated, i] = open.top();
        open.pop();
        // The top holds the lowest estimate left, so the search ends once that is no better than
        // the best finished drive. Merely reaching an exit does not end it, as another exit may
        // still come out cheaper.
        if (estimated >= bestCost) {
            break;
        }
        // A cheaper way to a node pushes a second entry instead of updating the first. If a node
        // queued at cost 40 later drops to 35, the old entry still works out at 40 and is skipped;
        // the small margin absorbs rounding from adding and subtracting the estimate.
        if (estimated - estimate(i) > cost[i] + 1e-3f) {
            continue;  // a stale entry
        }
        if (exitCost[i] >= 0.0f && cost[i] + exitCost[i] < bestCost) {
            bestCost = cost[i] + exitCost[i];
            best = i;
        }
        for (const Edge& e : edges_[i]) {
            const float c = cost[i] + e.cost;
            if (c < cost[e.to]) {
                cost[e.to] = c;
                came[e.to] = i;
                open.push({c + estimate(e.to), e.to});
            }
        }
    }
    if (best < 0) {
        return {};
    }
    std::vector<Vector3> points;
    // Follows the predecessors from exit to entry, so the points come out backwards and are
    // reversed before the target is added. The starting position itself is not among them.
    for (int i = best; i >= 0; i = came[i]) {
        points.push_back(nodes_[i].position);
    }
    std::reverse(points.begin(), points.end());
    points.push_back(to);
    return points;
}

float PathLength(const std::vector<Vector3>& points) {
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += FlatDistance(points[i - 1], points[i]);
    }
    return length;
}

Transform* FindCityPlace(const std::string& name) {
    GameObject* places = GameObject::Find("CityPlaces");
    return places ? places->transform()->Find(name) : nullptr;
}

}  // namespace kerbside
