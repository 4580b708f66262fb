/*
 * Turns the city plan into one graph of driving nodes, plus the spawns, gates and signal lines
 * that refer to it. Node links, spawns and loops hold indices into net.nodes, and gates hold
 * indices into net.spawns, so nothing may be reordered or erased once added. Lanes are laid first,
 * because the turn links join their ends and the gates search the spawns made along them. The ring
 * and the track then add closed loops of their own to the same node list. Signal lines come last
 * and are worked out from the plan alone.
 */
#include "content/city/CityTraffic.h"

#include <cmath>
#include <map>

#include "content/city/CitySurfaces.h"

namespace kerbside {
namespace {

// One lane's node indices in driving order. The ends are kept apart because joining lanes needs
// just those: last is where a car leaves the lane, first is where it enters. The -1 marks a chain
// that has not been filled.
struct LaneChain {
    int first = -1;
    int last = -1;
    std::vector<int> nodes;
};

// Lanes by road, direction (0 from → to, 1 back) and lane number.
using LaneKey = std::tuple<int, int, int>;

// Cubic curve that is at a when t is 0 and at d when t is 1. It sets off from a toward b and
// arrives at d from the direction of c, so b and c set the headings at the two ends.
Vector3 Bezier(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float t) {
    const float u = 1.0f - t;
    return a * (u * u * u) + b * (3.0f * u * u * t) + c * (3.0f * u * t * t) + d * (t * t * t);
}

// Quarter turn to the right on the ground plane: a heading of +Z gives +X. The length is kept for
// a level heading, so the dot products taken with it below can be read as sines.
Vector3 RightOf(const Vector3& heading) {
    return {heading.z, 0.0f, -heading.x};
}

}  // namespace

CityTrafficNetwork BuildCityTraffic(const CityPlan& plan) {
    CityTrafficNetwork net;
    std::map<LaneKey, LaneChain> chains;
    // Hands back an index, not a reference, because the vector may move its nodes as it grows.
    auto addNode = [&](const Vector3& p) {
        net.nodes.push_back({p, {}});
        return static_cast<int>(net.nodes.size()) - 1;
    };
    // One way, from a to b. A node with several entries in next is a place where routes part.
    auto link = [&](int a, int b) { net.nodes[a].next.push_back(b); };
    // Nodes along a curve from `from`, met moving along `heading`, to `to`, left moving along
    // `leaving`: near enough a quarter circle for a right-angled turn.
    auto bend = [&](int from, int to, const Vector3& heading, const Vector3& leaving) {
        // Positions are copied out, as addNode below can reallocate the nodes and would leave a
        // reference dangling.
        const Vector3 a = net.nodes[from].position;
        const Vector3 d = net.nodes[to].position;
        const float gap = Vec3::Distance(a, d);
        // A quarter circle of radius 10 has a chord of 14.14 and wants handles of about 5.52; 0.38
        // of the chord gives 5.37.
        const float reach = gap * 0.38f;
        const Vector3 b = a + heading * reach;
        const Vector3 c = d - leaving * reach;
        // The arc is a little longer than its chord, hence the 1.2. A gap of 14.14 gives 16.97 /
        // 4, so 4 steps and 3 new nodes. At least two steps means a bend has a node of its own
        // even when the gap is tiny.
        const int steps = std::max(2, static_cast<int>(gap * 1.2f / kTurnNodeSpacing));
        int prev = from;
        for (int k = 1; k < steps; ++k) {
            const int n = addNode(Bezier(a, b, c, d, static_cast<float>(k) / steps));
            link(prev, n);
            prev = n;
        }
        link(prev, to);
    };
    // Nodes along a lane of `s` at the lane spacing, linked in driving order.
    auto laneOf = [&](const CitySegment& s, bool forward, int lane) {
        // Rounding up keeps the gaps at or below the spacing: 95 m gives 10 + 1 = 11 nodes, 9.5 m
        // apart. The minimum of two gives even a very short lane separate ends, and keeps count -
        // 1 from being zero in the division below.
        const int count =
            std::max(2, static_cast<int>(std::ceil(s.length() / kLaneNodeSpacing)) + 1);
        LaneChain chain;
        for (int i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(count - 1);
            const int n = addNode(s.LanePoint(forward, lane, t));
            if (!chain.nodes.empty()) {
                link(chain.nodes.back(), n);
            }
            chain.nodes.push_back(n);
        }
        chain.first = chain.nodes.front();
        chain.last = chain.nodes.back();
        return chain;
    };

    for (std::size_t si = 0; si < plan.segments.size(); ++si) {
        const CitySegment& s = plan.segments[si];
        for (int dir = 0; dir < 2; ++dir) {
            for (int lane = 0; lane < s.lanesPerDirection(); ++lane) {
                LaneChain chain = laneOf(s, dir == 0, lane);
                // One spawn point half way along each lane.
                const int mid = chain.nodes[chain.nodes.size() / 2];
                // The car stands on the node before mid and heads for mid, so its first target
                // lies ahead of it. With 11 nodes it stands on index 4 and drives to 5; with the
                // minimum of 2 it stands on 0 and drives to 1.
                CitySpawn spawn;
                spawn.position = net.nodes[chain.nodes[chain.nodes.size() / 2 - 1]].position;
                const Vector3 heading = dir == 0 ? s.direction : -s.direction;
                spawn.rotation = Quat::LookRotation(heading);
                spawn.firstNode = mid;
                spawn.segment = static_cast<int>(si);
                net.spawns.push_back(spawn);
                // The chain is moved away here, so its nodes must be read before this. The turn
                // links find it again by the same key.
                chains[{static_cast<int>(si), dir, lane}] = std::move(chain);
            }
        }
    }

    // Taken before any turn is added, so the indices below this count are exactly the street
    // lanes' nodes.
    net.laneNodes = static_cast<int>(net.nodes.size());

    // Turn links: every lane into a junction joins the lanes leaving it on the other roads;
    // right turns from the kerb lane, left turns from the lane by the centre line.
    for (std::size_t ji = 0; ji < plan.junctions.size(); ++ji) {
        const CityJunction& j = plan.junctions[ji];
        const int at = static_cast<int>(ji);
        for (int in : j.segments) {
            const CitySegment& si = plan.segments[in];
            const int inDir = si.to == at ? 0 : 1;  // the direction that arrives here
            const Vector3 heading = inDir == 0 ? si.direction : -si.direction;
            const int nIn = si.lanesPerDirection();
            for (int out : j.segments) {
                if (out == in) {
                    continue;
                }
                const CitySegment& so = plan.segments[out];
                const int outDir = so.from == at ? 0 : 1;
                const Vector3 leaving = outDir == 0 ? so.direction : -so.direction;
                const int nOut = so.lanesPerDirection();
                // Near +1 for a road leaving to the right, near -1 for one to the left, and near 0
                // for one straight ahead or straight back.
                const float side = glm::dot(leaving, RightOf(heading));
                // Within about 26 degrees of the heading counts as straight on.
                const bool straight = glm::dot(leaving, heading) > 0.9f;
                for (int lane = 0; lane < nIn; ++lane) {
                    int target = -1;
                    if (straight) {
                        // Cars keep their lane where the road ahead has it, and otherwise squeeze
                        // into its innermost: lane 2 going into a road with two lanes a side joins
                        // lane 1.
                        target = std::min(lane, nOut - 1);
                    } else if (side > 0.5f && lane == 0) {
                        // Lane 0 is the kerb lane and nIn - 1 the one by the centre line. With one
                        // lane each way they are the same lane, which then gets both turns.
                        target = 0;
                    } else if (side < -0.5f && lane == nIn - 1) {
                        target = nOut - 1;
                    }
                    if (target < 0) {
                        continue;
                    }
                    // The first loop stored a chain for each lane of each direction, so both keys
                    // exist. The map's brackets would otherwise create an empty chain, whose -1 is
                    // no valid node index.
                    const int from = chains[{in, inDir, lane}].last;
                    const int to = chains[{out, outDir, target}].first;
                    const Vector3 a = net.nodes[from].position;
                    const Vector3 d = net.nodes[to].position;
                    const float gap = Vec3::Distance(a, d);
                    if (straight) {
                        // Rounds down, so a gap under 20 m is linked directly with no node
                        // between, and one of 24 m gets a single node at 12 m.
                        const int steps = std::max(1, static_cast<int>(gap / kLaneNodeSpacing));
                        int prev = from;
                        for (int k = 1; k < steps; ++k) {
                            const int n = addNode(Vec3::Lerp(a, d, static_cast<float>(k) / steps));
                            link(prev, n);
                            prev = n;
                        }
                        link(prev, to);
                        continue;
                    }
                    bend(from, to, heading, leaving);
                }
            }
        }
    }

    // A loop of a ring's kerb lane each way round, forward first.
    auto loopsOf = [&](const CityRing& ring) {
        std::vector<std::vector<int>> loops;
        for (bool forward : {true, false}) {
            std::vector<LaneChain> chains;
            std::vector<Vector3> headings;
            for (std::size_t k = 0; k < ring.straights.size(); ++k) {
                // Going the other way round, the straights are taken in reverse order as well as
                // driven backward, so each one's end still meets the start of the next.
                const CitySegment& s = ring.straights[forward ? k : ring.straights.size() - 1 - k];
                chains.push_back(laneOf(s, forward, 0));
                headings.push_back(forward ? s.direction : -s.direction);
            }
            std::vector<int> loop;
            // Runs after all the straights are laid, because a bend needs the first node of the
            // chain after it. The modulo takes the last bend back to the first chain, which closes
            // the loop.
            for (std::size_t k = 0; k < chains.size(); ++k) {
                const std::size_t next = (k + 1) % chains.size();
                // Bend nodes are appended to the end of net.nodes, so those from this index on
                // belong to the bend just made and follow its straight in the loop.
                const std::size_t bendFrom = net.nodes.size();
                bend(chains[k].last, chains[next].first, headings[k], headings[next]);
                loop.insert(loop.end(), chains[k].nodes.begin(), chains[k].nodes.end());
                for (std::size_t n = bendFrom; n < net.nodes.size(); ++n) {
                    loop.push_back(static_cast<int>(n));
                }
            }
            loops.push_back(std::move(loop));
        }
        return loops;
    };
    net.ringLoops = loopsOf(RingRoad(plan));
    net.trackLoops = loopsOf(CycleTrack(plan));

    // A gate half way along every road; its points lie on the roads beyond each end,
    // straight on first, oncoming traffic before traffic going the bus's way.
    auto pointsBeyond = [&](int segment, int at) {
        std::vector<int> roads;
        // A negative result means no road carries straight on; the others then simply follow in
        // the junction's order.
        const int straight = plan.Straight(segment, at);
        if (straight >= 0) {
            roads.push_back(straight);
        }
        for (int other : plan.junctions[at].segments) {
            if (other != segment && other != straight) {
                roads.push_back(other);
            }
        }
        std::vector<int> points;
        for (int road : roads) {
            const CitySegment& r = plan.segments[road];
            // The direction number that drives toward the junction, and so toward a bus that has
            // come through the gate. Pass 0 takes it first, pass 1 the other.
            const int towardAt = r.to == at ? 0 : 1;
            for (int pass = 0; pass < 2; ++pass) {
                const int dir = pass == 0 ? towardAt : 1 - towardAt;
                for (std::size_t k = 0; k < net.spawns.size(); ++k) {
                    const CitySpawn& sp = net.spawns[k];
                    if (sp.segment != road) {
                        continue;
                    }
                    // A spawn does not store its direction, so it is recovered from the way it
                    // faces. Spawns were added lane by lane, so within a pass the kerb lane's
                    // comes first.
                    const Vector3 heading = sp.rotation * Vec3::forward;
                    const bool forward = glm::dot(heading, r.direction) > 0.0f;
                    if ((dir == 0) == forward) {
                        points.push_back(static_cast<int>(k));
                    }
                }
            }
        }
        return points;
    };
    for (std::size_t si = 0; si < plan.segments.size(); ++si) {
        const CitySegment& s = plan.segments[si];
        CityGate gate;
        gate.name = "gate:" + plan.junctions[s.from].name + "-" + plan.junctions[s.to].name;
        // Raised by half its height of 4, so the gate's box stands on the road instead of being
        // sunk halfway into it.
        gate.position = (s.start + s.end) * 0.5f + Vector3(0.0f, 2.0f, 0.0f);
        gate.rotation = Quat::LookRotation(s.direction);
        gate.size = {s.width(), 4.0f, 2.0f};
        gate.forwardPoints = pointsBeyond(static_cast<int>(si), s.to);
        gate.backwardPoints = pointsBeyond(static_cast<int>(si), s.from);
        net.gates.push_back(std::move(gate));
    }

    for (std::size_t ji = 0; ji < plan.junctions.size(); ++ji) {
        const CityJunction& j = plan.junctions[ji];
        // Junctions without signals get neither stop lines nor open lines.
        if (!j.signalled) {
            continue;
        }
        for (int si : j.segments) {
            const CitySegment& s = plan.segments[si];
            const Vector3 out = s.from == static_cast<int>(ji) ? s.direction : -s.direction;
            // Arriving traffic drives along -out, so this is its right-hand side, where the
            // incoming lanes lie.
            const Vector3 inRight = RightOf(-out);
            const float w = s.width();
            const Vector3 edge = j.position + out * j.half;
            // Over the incoming lanes, `from` to `to` out from the square's edge; local Y along
            // `out`, local Z up, so the line's up axis faces the traffic it stops.
            auto over = [&](float from, float to) {
                CitySignalLine line;
                line.junction = static_cast<int>(ji);
                line.segment = si;
                // A quarter of the width from the centre line is the middle of the incoming half.
                // The size leaves 0.4 m free at each side: on a 12 m road the box is centred at 3
                // m and spans 0.4 to 5.6 m.
                line.position = edge + out * ((from + to) * 0.5f) + inRight * (w * 0.25f) +
                                Vector3(0.0f, 1.5f, 0.0f);
                line.rotation = Quat::LookRotation(Vec3::up, out);
                line.size = {w * 0.5f - 0.8f, to - from, 3.0f};
                return line;
            };
            CitySignalLine line = over(kStopLineOut, kStopLineOut + kSignalLineDepth);
            // From 1 m to 11 m outside the square. Just its position and size are kept, as it
            // shares the rotation of the cars' line.
            const CitySignalLine bus = over(1.0f, 1.0f + kBusLineDepth);
            line.busPosition = bus.position;
            line.busSize = bus.size;
            // A metre in from the kerb, clear of a bus's sweep as it turns at the corner.
            line.lampPosition = edge + inRight * (w * 0.5f + 1.0f) + out * kCrossingGap;
            net.lines.push_back(line);
            // Ends where the stop line's trigger begins, so the two meet without overlapping.
            net.openLines.push_back(over(0.0f, kStopLineOut));
        }
        // The same box four times over, with its up axis turned to each side, because a line's up
        // axis tells which traffic it faces. The equal sides of the square keep the covered ground
        // the same in each turn.
        for (const Vector3& up : {Vec3::right, Vec3::left, Vec3::forward, Vec3::back}) {
            CitySignalLine square;
            square.junction = static_cast<int>(ji);
            // Marks a line that belongs to the junction itself and not to one approach, so it must
            // not be used as an index into the plan's segments.
            square.segment = -1;
            square.position = j.position + Vector3(0.0f, 1.5f, 0.0f);
            square.rotation = Quat::LookRotation(Vec3::up, up);
            square.size = {j.half * 2.0f, j.half * 2.0f, 3.0f};
            net.openLines.push_back(square);
        }
    }
    return net;
}

}  // namespace kerbside
