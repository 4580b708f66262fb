/*
 * Fills the pavements with street furniture built from boxes, columns and balls merged into a
 * CityGeometry. AlongPavements walks the plan's blocks and hands a callback one Spot at a time
 * with a running number; the callback picks the item by that number, the weather and the block's
 * style. CityDressingGeometry adds a second group at the cycle track's rest points, and Show turns
 * each finished mesh into a scene object. Nothing here writes to the `ground` or `solid`
 * collision.
 */
#include "content/city/CityDressing.h"

#include <cmath>

#include "content/city/CityScene.h"
#include "content/city/CitySurfaces.h"
#include "environment/UpdateLightmaps.h"
#include "platform/object/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace kerbside {
namespace {

const Vector4 kWood{0.52f, 0.36f, 0.22f, 1.0f};
const Vector4 kIron{0.16f, 0.18f, 0.2f, 1.0f};
const Vector4 kConcrete{0.66f, 0.65f, 0.62f, 1.0f};
const Vector4 kSoil{0.3f, 0.22f, 0.16f, 1.0f};
const Vector4 kBinGreen{0.16f, 0.32f, 0.22f, 1.0f};
const Vector4 kSnow{0.93f, 0.95f, 0.98f, 1.0f};
const Vector4 kFlowers[3] = {
    {0.86f, 0.2f, 0.25f, 1.0f}, {0.95f, 0.8f, 0.2f, 1.0f}, {0.6f, 0.3f, 0.75f, 1.0f}};
const Vector4 kCanvas[2] = {{0.8f, 0.25f, 0.2f, 1.0f}, {0.95f, 0.92f, 0.85f, 1.0f}};

// One spot on a pavement: where, and the way along the kerb.
struct Spot {
    Vector3 at;
    float yaw;  // the item's +Z faces the road
};

void Bench(CityGeometry& g, const Spot& s, bool snowy) {
    const Quaternion q = Quat::AngleAxis(s.yaw, Vec3::up);
    g.Box(CitySurface::Plain, CitySurface::Plain, s.at + Vector3(0, 0.42f, 0), {1.7f, 0.07f, 0.45f},
          s.yaw, kWood);
    g.Box(CitySurface::Plain, CitySurface::Plain, s.at + q * Vector3(0, 0.55f, -0.24f),
          {1.7f, 0.4f, 0.06f}, s.yaw, kWood);
    for (float side : {-0.7f, 0.7f}) {
        g.Box(CitySurface::Plain, CitySurface::Plain, s.at + q * Vector3(side, 0, 0),
              {0.07f, 0.42f, 0.45f}, s.yaw, kIron);
    }
    if (snowy) {
        g.Box(CitySurface::Plain, CitySurface::Plain, s.at + Vector3(0, 0.49f, 0),
              {1.66f, 0.07f, 0.42f}, s.yaw, kSnow);
    }
}

void Planter(CityGeometry& g, const Spot& s, int flowers) {
    g.Box(CitySurface::Plain, CitySurface::Plain, s.at, {1.2f, 0.5f, 1.2f}, s.yaw, kConcrete);
    g.Box(CitySurface::Plain, CitySurface::Plain, s.at + Vector3(0, 0.5f, 0), {1.0f, 0.04f, 1.0f},
          s.yaw, kSoil);
    const Quaternion q = Quat::AngleAxis(s.yaw, Vec3::up);
    for (int i = 0; i < 4; ++i) {
        const Vector3 off{(i % 2) * 0.5f - 0.25f, 0.68f, (i / 2) * 0.5f - 0.25f};
        g.Ball(CitySurface::Plain, s.at + q * off, Vector3(0.24f, 0.2f, 0.24f),
               kFlowers[(flowers + i) % 3]);
    }
}

void Bin(CityGeometry& g, const Spot& s) {
    g.Column(CitySurface::Plain, s.at, 0.24f, 0.85f, 8, kBinGreen);
    g.Column(CitySurface::Plain, s.at + Vector3(0, 0.85f, 0), 0.27f, 0.06f, 8, kIron);
}

void Parasol(CityGeometry& g, const Spot& s, int colour) {
    g.Column(CitySurface::Plain, s.at, 0.04f, 2.3f, 6, kIron);
    g.Ball(CitySurface::Plain, s.at + Vector3(0, 2.3f, 0), Vector3(1.3f, 0.35f, 1.3f),
           kCanvas[colour % 2]);
    g.Column(CitySurface::Plain, s.at, 0.45f, 0.74f, 10, kIron);
}

void Snowman(CityGeometry& g, const Spot& s) {
    const Quaternion q = Quat::AngleAxis(s.yaw, Vec3::up);
    // The balls overlap so that no gap shows between them: the lowest spans -0.05 to 0.95, the
    // middle one 0.74 to 1.46 and the head 1.35 to 1.85.
    g.Ball(CitySurface::Plain, s.at + Vector3(0, 0.45f, 0), Vector3(0.5f), kSnow);
    g.Ball(CitySurface::Plain, s.at + Vector3(0, 1.1f, 0), Vector3(0.36f), kSnow);
    g.Ball(CitySurface::Plain, s.at + Vector3(0, 1.6f, 0), Vector3(0.25f), kSnow);
    g.Box(CitySurface::Plain, CitySurface::Plain, s.at + q * Vector3(0, 1.56f, 0.27f),
          {0.05f, 0.05f, 0.2f}, s.yaw, {0.95f, 0.5f, 0.1f, 1.0f});
    g.Column(CitySurface::Plain, s.at + Vector3(0, 1.8f, 0), 0.16f, 0.26f, 8, kIron);
}

// Heaps left by the plough along the kerb, one every few metres.
void Bank(CityGeometry& g, const Spot& s, float length) {
    // Ball takes no yaw, so the long radius has to be put on the right world axis. Yaws 0 and 180
    // give a sine near 0 and a heap along X; 90 and 270 give 1 or -1 and a heap along Z.
    const bool alongX = std::abs(std::sin(s.yaw * Mathf::Deg2Rad)) < 0.5f;
    const Vector3 radii =
        alongX ? Vector3(length * 0.5f, 0.45f, 0.5f) : Vector3(0.5f, 0.45f, length * 0.5f);
    g.Ball(CitySurface::Plain, s.at, radii, kSnow);
}

// Spots along each side of each block, `inset` in from the kerb, every `every` metres and
// clear of the junction corners.
template <class Place>
void AlongPavements(const CityPlan& plan, float inset, float every, Place place) {
    // Runs on across sides and blocks, so the cycle of items does not restart at each corner;
    // skipped car parks do not advance it.
    int n = 0;
    for (const CityBlock& b : plan.blocks) {
        if (b.carPark) {
            continue;
        }
        const CityRect& r = b.rect;
        const struct {
            Vector3 a, b;
            float yaw;  // faces the road
        } sides[4] = {
            {{r.min.x, 0, r.min.y + inset}, {r.max.x, 0, r.min.y + inset}, 180.0f},
            {{r.min.x, 0, r.max.y - inset}, {r.max.x, 0, r.max.y - inset}, 0.0f},
            {{r.min.x + inset, 0, r.min.y}, {r.min.x + inset, 0, r.max.y}, 270.0f},
            {{r.max.x - inset, 0, r.min.y}, {r.max.x - inset, 0, r.max.y}, 90.0f},
        };
        for (const auto& side : sides) {
            // Leaves 14 m free at each end. A 100 m side has 72 m to fill, so with `every` at 19
            // the spots stand 14, 33, 52 and 71 m along; a side of 28 m or less gets none.
            const float length = Vec3::Distance(side.a, side.b) - 28.0f;
            const Vector3 along = Vec3::Normalized(side.b - side.a);
            for (float t = 0.0f; t < length; t += every) {
                const Vector3 at = side.a + along * (14.0f + t) + Vector3(0, kKerbHeight, 0);
                place(Spot{at, side.yaw}, b, n++);
            }
        }
    }
}

std::shared_ptr<Material> DressingMaterial() {
    auto m = Material::Create(ShaderKind::Lit, Vector4(1.0f));
    m->name = "CityDressing";
    m->smoothness = 0.15f;
    return m;
}

void Show(const CityGeometry& g, const Vector4& placement, Transform* parent) {
    auto material = DressingMaterial();
    // All items use CitySurface::Plain, so the key's surface can be ignored and one material
    // serves the whole set; the colours are in the vertices. The bounds are worked out here
    // because the shape methods append vertices without updating them.
    for (const auto& [key, mesh] : g.meshes()) {
        mesh->RecalculateBounds();
        GameObject* o = CreateMeshObject("Dressing", mesh, material, parent);
        auto* holder = o->AddComponent<UpdateLightmaps>();
        holder->Index = 0;
        holder->ScaleOffset = placement;
        holder->TilingOffset = placement;
    }
}

}  // namespace

CityGeometry CityDressingGeometry(const CityPlan& plan, bool snowy) {
    CityGeometry g(plan.description.cellSize);
    // Past the trees (2.2 m in) and short of the shop fronts (4 m in).
    AlongPavements(plan, 3.35f, 19.0f, [&](const Spot& s, const CityBlock& b, int n) {
        // With snow the fourth spot of each cycle stays empty, and a snowman replaces the parasol
        // or planter whatever the block's style.
        switch (n % 4) {
            case 0:
                Bench(g, s, snowy);
                break;
            case 1:
                if (snowy) {
                    Snowman(g, s);
                } else if (b.style == "shops") {
                    Parasol(g, s, n);
                } else {
                    Planter(g, s, n);
                }
                break;
            case 2:
                Bin(g, s);
                break;
            default:
                if (!snowy) {
                    Planter(g, s, n + 1);
                }
                break;
        }
    });
    // Two benches facing the cycle track at each of its rest points, and a bin.
    const CityRing track = CycleTrack(plan);
    const std::vector<Vector3> rests = TrackRestPoints(track);
    for (std::size_t k = 0; k < rests.size(); ++k) {
        // The k-th rest point is paired with the k-th straight, so the two lists must keep the
        // same order and there must be a straight for each rest point.
        const CitySegment& straight = track.straights[k];
        const Vector3 toTrack = straight.right();
        const float yaw = std::atan2(toTrack.x, toTrack.z) * Mathf::Rad2Deg;
        const Vector3 back = rests[k] - toTrack * 0.6f;
        // Each bench is 1.7 m wide, so centres 2.4 m apart leave 0.7 m between them, and the bin
        // at 2.8 stands clear of the second one, which ends at 2.05.
        for (float along : {-1.2f, 1.2f}) {
            Bench(g, Spot{back + straight.direction * along, yaw}, snowy);
        }
        Bin(g, Spot{back + straight.direction * 2.8f, yaw});
    }
    if (snowy) {
        // A second walk, close to the kerb: heaps 4.5 m long every 7 m leave gaps of 2.5 m.
        AlongPavements(plan, 0.55f, 7.0f,
                       [&](const Spot& s, const CityBlock&, int) { Bank(g, s, 4.5f); });
    }
    return g;
}

void BuildCityDressing(const CityLayout& city, Transform* clear, Transform* snowy) {
    const Vector4 placement = city.light.ScaleOffset();
    Show(CityDressingGeometry(city.plan, false), placement, clear);
    Show(CityDressingGeometry(city.plan, true), placement, snowy);
}

}  // namespace kerbside
