/*
 * Builds the junction signals and the traffic network as scene objects from the laid-out city. For
 * each junction with signal lines it makes trigger boxes and lamp heads, then hands them to one
 * controller: a semaphore with its cycle, or a plain signal manager. Fixed parts such as posts and
 * housings go into the shared CityGeometry, while the lenses that light up are objects of their
 * own. The traffic half turns node, spawn and gate indices into links between objects, so it
 * creates each kind before the kind that refers to it. The crossings and nodes it returns keep the
 * order of the layout's lines and nodes, so callers can use the same indices.
 */
#include "content/city/CitySignals.h"
#include "content/TriggerLayers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string_view>

#include "content/city/CitySurfaces.h"
#include "content/city/TrafficCars.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Geometry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "signals/SemaphoreCycle.h"
#include "signals/SemaphorePeopleMY.h"
#include "signals/SemaphoreSimulatorMY.h"
#include "signals/TLGraphicsControlMY.h"
#include "signals/TrafficSignal.h"
#include "signals/TrafficSignalManager.h"
#include "traffic/Path_Direction.h"
#include "traffic/RoadRescue.h"
#include "traffic/TrafficGridlock.h"
#include "traffic/TrafficPool.h"
#include "traffic/Traffic_Node.h"

namespace kerbside {
namespace {

const Vector4 kPoleGrey{0.22f, 0.23f, 0.25f, 1.0f};
const Vector4 kHousing{0.08f, 0.08f, 0.09f, 1.0f};
// Drawn into the housing behind each lens, so an unlit lamp still shows a dark disc place while
// its lens object is inactive.
const Vector4 kDimLens{0.16f, 0.16f, 0.15f, 1.0f};

// The lit lenses: one mesh and one material per colour for all lamps, so they draw together.
struct Lenses {
    std::shared_ptr<Mesh> mesh = Geometry::Sphere(0.13f, 10, 6);
    std::shared_ptr<Material> green = Glow({0.25f, 1.0f, 0.45f, 1.0f});
    std::shared_ptr<Material> yellow = Glow({1.0f, 0.75f, 0.1f, 1.0f});
    std::shared_ptr<Material> red = Glow({1.0f, 0.15f, 0.1f, 1.0f});

    static std::shared_ptr<Material> Glow(const Vector4& colour) {
        auto m = Material::Create(ShaderKind::Unlit, colour);
        m->name = "SignalLens";
        return m;
    }
};

// Degrees about the vertical axis, measured from +Z: {0, 0, 1} gives 0 and {1, 0, 0} gives 90. The
// y part is ignored.
float Yaw(const Vector3& forward) {
    return std::atan2(forward.x, forward.z) * Mathf::Rad2Deg;
}

// The lens starts inactive; the lamp control that receives it switches it on. Mesh and material
// are shared, so changing either here would change every lens of that colour.
GameObject* Lens(const Lenses& lenses, const std::shared_ptr<Material>& colour, const Vector3& at,
                 Transform* parent) {
    GameObject* o = CreateMeshObject("Lens", lenses.mesh, colour, parent);
    o->transform()->SetPosition(at);
    o->GetComponent<MeshRenderer>()->castShadows = false;
    o->SetActive(false);
    return o;
}

// A lamp head facing `facing` at `top` (the head's upper end); three lights, or two (red
// over green) for pedestrians.
TLGraphicsControlMY* Head(CityGeometry& g, const Lenses& lenses, const Vector3& top,
                          const Vector3& facing, bool pedestrian, Transform* parent) {
    const int count = pedestrian ? 2 : 3;
    const float pitch = 0.34f;
    // Three lights give 3 * 0.34 + 0.1 = 1.12, two give 0.78; the extra 0.1 is split into 0.05
    // above and below the lights.
    const float height = pitch * count + 0.1f;
    const float yaw = Yaw(facing);
    g.Box(CitySurface::Plain, CitySurface::Plain, top - Vector3(0, height, 0),
          {0.42f, height, 0.3f}, yaw, kHousing);
    GameObject* o = GameObject::Create(pedestrian ? "PeopleLamp" : "SignalLamp", parent);
    o->transform()->SetPosition(top);
    auto* lamp = o->AddComponent<TLGraphicsControlMY>();
    for (int i = 0; i < count; ++i) {
        // For three lights the centres lie 0.22, 0.56 and 0.90 below the top. The housing is 0.3
        // deep, so its front is 0.15 out and the 0.16 puts the lens centre just in front of it.
        const Vector3 at = top - Vector3(0, 0.05f + pitch * (i + 0.5f), 0) + facing * 0.16f;
        g.Box(CitySurface::Plain, CitySurface::Plain, at - Vector3(0, 0.13f, 0) - facing * 0.02f,
              {0.27f, 0.26f, 0.02f}, yaw, kDimLens);
        // Red is always on top and green at the bottom. With two lights no index is left for
        // yellow, so a pedestrian lamp gets no yellow lens here.
        const bool isRed = i == 0;
        const bool isGreen = i == count - 1;
        if (isRed) {
            lamp->red = Lens(lenses, lenses.red, at, o->transform());
        } else if (isGreen) {
            lamp->green = Lens(lenses, lenses.green, at, o->transform());
        } else {
            lamp->yellow = Lens(lenses, lenses.yellow, at, o->transform());
        }
    }
    // Comes after the loop because the lenses must be assigned before one can be switched on. It
    // matches the signal lines, which also start red.
    lamp->EnableRed();
    return lamp;
}

// A flat arrow along +Z for the debug view's markers of spawn points and gates.
std::shared_ptr<Mesh> MarkerArrow() {
    // Seven points make a shaft of two triangles from z -1.5 to 0.5 and a wider head up to 1.8,
    // all 0.1 above the object's origin.
    auto arrow = Mesh::Create();
    arrow->positions = {{-0.3f, 0.1f, -1.5f}, {0.3f, 0.1f, -1.5f}, {0.3f, 0.1f, 0.5f},
                        {-0.3f, 0.1f, 0.5f},  {-0.9f, 0.1f, 0.5f}, {0.9f, 0.1f, 0.5f},
                        {0.0f, 0.1f, 1.8f}};
    arrow->indices = {0, 1, 2, 0, 2, 3, 4, 5, 6};
    return arrow;
}

}  // namespace

// The tag also serves as the object's name and selects the layer: "SignalEnemy" lines are for
// traffic, any other tag is put on the player trigger layer. The line starts red, and a caller
// that wants it open must clear IsRed afterwards.
TrafficSignal* BuildSignalLine(const CitySignalLine& l, const char* tag, Transform* parent) {
    GameObject* o = GameObject::Create(tag, parent);
    o->SetTag(tag);
    // Compares the text; comparing the two char pointers would depend on where the literals are
    // stored.
    if (std::string_view(tag) == "SignalEnemy") {
        o->SetLayer(kSignalLayer);
        KeepSignalLayerApart();
    } else {
        o->SetLayer(kPlayerTriggerLayer);
    }
    o->transform()->SetPositionAndRotation(l.position, l.rotation);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetTrigger(true);
    box->SetSize(l.size);
    auto* signal = o->AddComponent<TrafficSignal>();
    signal->IsRed = true;
    return signal;
}

// The result has one entry per element of city.traffic.lines, in the same order. Entries stay null
// for lines at junctions without a semaphore, so callers must check before use.
std::vector<SemaphorePeopleMY*> BuildCitySignals(const CityLayout& city, CityGeometry& g,
                                                 Transform* parent) {
    const Lenses lenses;
    Transform* root = GameObject::Create("Signals", parent)->transform();
    // Holds pointers into city.traffic.lines, which must not change while they are in use; the
    // position in that vector is later worked out from them.
    std::map<int, std::vector<const CitySignalLine*>> byJunction;
    for (const CitySignalLine& l : city.traffic.lines) {
        byJunction[l.junction].push_back(&l);
    }
    std::multimap<int, const CitySignalLine*> openByJunction;
    for (const CitySignalLine& l : city.traffic.openLines) {
        openByJunction.emplace(l.junction, &l);
    }
    std::vector<SemaphorePeopleMY*> crossings(city.traffic.lines.size(), nullptr);
    for (const auto& [ji, lines] : byJunction) {
        const CityJunction& j = city.plan.junctions[ji];
        GameObject* junction = GameObject::Create("Junction " + j.name, root);
        Transform* jt = junction->transform();
        // These lists run parallel to the junction's lines: entry i of each belongs to line i.
        // People and zebras are filled for all lines of a junction or for none, since the
        // semaphore flag belongs to the junction.
        std::vector<TrafficSignal*> player, traffic;
        std::vector<TLGraphicsControlMY*> lamps, people;
        std::vector<SemaphorePeopleMY*> zebras;
        std::vector<bool> alongZ;
        for (const CitySignalLine* l : lines) {
            // The player's trigger uses the bus position and size, while traffic stops at the
            // line's own. Both keep the same rotation.
            CitySignalLine forBus = *l;
            forBus.position = l->busPosition;
            forBus.size = l->busSize;
            player.push_back(BuildSignalLine(forBus, "Signal", jt));
            traffic.push_back(BuildSignalLine(*l, "SignalEnemy", jt));
            // The line's up axis points out along its road, toward the traffic it stops.
            const Vector3 out = l->rotation * Vec3::up;
            const Vector3 foot = l->lampPosition + Vector3(0, kKerbHeight, 0);
            g.Column(CitySurface::Plain, foot, 0.08f, 3.6f, 6, kPoleGrey);
            // The collision box is placed by its middle, so it is raised by half of the post's 3.6
            // height, whereas the drawn column starts at the foot.
            g.solid.Box(foot + Vector3(0, 1.8f, 0), {0.2f, 3.6f, 0.2f}, 0.0f);
            lamps.push_back(Head(g, lenses, foot + Vector3(0, 3.55f, 0), out, false, jt));
            // Sorts roads by axis: an outward direction of {0, 0, -1} counts as along Z, {1, 0, 0}
            // does not. The sign is dropped so that opposite approaches land in the same group.
            alongZ.push_back(std::abs(out.z) > 0.5f);
            if (j.semaphore) {
                // The outward direction turned a quarter about the vertical: {0, 0, 1} becomes {1,
                // 0, 0}. The pedestrian head faces this way, and its top at 2.4 stays just under
                // the vehicle head, which ends at 3.55 - 1.12 = 2.43.
                const Vector3 across{out.z, 0.0f, -out.x};
                people.push_back(
                    Head(g, lenses, foot + Vector3(0, 2.4f, 0) + across * 0.1f, across, true, jt));
                zebras.push_back(
                    GameObject::Create("Crossing", jt)->AddComponent<SemaphorePeopleMY>());
                // The pointer difference gives the line's index in the full list, not its index
                // within this junction. It is valid only because l points into that same vector.
                crossings[static_cast<std::size_t>(l - city.traffic.lines.data())] = zebras.back();
            }
        }
        const auto [openFrom, openTo] = openByJunction.equal_range(ji);
        for (auto it = openFrom; it != openTo; ++it) {
            // Open lines are built for traffic only and are given to neither controller. A
            // junction without any has an empty range, and the loop does nothing.
            BuildSignalLine(*it->second, "SignalEnemy", jt)->IsRed = false;
        }
        // Without a semaphore the manager gets the lines and lamps, and the rest of the loop,
        // which needs pedestrian heads and zebras, is skipped.
        if (!j.semaphore) {
            auto* manager = junction->AddComponent<TrafficSignalManager>();
            manager->Signals = player;
            manager->SignalsForTraffic = traffic;
            manager->TrafficSignalLights = lamps;
            continue;
        }
        auto* semaphore = junction->AddComponent<SemaphoreSimulatorMY>();
        semaphore->Configure(14.0f, 3.0f, 2.0f, 8.0f, false);
        auto* cycle = junction->AddComponent<SemaphoreCycle>();
        cycle->semaphore = semaphore;
        cycle->peopleLights = people;
        // Approaches along Z go to the FWD lists and the others to the LR lists, with lamp,
        // pedestrian head and zebra added together so that they stay matched. The cycle also gets
        // each lamp with the traffic and player lines it belongs to.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            (alongZ[i] ? semaphore->FWDlights : semaphore->LRlights).push_back(lamps[i]);
            (alongZ[i] ? semaphore->FWDpeopleLight : semaphore->LRpeopleLight).push_back(people[i]);
            (alongZ[i] ? semaphore->FWDpeopleZebra : semaphore->LRpeopleZebra).push_back(zebras[i]);
            cycle->approaches.push_back({lamps[i], {traffic[i]}, {player[i]}});
        }
    }
    return crossings;
}

CityTrafficObjects BuildCityTrafficObjects(const CityLayout& city, Transform* parent) {
    const CityTrafficNetwork& net = city.traffic;
    Transform* root = GameObject::Create("TrafficNetwork", parent)->transform();
    std::vector<Transform*> nodes;
    nodes.reserve(net.nodes.size());
    for (const CityTrafficNode& n : net.nodes) {
        GameObject* o = GameObject::Create("Node", root);
        o->transform()->SetPosition(n.position);
        o->AddComponent<Traffic_Node>();
        nodes.push_back(o->transform());
    }
    // Links are made in a second pass because a node may lead to one with a higher index, which
    // would not exist yet during the first.
    for (std::size_t i = 0; i < net.nodes.size(); ++i) {
        auto* node = nodes[i]->gameObject()->GetComponent<Traffic_Node>();
        for (int next : net.nodes[i].next) {
            node->NextNodes.push_back(nodes[next]);
        }
    }
    auto* gizmos = root->gameObject()->AddComponent<TrafficNetworkGizmos>();
    for (Transform* node : nodes) {
        gizmos->Nodes.push_back(node->gameObject()->GetComponent<Traffic_Node>());
    }
    const std::shared_ptr<Mesh> arrow = MarkerArrow();
    std::vector<Transform*> spawns;
    // Spawns follow the nodes, since each refers to its first node by index, and the gates follow
    // the spawns for the same reason.
    for (const CitySpawn& s : net.spawns) {
        GameObject* o = GameObject::Create("TrafficSpawn", root);
        o->transform()->SetPositionAndRotation(s.position + Vector3(0, 0.3f, 0), s.rotation);
        o->AddComponent<Traffic_SpawnPoint>()->FirstNode = nodes[s.firstNode];
        o->AddComponent<Path_Direction>()->_mesh = arrow;
        spawns.push_back(o->transform());
    }
    // A gate is a trigger that carries two lists of spawn points, one for each direction, taken
    // from the spawns by index.
    for (const CityGate& gate : net.gates) {
        GameObject* o = GameObject::Create(gate.name, root);
        o->SetTag("SpawnPoint");
        o->SetLayer(kPlayerTriggerLayer);
        o->transform()->SetPositionAndRotation(gate.position, gate.rotation);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetTrigger(true);
        box->SetSize(gate.size);
        o->AddComponent<Path_Direction>()->_mesh = arrow;
        auto* list = o->AddComponent<SpawnLinkedList>();
        for (int p : gate.forwardPoints) {
            list->ForwardPoints.push_back(spawns[p]);
        }
        for (int p : gate.backwardPoints) {
            list->BackwardPoints.push_back(spawns[p]);
        }
    }
    // Taking the first laneNodes entries works only while the network lists its lane nodes before
    // the junction nodes and the count does not exceed the number of nodes.
    auto* rescue = GameObject::Create("RoadRescue", parent)->AddComponent<RoadRescue>();
    // Lane nodes only: a vehicle is never put down inside a junction.
    rescue->Nodes.assign(nodes.begin(), nodes.begin() + net.laneNodes);
    // Gives two entries in ApartWays, the ring first and the track second. The loops of each are
    // joined into one flat list, so the borders between loops are not kept.
    for (const auto* loops : {&net.ringLoops, &net.trackLoops}) {
        std::vector<Transform*>& way = rescue->ApartWays.emplace_back();
        for (const std::vector<int>& loop : *loops) {
            for (int n : loop) {
                way.push_back(nodes[n]);
            }
        }
    }
    // A little past the wall, so a vehicle pressed against it is not taken for one beyond it.
    rescue->MapMin = city.plan.boundary.min - Vector2(5.0f);
    rescue->MapMax = city.plan.boundary.max + Vector2(5.0f);
    GameObject* poolObject = GameObject::Create("TrafficPool", parent);
    auto* pool = poolObject->AddComponent<TrafficPool>();
    auto* gridlock = poolObject->AddComponent<TrafficGridlock>();
    // The field takes a bit mask and not a layer number, hence the shift.
    gridlock->LineLayers = 1 << kSignalLayer;
    for (const CityJunction& j : city.plan.junctions) {
        gridlock->Junctions.push_back({{j.position.x, j.position.z}, j.half});
    }
    pool->TrafficCarTemplates = TrafficCarPrefabs();
    pool->TrafficCarParent = GameObject::Create("TrafficCars", parent)->transform();
    pool->TrafficInPool = kCityTrafficCars;
    pool->MaximumDistanceAtStart = 250;
    // The pool fills consecutive points from a random one; taking the roads in strides spreads
    // any run of them over the whole city.
    const int n = static_cast<int>(spawns.size());
    // A stride that shares no factor with n visits every spawn exactly once before repeating. With
    // 12 spawns and a first stride of 2, the values 2, 3 and 4 are passed over and 5 is taken,
    // giving 0, 5, 10, 3, 8, 1 and so on. With fewer spawns than cars the division gives 0, so the
    // stride is raised to 1.
    int stride = std::max(1, n / kCityTrafficCars);
    while (n > 1 && std::gcd(stride, n) != 1) {
        ++stride;
    }
    for (int k = 0; k < n; ++k) {
        pool->TrafficSpawns.push_back(spawns[(k * stride) % n]);
    }
    // The nodes are moved out last, after the links, spawns and rescue have taken what they need
    // from the list.
    return {pool, std::move(nodes)};
}

}  // namespace kerbside
