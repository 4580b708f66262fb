/*
 * Turns a city description into scene objects in two stages: first a layout that creates no
 * objects, then everything built from that layout. One CityGeometry is shared along the way and
 * gathers render meshes, collision meshes and lamps before any renderer or collider exists. The
 * light input is read from it first, then the signals add their posts and heads, and only then are
 * its meshes joined per map cell and its collision meshes handed to colliders. Anything added to
 * the geometry after that would not show up in the scene.
 */
#include "content/city/CityScene.h"
#include "content/TriggerLayers.h"

#include <map>
#include <tuple>
#include <vector>

#include "content/GameTextures.h"
#include "content/city/CityProps.h"
#include "content/city/CitySignals.h"
#include "content/city/CityStreetLife.h"
#include "content/city/CitySurfaces.h"
#include "environment/UpdateLightmaps.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticBatching.h"
#include "platform/render/Texture.h"
#include "traffic/Vehicle_Traffic_OverTake.h"

namespace kerbside {
namespace {

// Makes a new material at each call, so BuildCity calls it once per surface and shares the result
// between cells.
std::shared_ptr<Material> SurfaceMaterial(CitySurface s) {
    // Colours come from the vertices; the textures only add grain and windows.
    auto m = Material::Create(ShaderKind::Lit, Vector4(1.0f));
    // The default for all surfaces; asphalt and the facades replace it below.
    m->smoothness = 0.1f;
    switch (s) {
        case CitySurface::Asphalt:
            m->name = "CityAsphalt";
            m->mainTexture = Textures::Noise(128, Vector4(1.0f), 0.10f, 21);
            m->mainTextureScale = Vector2(0.5f);
            m->smoothness = 0.25f;
            break;
        case CitySurface::Pavement:
            m->name = "CityPavement";
            m->mainTexture = Textures::Checker(64, 4, Vector4(1.0f), {0.9f, 0.9f, 0.9f, 1.0f});
            break;
        case CitySurface::Grass:
            m->name = "CityGrass";
            m->mainTexture = Textures::Noise(128, Vector4(1.0f), 0.22f, 5);
            break;
        case CitySurface::Glow:
            m->name = "CityGlow";
            m->emissionColor = {0.55f, 0.5f, 0.4f, 1.0f};
            break;
        case CitySurface::FacadeDowntown:
        case CitySurface::FacadeShops:
        case CitySurface::FacadeResidential:
        case CitySurface::FacadeIndustrial: {
            // k indexes both tables, so the four facade values must stay consecutive and start
            // with FacadeDowntown. Downtown gives 0 and so takes 4 columns, 0.35 and the brighter
            // glass; a fifth facade would need longer tables.
            const int k = static_cast<int>(s) - static_cast<int>(CitySurface::FacadeDowntown);
            static constexpr int kColumns[4] = {4, 3, 3, 2};
            static constexpr float kLit[4] = {0.35f, 0.3f, 0.25f, 0.1f};
            const Vector4 glass =
                k == 0 ? Vector4(0.35f, 0.45f, 0.55f, 1.0f) : Vector4(0.22f, 0.27f, 0.32f, 1.0f);
            m->name = "CityFacade" + std::to_string(k);
            m->mainTexture = GameTextures::Windows(kColumns[k], 4, Vector4(1.0f), glass, kLit[k],
                                                   101u + static_cast<unsigned>(k));
            // BuildCity tests this flag to decide which materials go into look.litWindows.
            m->emissionFromTextureAlpha = true;
            m->emissionColor = {1.0f, 0.85f, 0.55f, 1.0f};
            m->smoothness = k == 0 ? 0.4f : 0.15f;
            break;
        }
        default:
            m->name = "CityPlain";
            break;
    }
    return m;
}

// Returns the object so that the caller can still set its layer, as BuildCity does for the solid
// mesh.
GameObject* CollisionObject(const char* name, const CityCollision& mesh, Transform* parent,
                            const char* tag) {
    GameObject* o = GameObject::Create(name, parent);
    o->SetTag(tag);
    o->AddComponent<MeshCollider>()->SetMesh(mesh.vertices, mesh.triangles);
    return o;
}

// The surfaces whose tops the lightmaps light; facades are walls only.
bool Lightmapped(CitySurface s) {
    // Plain and Glow count as lit here although BuildCity does not treat them as flat, which is
    // why its cell key holds the two answers separately.
    return s == CitySurface::Asphalt || s == CitySurface::Pavement || s == CitySurface::Grass ||
           s == CitySurface::Plain || s == CitySurface::Glow;
}

}  // namespace

// Reads the geometry as it stands at the call. BuildCity calls it before the signals are added, so
// their posts and heads take no part in the light input.
LightBakeInput CityLightInput(const CityPlan& plan, const CityGeometry& geometry) {
    LightBakeInput input;
    // The area reaches 4 units past the boundary on each side: a boundary from -100 to 100 gives
    // -104 to 104.
    input.min = plan.boundary.min - Vector2(4.0f);
    input.max = plan.boundary.max + Vector2(4.0f);
    for (const auto& [key, mesh] : geometry.meshes()) {
        const auto s = static_cast<CitySurface>(key.surface);
        // Surfaces other than the three ground kinds map to Open, which serves here as the mark
        // for leaving a mesh out.
        const BakeSurface kind = s == CitySurface::Asphalt    ? BakeSurface::Road
                                 : s == CitySurface::Pavement ? BakeSurface::Pavement
                                 : s == CitySurface::Grass    ? BakeSurface::Grass
                                                              : BakeSurface::Open;
        if (kind != BakeSurface::Open) {
            input.AddSurface(kind, mesh->positions, mesh->indices);
        }
    }
    input.AddSolid(geometry.solid.vertices, geometry.solid.triangles);
    input.lamps = geometry.lamps;
    for (const CitySegment& s : plan.segments) {
        // On through the junction squares at both ends.
        const Vector3 reach = s.direction * 10.0f;
        for (int lane = 0; lane < s.lanesPerDirection(); ++lane) {
            for (bool forward : {true, false}) {
                // The signs suppose that the last argument runs from 0 to 1 in the lane's own
                // direction of travel. On a road along +X from 0 to 100, a forward lane then
                // becomes -10 to 110 and an opposite lane 110 to -10.
                const Vector3 a = s.LanePoint(forward, lane, 0.0f) - (forward ? reach : -reach);
                const Vector3 b = s.LanePoint(forward, lane, 1.0f) + (forward ? reach : -reach);
                input.lanes.push_back({{a.x, a.z}, {b.x, b.z}});
            }
        }
    }
    return input;
}

// The pool, look and light keep their defaults here; BuildCity fills them once objects exist.
CityLayout LayOutCity(const CityDescription& description) {
    CityLayout city;
    city.plan = PlanCity(description);
    city.places = BuildCityPlaces(city.plan);
    city.traffic = BuildCityTraffic(city.plan);
    // A start called "north" is looked up as "start:north". If no such place exists, the spawn
    // stays at the origin with no rotation.
    if (const CityPlace* start = city.places.Find("start:" + description.start.name)) {
        city.spawnPosition = start->position + Vector3(0.0f, 0.05f, 0.0f);
        city.spawnRotation = start->rotation;
    }
    return city;
}

// The layout must already hold its places, since they bring geometry of their own. Signals are not
// included; BuildCity adds them to the result.
CityGeometry BuildCityGeometry(const CityLayout& city) {
    CityGeometry geometry = BuildCitySurfaces(city.plan);
    geometry.Append(BuildCityProps(city.plan));
    geometry.Append(city.places.geometry);
    return geometry;
}

CityLayout BuildCity(const CityDescription& description, Transform* parent) {
    CityLayout city = LayOutCity(description);
    CityGeometry geometry = BuildCityGeometry(city);
    city.light = CityLightInput(city.plan, geometry);
    // One placement serves all lit renderers, because the light input spans the whole city and not
    // a single cell.
    const Vector4 placement = city.light.ScaleOffset();

    GameObject* root = GameObject::Create("City", parent);
    Transform* t = root->transform();
    // Must run before the cell loop and the collision objects below, because it writes posts and
    // lamp heads into the geometry. The street life needs both the crossings and the traffic
    // nodes, so it comes after them.
    const std::vector<SemaphorePeopleMY*> crossings = BuildCitySignals(city, geometry, t);
    const CityTrafficObjects traffic = BuildCityTrafficObjects(city, t);
    city.pool = traffic.pool;
    BuildCityStreetLife(city, traffic.nodes, crossings, t);
    // Indexed by surface and filled on first use, so litWindows receives each facade material only
    // once.
    std::shared_ptr<Material> materials[static_cast<int>(CitySurface::Count)];
    // Per map cell, one renderer for each way its surfaces are drawn: the flat ground (it casts
    // no shadow worth its draw), what stands on it, and whether the lightmap lights it; each is
    // a sub-mesh per material, culled once and casting in one draw.
    std::map<std::tuple<int, int, bool, bool>, std::vector<MeshPart>> cells;
    for (const auto& [key, mesh] : geometry.meshes()) {
        auto& material = materials[key.surface];
        if (!material) {
            material = SurfaceMaterial(static_cast<CitySurface>(key.surface));
            if (material->emissionFromTextureAlpha) {
                city.look.litWindows.push_back(material);
            }
        }
        const auto s = static_cast<CitySurface>(key.surface);
        const bool flat =
            s == CitySurface::Asphalt || s == CitySurface::Grass || s == CitySurface::Pavement;
        // Three kinds of renderer can arise per cell: flat and lit for the ground, standing and
        // lit for Plain and Glow, standing and unlit for the facades and any other surface.
        cells[{key.cellX, key.cellZ, flat, Lightmapped(s)}].push_back(
            {mesh.get(), 0, material, Matrix4x4(1.0f)});
    }
    for (const auto& [cell, parts] : cells) {
        const auto& [x, z, flat, lit] = cell;
        GameObject* o = GameObject::Create(flat ? "CityFlat" : "CityStanding", t);
        std::vector<std::shared_ptr<Material>> used;
        // The parts hold raw pointers to meshes owned by the geometry, which must live until they
        // are joined. The join fills the material list, so it can be moved into the renderer only
        // afterwards.
        o->AddComponent<MeshFilter>()->mesh = JoinMeshParts(parts, used);
        auto* renderer = o->AddComponent<MeshRenderer>();
        renderer->materials = std::move(used);
        renderer->castShadows = !flat;
        if (lit) {
            auto* holder = o->AddComponent<UpdateLightmaps>();
            holder->Index = 0;
            holder->ScaleOffset = placement;
            holder->TilingOffset = placement;
        }
    }
    CollisionObject("CityGround", geometry.ground, t, "Grounds");
    // Only the solid mesh goes on this layer; the ground keeps the layer it was created with.
    CollisionObject("CitySolid", geometry.solid, t, "Untagged")
        ->SetLayer(Vehicle_Traffic_OverTake::BackOffLayer);

    for (const CityPlace& mouth : city.places.tunnelMouths) {
        GameObject* gate = GameObject::Create(mouth.name, t);
        gate->SetTag("TunnelIn");
        gate->SetLayer(kPlayerTriggerLayer);
        gate->transform()->SetPositionAndRotation(mouth.position, mouth.rotation);
        auto* box = gate->AddComponent<BoxCollider>();
        // As a trigger the box reports what enters it without blocking the way into the tunnel.
        box->SetTrigger(true);
        box->SetSize(mouth.size);
    }
    Transform* markers = GameObject::Create("CityPlaces", t)->transform();
    // The markers carry a name, position and rotation but no components.
    for (const CityPlace& place : city.places.places) {
        GameObject* marker = GameObject::Create(place.name, markers);
        marker->transform()->SetPositionAndRotation(place.position, place.rotation);
    }
    return city;
}

}  // namespace kerbside
