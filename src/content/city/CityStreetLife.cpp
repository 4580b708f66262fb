#include "content/city/CityStreetLife.h"

#include <algorithm>
#include <cmath>

#include "content/city/TrafficBikes.h"
#include "content/city/TrafficCars.h"
#include "platform/object/GameObject.h"
#include "traffic/Bike_TrafficHandler.h"
#include "traffic/Traffic_Node.h"
#include "traffic/Vehicle_Traffic_OverTake.h"

namespace kerbside {
namespace {

float SquareDistance(const CityJunction& j, const Vector3& p) {
    return std::max(std::abs(p.x - j.position.x), std::abs(p.z - j.position.z));
}

// A lane's last node before a junction: on the edge of the square, with a successor nearer
// its middle.
bool EntersJunction(const CityPlan& plan, const CityTrafficNetwork& net, int n) {
    const Vector3& p = net.nodes[n].position;
    for (const CityJunction& j : plan.junctions) {
        const float d = SquareDistance(j, p);
        if (std::abs(d - j.half) > 0.6f) {
            continue;
        }
        for (int next : net.nodes[n].next) {
            if (SquareDistance(j, net.nodes[next].position) < d - 0.5f) {
                return true;
            }
        }
    }
    return false;
}

bool KerbLane(const CitySegment& s, const Vector3& p) {
    const float offset = std::abs(glm::dot(p - s.start, s.right()));
    return offset > s.width() * 0.5f - s.laneWidth;
}

}  // namespace

CityStreetLifePlan PlanCityStreetLife(const CityPlan& plan, const CityTrafficNetwork& net) {
    CityStreetLifePlan life;
    for (int n = 0; n < static_cast<int>(net.nodes.size()); ++n) {
        if (EntersJunction(plan, net, n)) {
            life.stopNodes.push_back(n);
        }
    }
    // Two nodes past each kerb-lane spawn point, so the pool's cars start behind, not on top.
    std::vector<CityLanePlacement> avenues, streets;
    for (const CitySpawn& spawn : net.spawns) {
        const CitySegment& s = plan.segments[spawn.segment];
        if (s.tunnel || !KerbLane(s, spawn.position)) {
            continue;
        }
        const int at = spawn.firstNode + 2;
        const int next = at + 1;
        if (next >= static_cast<int>(net.nodes.size()) ||
            net.nodes[at - 1].next != std::vector{at} || net.nodes[at].next != std::vector{next} ||
            net.nodes[next].next.size() != 1) {
            continue;
        }
        (s.lanes >= 4 ? avenues : streets).push_back({at, next});
    }
    auto spread = [&](const std::vector<CityLanePlacement>& from, int count,
                      std::vector<CityLanePlacement>& into) {
        if (from.empty()) {
            return;
        }
        const int step = std::max(1, static_cast<int>(from.size()) / count);
        for (std::size_t k = 0; k < from.size() && static_cast<int>(into.size()) < count;
             k += static_cast<std::size_t>(step)) {
            into.push_back(from[k]);
        }
    };
    spread(avenues, kCityOvertakers, life.overtakers);
    spread(streets, kCityBikes, life.bikes);
    return life;
}

void BuildCityStreetLife(const CityLayout& city, const std::vector<Transform*>& nodes,
                         Transform* parent) {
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
}

}  // namespace kerbside
