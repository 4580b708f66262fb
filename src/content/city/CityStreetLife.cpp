#include "content/city/CityStreetLife.h"

#include <algorithm>
#include <cmath>

#include "content/PassengerFigure.h"
#include "content/city/CitySurfaces.h"
#include "content/city/TrafficBikes.h"
#include "content/city/TrafficCars.h"
#include "passengers/StreetWalker.h"
#include "platform/object/FlatMath.h"
#include "platform/object/GameObject.h"
#include "traffic/Bike_TrafficHandler.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Vehicle_Traffic_OverTake.h"

namespace kerbside {
namespace {

// The loop round a semaphore junction, one way or the other. Each arm is crossed on its
// crossing, just outside the junction: from the walk line of the pavement beside it, down the
// kerb, over the road and up onto the far pavement; between arms the walk goes round the
// corner outside the square.
std::vector<CityWalkPoint> CrossingLoop(const CityPlan& plan, const CityTrafficNetwork& net,
                                        int junction, bool clockwise) {
    const CityJunction& j = plan.junctions[junction];
    struct Arm {
        float yaw;
        int line;
        Vector3 out, across;
        float half;  // of the road's width
    };
    std::vector<Arm> arms;
    for (std::size_t li = 0; li < net.lines.size(); ++li) {
        const CitySignalLine& l = net.lines[li];
        if (l.junction != junction) {
            continue;
        }
        Arm a;
        a.out = l.rotation * Vec3::up;
        a.yaw = std::atan2(a.out.x, a.out.z);
        a.line = static_cast<int>(li);
        a.across = {-a.out.z, 0.0f, a.out.x};
        a.half = plan.segments[l.segment].width() * 0.5f;
        arms.push_back(a);
    }
    std::sort(arms.begin(), arms.end(), [clockwise](const Arm& a, const Arm& b) {
        return clockwise ? a.yaw < b.yaw : a.yaw > b.yaw;
    });
    std::vector<CityWalkPoint> loop;
    const Vector3 kerb{0.0f, kKerbHeight, 0.0f};
    const float zebra = j.half + kCrossingGap + kCrossingDepth * 0.5f;
    for (std::size_t k = 0; k < arms.size(); ++k) {
        const Arm& a = arms[k];
        const Arm& previous = arms[(k + arms.size() - 1) % arms.size()];
        const Arm& following = arms[(k + 1) % arms.size()];
        // Start on the side nearer the arm before, end on the side nearer the one after.
        const float from = glm::dot(previous.out, a.across) > 0.0f ? 1.0f : -1.0f;
        auto at = [&](float out, float across, bool raised) {
            return j.position + a.out * out + a.across * across + (raised ? kerb : Vec3::zero);
        };
        for (float side : {from, -from}) {
            const bool first = side == from;
            const CityWalkPoint onPavement{at(zebra, side * (a.half + kWalkLine), true),
                                           first ? a.line : -1};
            const CityWalkPoint points[] = {
                {at(zebra, side * (a.half + 0.15f), true)},
                {at(zebra, side * (a.half - 0.15f), false)},
            };
            if (first) {
                loop.push_back(onPavement);
                loop.insert(loop.end(), std::begin(points), std::end(points));
            } else {
                loop.insert(loop.end(), std::rbegin(points), std::rend(points));
                loop.push_back(onPavement);
            }
        }
        // Round the corner, where the two arms meet square on.
        if (std::abs(glm::dot(a.out, following.out)) < 0.1f) {
            loop.push_back({j.position + (a.out + following.out) * (j.half + kWalkLine) + kerb});
        }
    }
    return loop;
}

// Round a block on its pavement's walk line, stepping round the corners where a junction's
// square cuts into the block.
std::vector<CityWalkPoint> BlockLoop(const CityBlock& b) {
    const float inset = kWalkLine;
    const Vector2 lo = b.rect.min + Vector2(inset), hi = b.rect.max - Vector2(inset);
    const Vector2 corners[] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    const Vector2 middle = b.rect.center();
    std::vector<CityWalkPoint> loop;
    auto add = [&](const Vector2& p) { loop.push_back({{p.x, kKerbHeight, p.y}}); };
    for (int k = 0; k < 4; ++k) {
        const Vector2 p = corners[k];
        const auto cut = std::find_if(b.corners.begin(), b.corners.end(),
                                      [&](const CityRect& c) { return c.Contains(p); });
        if (cut == b.corners.end()) {
            add(p);
            continue;
        }
        // The square's corner that points into the block, and the pavement just beyond it.
        const Vector2 inner{middle.x > cut->center().x ? cut->max.x : cut->min.x,
                            middle.y > cut->center().y ? cut->max.y : cut->min.y};
        const Vector2 around = inner + glm::sign(middle - inner) * inset;
        const bool alongX = corners[(k + 3) % 4].y == p.y;  // arriving along a row
        add(alongX ? Vector2(around.x, p.y) : Vector2(p.x, around.y));
        add(around);
        add(alongX ? Vector2(p.x, around.y) : Vector2(around.x, p.y));
    }
    return loop;
}

// `count` places spread over a pair of loops, alternately each way round, each heading for
// the node after its own.
std::vector<CityLanePlacement> SpreadOver(const std::vector<std::vector<int>>& loops, int count) {
    std::vector<CityLanePlacement> placed;
    for (int i = 0; i < count; ++i) {
        const std::vector<int>& loop = loops[static_cast<std::size_t>(i % 2)];
        const std::size_t n = loop.size();
        const std::size_t at = (static_cast<std::size_t>(i / 2) * n * 2 / count +
                                n * static_cast<std::size_t>(i % 2) / count) %
                               n;
        placed.push_back({loop[at], loop[(at + 1) % n]});
    }
    return placed;
}

}  // namespace

CityStreetLifePlan PlanCityStreetLife(const CityPlan& plan, const CityTrafficNetwork& net) {
    CityStreetLifePlan life;
    // Each way round the track, the node beside each rest point.
    const std::vector<Vector3> rests = TrackRestPoints(CycleTrack(plan));
    for (const std::vector<int>& loop : net.trackLoops) {
        for (const Vector3& rest : rests) {
            const auto nearest = std::min_element(loop.begin(), loop.end(), [&](int a, int b) {
                return FlatDistance(net.nodes[a].position, rest) <
                       FlatDistance(net.nodes[b].position, rest);
            });
            life.stopNodes.push_back(*nearest);
        }
    }
    // Neither loop has a signal line on it, nor meets a street or the other.
    life.overtakers = SpreadOver(net.ringLoops, kCityOvertakers);
    life.bikes = SpreadOver(net.trackLoops, kCityBikes);

    for (std::size_t ji = 0; ji < plan.junctions.size(); ++ji) {
        if (!plan.junctions[ji].semaphore) {
            continue;
        }
        const std::vector<CityWalkPoint> loop = CrossingLoop(plan, net, static_cast<int>(ji), true);
        const std::vector<CityWalkPoint> back =
            CrossingLoop(plan, net, static_cast<int>(ji), false);
        const int n = static_cast<int>(loop.size());
        for (int w = 0; w < kWalkersPerCrossing && n > 0; ++w) {
            const std::vector<CityWalkPoint>& route = w % 2 ? back : loop;
            // Everyone starts on the pavement, none half way over a road.
            int start = (w * n) / kWalkersPerCrossing;
            while (route[static_cast<std::size_t>(start)].position.y < kKerbHeight * 0.5f) {
                start = (start + 1) % n;
            }
            life.walkers.push_back({route, start});
        }
    }
    // Blocks nearest the middle of the city, two walkers each, on opposite corners.
    std::vector<const CityBlock*> blocks;
    for (const CityBlock& b : plan.blocks) {
        if (!b.carPark) {
            blocks.push_back(&b);
        }
    }
    const Vector2 middle = plan.roads.center();
    std::sort(blocks.begin(), blocks.end(), [&](const CityBlock* a, const CityBlock* b) {
        return glm::length(a->rect.center() - middle) < glm::length(b->rect.center() - middle);
    });
    for (int w = 0; w < kBlockStrollers && w / 2 < static_cast<int>(blocks.size()); ++w) {
        std::vector<CityWalkPoint> loop = BlockLoop(*blocks[w / 2]);
        if (w % 2) {
            std::reverse(loop.begin(), loop.end());
        }
        life.walkers.push_back({loop, 2 * (w % 2)});
    }
    return life;
}

void BuildCityStreetLife(const CityLayout& city, const std::vector<Transform*>& nodes,
                         const std::vector<SemaphorePeopleMY*>& crossings, Transform* parent) {
    const CityStreetLifePlan life = PlanCityStreetLife(city.plan, city.traffic);
    for (int n : life.stopNodes) {
        nodes[n]->gameObject()->GetComponent<Traffic_Node>()->Stop = true;
    }
    Transform* root = GameObject::Create("StreetLife", parent)->transform();
    auto pose = [&](const CityLanePlacement& p, Vector3& at, Quaternion& rotation) {
        at = nodes[p.at]->position() + Vector3(0.0f, 0.3f, 0.0f);
        Vector3 ahead = nodes[p.next]->position() - nodes[p.at]->position();
        ahead.y = 0.0f;
        rotation = Quat::LookRotation(glm::normalize(ahead));
    };
    const std::vector<Prefab>& cars = OvertakingCarPrefabs();
    for (std::size_t i = 0; i < life.overtakers.size(); ++i) {
        Vector3 at;
        Quaternion rotation;
        pose(life.overtakers[i], at, rotation);
        GameObject* car = cars[i % cars.size()].Instantiate(at, rotation, root);
        car->GetComponent<Vehicle_Traffic_OverTake>()->CurrentNode = nodes[life.overtakers[i].next];
    }
    const std::vector<Prefab>& bikes = BikePrefabs();
    for (std::size_t i = 0; i < life.bikes.size(); ++i) {
        Vector3 at;
        Quaternion rotation;
        pose(life.bikes[i], at, rotation);
        GameObject* spawn = GameObject::Create("BikeSpawn", root);
        spawn->transform()->SetPositionAndRotation(at, rotation);
        spawn->AddComponent<Traffic_SpawnPoint>()->FirstNode = nodes[life.bikes[i].next];
        GameObject* bike = bikes[i % bikes.size()].Instantiate(at, rotation, root);
        bike->GetComponent<Bike_TrafficHandler>()->UsedSpawnPoint = spawn;
    }
    for (std::size_t i = 0; i < life.walkers.size(); ++i) {
        const CityWalker& plan = life.walkers[i];
        GameObject* figure = MakePedestrianFigure(static_cast<int>(i)).Instantiate(root);
        auto* walker = figure->GetComponent<StreetWalker>();
        for (const CityWalkPoint& p : plan.route) {
            walker->route.push_back(
                {p.position,
                 p.crossing >= 0 ? crossings[static_cast<std::size_t>(p.crossing)] : nullptr});
        }
        figure->transform()->SetPosition(plan.route[static_cast<std::size_t>(plan.start)].position);
        walker->next = plan.start + 1;
    }
}

}  // namespace kerbside
