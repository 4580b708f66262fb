/*
 * Builds a small fixed town from generated meshes and returns what is needed to drive in it, light
 * it and switch it to night. Still geometry goes under one town object and loose cones under
 * another, because the town is merged once its pieces are in place. Materials double as labels:
 * roads, pavement and grass are later recognised by material pointer, first to attach weather
 * looks, then to sort surfaces for the light bake. The order is therefore build, merge, attach
 * looks, collect the bake input. One random sequence runs through the blocks, so the layout
 * repeats.
 */
#include "content/StarterStreets.h"

#include <algorithm>
#include <string>

#include "content/GameTextures.h"
#include "content/RoadPieces.h"
#include "content/StreetProps.h"
#include "environment/MeshReplacer.h"
#include "environment/UpdateLightmaps.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Geometry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/StaticBatching.h"

namespace kerbside {
namespace {

constexpr float kRoadWidth = 10.0f;
constexpr float kBlock = 120.0f;  // road spacing
// Half the length of a road. The outer roads lie at 120, so the roads run 60 m, half a block, past
// the last crossing.
constexpr float kTownHalf = 180.0f;
constexpr float kKerb = 0.15f;

std::shared_ptr<Material> Lit(const Vector4& colour, std::shared_ptr<Texture> texture = nullptr,
                              float smoothness = 0.15f) {
    auto m = Material::Create(ShaderKind::Lit, colour);
    m->mainTexture = std::move(texture);
    m->smoothness = smoothness;
    return m;
}

// Mesh and collider take the same size, so what is seen is what is hit. No Rigidbody is added,
// which leaves the box as an immovable obstacle.
GameObject* SolidBox(const std::string& name, Transform* parent, const Vector3& size,
                     const Vector3& centre, std::shared_ptr<Material> material,
                     const char* tag = "Untagged") {
    GameObject* o = CreateMeshObject(name, Geometry::Box(size), std::move(material), parent);
    o->transform()->SetLocalPosition(centre);
    o->SetTag(tag);
    o->AddComponent<BoxCollider>()->SetSize(size);
    return o;
}

// Small deterministic noise, so the town looks the same every run.
struct Dice {
    unsigned state;
    float Next() {
        // A linear congruential step; unsigned overflow wraps by definition and is part of the
        // sequence.
        state = state * 1664525u + 1013904223u;
        // Drops the low eight bits, which repeat with short periods in such a generator, and
        // scales the next sixteen to 0 to 1, both ends included.
        return static_cast<float>((state >> 8) & 0xffff) / 65535.0f;
    }
};

// The road materials: the marked strips and the plain crossings.
std::vector<std::shared_ptr<Material>> BuildRoads(Transform* parent) {
    RoadPieces::RoadStripOptions options;
    options.width = kRoadWidth;
    auto asphalt = Lit(Vector4(1.0f));
    // Three passes, at -120, 0 and 120. These values are exact in float, so the <= test does reach
    // the last road.
    for (float c = -kBlock; c <= kBlock; c += kBlock) {
        GameObject* ns = CreateMeshObject(
            "RoadNS",
            RoadPieces::RoadStrip({{c, 0.01f, -kTownHalf}, {c, 0.01f, kTownHalf}}, options),
            asphalt, parent);
        ns->SetTag("Grounds");
        // The east-west strips lie 2 mm above the north-south ones, so the two do not share a
        // plane and flicker where they cross.
        GameObject* ew = CreateMeshObject(
            "RoadEW",
            RoadPieces::RoadStrip({{-kTownHalf, 0.012f, c}, {kTownHalf, 0.012f, c}}, options),
            asphalt, parent);
        ew->SetTag("Grounds");
    }
    // Plain asphalt over the crossings, so the markings do not cross each other.
    auto plain = Lit({0.28f, 0.29f, 0.31f, 1.0f});
    for (float x = -kBlock; x <= kBlock; x += kBlock) {
        for (float z = -kBlock; z <= kBlock; z += kBlock) {
            GameObject* j = CreateMeshObject("Junction", Geometry::Plane(kRoadWidth, kRoadWidth),
                                             plain, parent);
            j->transform()->SetLocalPosition({x, 0.02f, z});
        }
    }
    // Handed back so that later steps can recognise road renderers by these very pointers.
    return {asphalt, plain};
}

// A copy of `day` under another colour, texture and gloss.
std::shared_ptr<Material> Variant(const Material& day, const Vector4& colour,
                                  std::shared_ptr<Texture> texture, float smoothness) {
    auto m = Lit(colour, std::move(texture), smoothness);
    // Callers scale the whole colour, alpha included: a factor of 0.6 would turn an alpha of 1
    // into 0.6. Taking the day's alpha back keeps the surface as opaque as before.
    m->color.a = day.color.a;
    m->mainTextureScale = day.mainTextureScale;
    m->mainTextureOffset = day.mainTextureOffset;
    return m;
}

// In levels the ground follows the weather: wet, darker and glossy at night in the rain;
// under snow (slush on the roads, whose markings still show through) in snow.
void WeatherTheGround(GameObject* town, const std::vector<std::shared_ptr<Material>>& roads,
                      const std::vector<std::shared_ptr<Material>>& open) {
    struct Looks {
        std::shared_ptr<Material> day, night, snow;
    };
    std::vector<Looks> looks;
    auto snowfield = Textures::Noise(128, {0.9f, 0.92f, 0.96f, 1.0f}, 0.05f, 17);
    for (const auto& day : roads) {
        looks.push_back({day, Variant(*day, day->color * 0.6f, day->mainTexture, 0.85f),
                         Variant(*day, day->color * Vector4(1.7f, 1.75f, 1.85f, 1.0f),
                                 day->mainTexture, 0.3f)});
    }
    for (const auto& day : open) {
        looks.push_back({day, Variant(*day, day->color * 0.65f, day->mainTexture, 0.6f),
                         Variant(*day, Vector4(1.0f), snowfield, 0.08f)});
    }
    // Renderers that are switched off are passed over, so a replacer goes only on what draws. The
    // day materials are distinct objects, so a renderer matches at most one entry although the
    // inner loop does not break.
    for (MeshRenderer* r : town->GetComponentsInChildren<MeshRenderer>()) {
        for (const Looks& l : looks) {
            if (r->enabled() && r->sharedMaterial() == l.day) {
                auto* replacer = r->gameObject()->AddComponent<MeshReplacer>();
                replacer->DayMaterial = l.day;
                replacer->NightMaterial = l.night;
                replacer->SnowMaterial = l.snow;
            }
        }
    }
}

// Fills one square between roads: with roads 120 apart and 10 wide, the pavement slab is 110 m
// across and meets the road edges. The number and order of draws from `dice` matter, since adding
// or removing one shifts the values of the buildings after it.
void BuildBlock(Transform* parent, float cx, float cz, Dice& dice,
                const std::shared_ptr<Material>& pavement, StreetPropLook& props) {
    const float size = kBlock - kRoadWidth;
    SolidBox("Pavement", parent, {size, kKerb, size}, {cx, kKerb * 0.5f, cz}, pavement, "Grounds");
    // Buildings along the four edges, set back from the kerb.
    const float inset = 6.0f;
    // Distance from the block's centre to the building fronts: 110 / 2 - 6 = 49.
    const float edge = size * 0.5f - inset;
    for (int side = 0; side < 4; ++side) {
        // Gives -41, -23, -5, 13 and 31, five buildings a side. Widths stay at or below 15, so
        // neighbours along one side keep a gap of at least 3 m.
        for (float t = -edge + 8.0f; t < edge - 8.0f; t += 18.0f) {
            const float width = 10.0f + dice.Next() * 5.0f;
            const float depth = 10.0f + dice.Next() * 6.0f;
            const float height = 8.0f + dice.Next() * 26.0f;
            // Truncation drops partial windows: a 12 m front gives 4 columns. The smallest
            // building still gets 4 columns and 2 rows, so neither count reaches zero.
            const int columns = static_cast<int>(width / 2.5f);
            const int rows = static_cast<int>(height / 3.2f);
            // Braces evaluate the three draws from left to right; a parenthesised call would leave
            // their order open and could change the colours.
            const Vector4 wall{0.55f + dice.Next() * 0.35f, 0.5f + dice.Next() * 0.3f,
                               0.45f + dice.Next() * 0.3f, 1.0f};
            // Each building gets its own material, since the tiling below depends on its size. The
            // current dice state seeds the windows without taking a draw.
            auto facade = Lit(Vector4(1.0f),
                              GameTextures::Windows(columns, rows, wall, {0.2f, 0.28f, 0.35f, 1.0f},
                                                    0.25f, dice.state),
                              0.2f);
            // Box uvs run in metres: the facade texture spans the building's front once.
            facade->mainTextureScale = {1.0f / width, 1.0f / height};
            props.litWindows.push_back(facade);
            Vector3 centre;
            Vector3 dims;
            // Puts the outer face at `edge` whatever the depth: for a depth of 12 the centre is at
            // 49 - 6 = 43 and the front at 49.
            const float off = edge - depth * 0.5f;
            switch (side) {
                case 0:
                    centre = {cx + t, 0.0f, cz + off};
                    dims = {width, height, depth};
                    break;
                case 1:
                    centre = {cx + t, 0.0f, cz - off};
                    dims = {width, height, depth};
                    break;
                // On the two x sides the width runs along z and the depth along x, so the
                // full-width front still faces its road.
                case 2:
                    centre = {cx + off, 0.0f, cz + t};
                    dims = {depth, height, width};
                    break;
                default:
                    centre = {cx - off, 0.0f, cz + t};
                    dims = {depth, height, width};
                    break;
            }
            centre.y = kKerb + height * 0.5f;
            SolidBox("Building", parent, dims, centre, facade);
        }
    }
    // Street trees and lamp posts along the kerb, the lamps' arms over the road.
    for (float t = -size * 0.5f + 6.0f; t < size * 0.5f - 4.0f; t += 14.0f) {
        for (float s : {-1.0f, 1.0f}) {
            BuildStreetTree(parent, {cx + t, kKerb, cz + s * (size * 0.5f - 1.5f)}, props);
            BuildLampPost(parent, {cx + s * (size * 0.5f - 1.2f), kKerb, cz + t + 7.0f},
                          {s, 0.0f, 0.0f}, props);
        }
    }
}

// Fills a block with an open slab. The slab gets no collider here, so driving on it relies on the
// wide ground box, while the ramp pieces bring their own. `props` must lie outside the merged
// town, because the cones put there move.
void BuildPlaza(Transform* parent, Transform* props, float cx, float cz) {
    const float size = kBlock - kRoadWidth;
    auto concrete = Lit(Vector4(1.0f), Textures::Noise(128, {0.5f, 0.5f, 0.52f, 1.0f}, 0.08f, 7));
    GameObject* slab =
        CreateMeshObject("Plaza", Geometry::Plane(size, size, 1, Vector2(20.0f)), concrete, parent);
    slab->transform()->SetLocalPosition({cx, 0.015f, cz});
    slab->SetTag("Grounds");

    // A ramp to drive over: up, a short top, down.
    auto rampPaint = Lit(Vector4(1.0f), Textures::Checker(64, 8, {0.9f, 0.75f, 0.1f, 1.0f},
                                                          {0.15f, 0.15f, 0.15f, 1.0f}));
    const float rise = 1.2f;
    const float run = 10.0f;
    // atan2(1.2, 10) is about 6.8 degrees, and the sloping length is about 10.07, slightly more
    // than the level run.
    const float angle = std::atan2(rise, run) * Mathf::Rad2Deg;
    const float slope = std::sqrt(rise * rise + run * run);
    // Each slope is centred 10 / 2 + 3 = 8 m from the middle, the 3 being half of the 6 m top, so
    // it meets that top's end. The sign of `dir` also mirrors the tilt.
    for (float dir : {-1.0f, 1.0f}) {
        GameObject* ramp = SolidBox("Ramp", parent, {7.0f, 0.3f, slope},
                                    {cx, rise * 0.5f - 0.1f, cz + dir * (run * 0.5f + 3.0f)},
                                    rampPaint, "Grounds");
        ramp->transform()->SetLocalEulerAngles({dir * angle, 0.0f, 0.0f});
    }
    SolidBox("RampTop", parent, {7.0f, rise, 6.0f}, {cx, rise * 0.5f, cz}, rampPaint, "Grounds");

    // Slalom cones that a bus can knock over.
    auto cone = Lit({1.0f, 0.42f, 0.05f, 1.0f});
    auto stripe = Lit({0.95f, 0.95f, 0.95f, 1.0f});
    for (int i = 0; i < 8; ++i) {
        GameObject* c = GameObject::Create("Cone", props);
        c->transform()->SetLocalPosition(
            {cx - 30.0f + (i % 2) * 3.0f, 0.0f, cz - 40.0f + i * 10.0f});
        auto* body = c->AddComponent<Rigidbody>();
        body->SetMass(4.0f);
        auto* box = c->AddComponent<BoxCollider>();
        box->SetSize({0.45f, 0.75f, 0.45f});
        // Lifts the box by half its height, so its underside is at the object's origin. The
        // visible parts are children and follow the body when it is hit.
        box->SetCenter({0.0f, 0.375f, 0.0f});
        CreateMeshObject("ConeBody", Geometry::Cone(0.22f, 0.75f, 12), cone, c->transform());
        GameObject* band =
            CreateMeshObject("Band", Geometry::Cylinder(0.15f, 0.1f, 12), stripe, c->transform());
        band->transform()->SetLocalPosition({0.0f, 0.42f, 0.0f});
        GameObject* base =
            CreateMeshObject("Base", Geometry::Box({0.5f, 0.04f, 0.5f}), cone, c->transform());
        base->transform()->SetLocalPosition({0.0f, 0.02f, 0.0f});
    }
}

// The merged town seen from above for the light bake: roads, pavements and grass by their
// day materials, everything else standing on them; the lamps where their glass hangs. The
// merged meshes take the lightmaps' placement, which is the same everywhere.
LightBakeInput TownLight(GameObject* town, const std::vector<std::shared_ptr<Material>>& roads,
                         const Material* pavement, const Material* grass) {
    LightBakeInput input;
    // A margin of 20 m makes the baked square 400 m wide. The bounds must be set before
    // ScaleOffset() is called, since the placement depends on them.
    input.min = Vector2(-kTownHalf - 20.0f);
    input.max = Vector2(kTownHalf + 20.0f);
    const Vector4 placement = input.ScaleOffset();
    for (MeshRenderer* r : town->GetComponentsInChildren<MeshRenderer>()) {
        // Taken before the checks below, so a lamp counts even when its renderer is switched off.
        if (r->gameObject()->name() == "Lamp") {
            input.lamps.push_back(r->transform()->position());
        }
        const Mesh* mesh = r->mesh();
        if (!r->enabled() || !mesh || !r->material()) {
            continue;
        }
        const Material* m = r->material();
        // Pointers are compared, so this works only while renderers still carry their day
        // materials; a swapped one would fall through to Roof.
        const bool road = std::any_of(roads.begin(), roads.end(),
                                      [&](const auto& day) { return day.get() == m; });
        const BakeSurface kind = road            ? BakeSurface::Road
                                 : m == pavement ? BakeSurface::Pavement
                                 : m == grass    ? BakeSurface::Grass
                                                 : BakeSurface::Roof;
        const Matrix4x4 toWorld = r->transform()->localToWorldMatrix();
        std::vector<Vector3> world;
        world.reserve(mesh->positions.size());
        for (const Vector3& p : mesh->positions) {
            // With w = 1 the translation applies too. Vertex order is kept, so the mesh's indices
            // also fit the world-space copy.
            world.emplace_back(toWorld * Vector4(p, 1.0f));
        }
        input.AddSurface(kind, world, mesh->indices);
        auto* holder = r->gameObject()->AddComponent<UpdateLightmaps>();
        holder->Index = 0;
        holder->ScaleOffset = placement;
        holder->TilingOffset = placement;
    }
    for (float c = -kBlock; c <= kBlock; c += kBlock) {
        // Lane centres halve the 5 m on either side of a road's centre line. Three roads each way
        // with two lanes give 12 in total.
        for (float side : {-2.5f, 2.5f}) {
            input.lanes.push_back({{c + side, -kTownHalf}, {c + side, kTownHalf}});
            input.lanes.push_back({{-kTownHalf, c + side}, {kTownHalf, c + side}});
        }
    }
    return input;
}

}  // namespace

StarterStreets BuildStarterStreets(Transform* parent) {
    GameObject* town = GameObject::Create("StarterStreets", parent);
    Transform* t = town->transform();

    // Wide flat ground: grass around the town, far enough for long handling runs.
    auto grass = Lit(Vector4(1.0f), Textures::Noise(128, {0.33f, 0.5f, 0.25f, 1.0f}, 0.12f, 3));
    GameObject* ground =
        CreateMeshObject("Ground", Geometry::Plane(3000.0f, 3000.0f, 1, Vector2(600.0f)), grass, t);
    ground->SetTag("Grounds");
    // One box carries the flat ground: 1 m thick and centred at -0.5, its top is exactly at 0.
    auto* floor = ground->AddComponent<BoxCollider>();
    floor->SetSize({3000.0f, 1.0f, 3000.0f});
    floor->SetCenter({0.0f, -0.5f, 0.0f});

    // What moves stays out of the town, whose still meshes are merged into a few draws.
    Transform* props = GameObject::Create("StarterProps", parent)->transform();
    const auto roads = BuildRoads(t);
    auto pavement = Lit(Vector4(1.0f), Textures::Noise(128, {0.62f, 0.62f, 0.6f, 1.0f}, 0.06f, 11));
    // Passed on by reference, so the building blocks continue one sequence and differ from each
    // other.
    Dice dice{12345u};
    StreetPropLook streetProps = StreetPropLook::Make();
    for (float x : {-kBlock * 0.5f, kBlock * 0.5f}) {
        for (float z : {-kBlock * 0.5f, kBlock * 0.5f}) {
            if (x > 0.0f && z < 0.0f) {
                BuildPlaza(t, props, x, z);
            } else {
                BuildBlock(t, x, z, dice, pavement, streetProps);
            }
        }
    }

    // Needs the still pieces in place first, and must precede the two walks over the renderers,
    // which put components on those that draw after the merge.
    CombineStaticMeshes(town);
    WeatherTheGround(town, roads, {pavement, grass});

    StarterStreets s;
    // The sky says whether it is night; whatever changes the sky later switches the lights.
    streetProps.SetNight(RenderSettings::skybox && RenderSettings::skybox->night);
    s.look = std::move(streetProps);
    s.light = TownLight(town, roads, pavement.get(), grass.get());
    // In the lane at x = 2.5 of the middle road, 30 m in from its end at z = -180.
    s.spawnPosition = {2.5f, 0.05f, -150.0f};
    s.spawnRotation = Quat::identity;
    // Outside the town's half-width of 180 and inside the ground's of 1500; heading +Z leaves 1500
    // + 700 = 2200 m of floor.
    s.testTrackStart = {400.0f, 0.05f, -700.0f};
    return s;
}

}  // namespace kerbside
