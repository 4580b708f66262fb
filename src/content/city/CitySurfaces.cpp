#include "content/city/CitySurfaces.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kerbside {
namespace {

const Vector4 kAsphalt{0.30f, 0.31f, 0.33f, 1.0f};
const Vector4 kWhite{0.93f, 0.93f, 0.90f, 1.0f};
const Vector4 kYellow{0.95f, 0.78f, 0.15f, 1.0f};
const Vector4 kPavement{0.68f, 0.67f, 0.64f, 1.0f};
const Vector4 kKerbStone{0.82f, 0.82f, 0.80f, 1.0f};
const Vector4 kLawn{0.36f, 0.52f, 0.28f, 1.0f};
const Vector4 kGrass{0.40f, 0.55f, 0.30f, 1.0f};
const Vector4 kTrackRed{0.56f, 0.27f, 0.22f, 1.0f};

enum Label { kRoad, kLine, kYellowLine, kHole, kSlab, kKerb, kLot, kTrack };

Vector4 ColourOf(int label) {
    switch (label) {
        case kTrack:
            return kTrackRed;
        case kLine:
            return kWhite;
        case kYellowLine:
            return kYellow;
        case kKerb:
            return kKerbStone;
        case kLot:
            return kLawn;
        case kSlab:
            return kPavement;
        default:
            return kAsphalt;
    }
}

// A rectangle `across` × `along` around a point of a road running along X or Z.
CityRect Around(const Vector3& centre, const Vector3& direction, float across, float along) {
    const bool alongX = std::abs(direction.x) > 0.5f;
    const Vector2 half = alongX ? Vector2(along, across) * 0.5f : Vector2(across, along) * 0.5f;
    const Vector2 c{centre.x, centre.z};
    return {c - half, c + half};
}

CityRect Bounds(const Vector3& a, const Vector3& b, const Vector3& direction, float across) {
    const Vector3 mid = (a + b) * 0.5f;
    return Around(mid, direction, across, Vec3::Distance(a, b));
}

void Lay(CityGeometry& g, const CityRect& area, const std::vector<CityPaint>& paints, float y,
         int base = kRoad) {
    for (const CityPaint& p : PartitionRect(area, paints, base)) {
        g.Flat(CitySurface::Asphalt, p.rect, y, ColourOf(p.label));
    }
}

// Calls `dash(t)` with the middle of each dash along a line of `length`, centred on it.
template <class Dash>
void Dashes(float length, float dash, float gap, Dash each) {
    const int count = static_cast<int>((length - gap) / (dash + gap));
    const float lead = (length - count * (dash + gap) + gap) * 0.5f;
    for (int i = 0; i < count; ++i) {
        each(lead + i * (dash + gap) + dash * 0.5f);
    }
}

// Where a road meets a signalled junction at `edge`, its traffic coming in against `out`: the
// road's own lines cleared back to the stop line, the crossing's stripes across the whole
// road, and the stop line across the incoming half.
void Approach(std::vector<CityPaint>& paints, const Vector3& edge, const Vector3& out, float w) {
    const Vector3 inRight{-out.z, 0.0f, out.x};
    paints.push_back({Around(edge + out * (kStopLineOut * 0.5f), out, w, kStopLineOut), kRoad});
    const Vector3 mid = edge + out * (kCrossingGap + kCrossingDepth * 0.5f);
    for (float u = -w * 0.5f + 0.5f; u + 0.5f <= w * 0.5f; u += 1.0f) {
        paints.push_back({Around(mid + inRight * (u + 0.25f), out, 0.5f, kCrossingDepth), kLine});
    }
    paints.push_back(
        {Around(edge + out * (kStopLineOut - kStopLineWidth * 0.5f) + inRight * (w * 0.25f), out,
                w * 0.5f, kStopLineWidth),
         kLine});
}

// A road's surface and lines; `lead` and `tail` clear its dashes back from a signalled
// junction at its start or end, where an approach's crossing and stop line lie instead.
void Road(CityGeometry& g, const CitySegment& s, float lead, float tail) {
    const float w = s.width();
    const Vector3 r = s.right();
    const float length = s.length();
    std::vector<CityPaint> paints;
    auto line = [&](float offset, float width, int label) {
        paints.push_back(
            {Bounds(s.start + r * offset, s.end + r * offset, s.direction, width), label});
    };
    line(-w * 0.5f + 0.35f, 0.15f, kLine);
    line(w * 0.5f - 0.35f, 0.15f, kLine);
    const Vector3 dashesFrom = s.start + s.direction * lead;
    const float dashed = length - lead - tail;
    if (s.lanes == 2) {
        constexpr float kDash = 3.0f;
        Dashes(dashed, kDash, 5.0f, [&](float t) {
            paints.push_back(
                {Around(dashesFrom + s.direction * t, s.direction, 0.15f, kDash), kLine});
        });
    } else {
        line(-0.2f, 0.12f, kYellowLine);
        line(0.2f, 0.12f, kYellowLine);
        constexpr float kDash = 2.0f;
        Dashes(dashed, kDash, 4.0f, [&](float t) {
            for (float side : {-1.0f, 1.0f}) {
                paints.push_back({Around(dashesFrom + s.direction * t + r * (side * s.laneWidth),
                                         s.direction, 0.12f, kDash),
                                  kLine});
            }
        });
    }
    if (lead > 0.0f) {
        Approach(paints, s.start, s.direction, w);
    }
    if (tail > 0.0f) {
        Approach(paints, s.end, -s.direction, w);
    }
    const CityRect area = Bounds(s.start, s.end, s.direction, w);
    Lay(g, area, paints, 0.0f);
}

// How a two-lane loop is painted: its surface, an edge line along each side and a centre line,
// dashed along the straights.
struct LoopLook {
    int surface;     // label
    float edgeLine;  // from the edge to the middle of its line
    float lineWidth;
    float dash, gap;  // of the centre line
    bool dashedBends;
};
// The ring road looks like the streets' two-lane roads.
const LoopLook kRingLook{kRoad, 0.35f, 0.15f, 3.0f, 5.0f, true};
// The cycle track: red, with finer lines, short dashes and a solid line round the bends.
const LoopLook kTrackLook{kTrack, 0.25f, 0.1f, 1.0f, 1.5f, false};

// A straight of a loop, with its edge lines and centre dashes.
void LoopStraight(CityGeometry& g, const CitySegment& s, const LoopLook& look) {
    const float w = s.width();
    const Vector3 r = s.right();
    std::vector<CityPaint> paints;
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 offset = r * (side * (w * 0.5f - look.edgeLine));
        paints.push_back(
            {Bounds(s.start + offset, s.end + offset, s.direction, look.lineWidth), kLine});
    }
    Dashes(s.length(), look.dash, look.gap, [&](float t) {
        paints.push_back(
            {Around(s.start + s.direction * t, s.direction, look.lineWidth, look.dash), kLine});
    });
    Lay(g, Bounds(s.start, s.end, s.direction, w), paints, 0.0f, look.surface);
}

// A loop bending a quarter turn round `centre`, from the end of one straight to the start of
// the next, with its edge lines and centre line carried round.
void Bend(CityGeometry& g, const Vector3& centre, const Vector3& from, const Vector3& to,
          float width, const LoopLook& look) {
    constexpr int kSteps = 16;
    const float a0 = std::atan2(from.z - centre.z, from.x - centre.x);
    float sweep = std::atan2(to.z - centre.z, to.x - centre.x) - a0;
    sweep = std::remainder(sweep, 2.0f * Mathf::PI);
    const float r = Vec3::Distance(from, centre);
    const float h = width * 0.5f;
    const float e = look.edgeLine, l = look.lineWidth * 0.5f;
    // Across the road from its inner edge: surface, edge line, surface, centre line, surface,
    // edge line, surface; the lines where the straights have theirs.
    const float bands[] = {r - h, r - h + e - l, r - h + e + l, r - l,
                           r + l, r + h - e - l, r + h - e + l, r + h};
    const int labels[] = {look.surface, kLine, look.surface, kLine,
                          look.surface, kLine, look.surface};
    auto at = [&](float radius, float angle) {
        return centre + Vector3(std::cos(angle), 0.0f, std::sin(angle)) * radius;
    };
    for (int i = 0; i < kSteps; ++i) {
        const float t0 = a0 + sweep * static_cast<float>(i) / kSteps;
        const float t1 = a0 + sweep * static_cast<float>(i + 1) / kSteps;
        for (int b = 0; b < 7; ++b) {
            // A dashed centre line: every other pair of steps.
            const bool gap = b == 3 && look.dashedBends && (i / 2) % 2 == 1;
            const int label = gap ? look.surface : labels[b];
            const std::array<Vector3, 4> p{at(bands[b], t0), at(bands[b + 1], t0),
                                           at(bands[b + 1], t1), at(bands[b], t1)};
            std::array<Vector2, 4> uv;
            for (int k = 0; k < 4; ++k) {
                uv[k] = Vector2(p[k].x, p[k].z) / 4.0f;
            }
            g.Quad(CitySurface::Asphalt, p, Vec3::up, uv, ColourOf(label));
        }
    }
}

// A loop's straights and the bends between them.
void Loop(CityGeometry& g, const CityRing& ring, const LoopLook& look) {
    const std::size_t n = ring.straights.size();
    for (std::size_t k = 0; k < n; ++k) {
        const CitySegment& before = ring.straights[(k + n - 1) % n];
        const CitySegment& after = ring.straights[k];
        LoopStraight(g, after, look);
        Bend(g, after.start - before.direction * ring.bend, before.end, after.start, after.width(),
             look);
    }
}

// Where riders pause beside the track: a paved patch on its verge, reaching to its edge.
void RestPatches(CityGeometry& g, const CityRing& track) {
    const std::vector<Vector3> points = TrackRestPoints(track);
    for (std::size_t k = 0; k < points.size(); ++k) {
        const CitySegment& s = track.straights[k];
        const Vector3 edge = points[k] + s.right() * 2.0f;
        const Vector3 back = points[k] - s.right() * 1.5f;
        g.Flat(CitySurface::Pavement, Bounds(edge, back, s.right(), 7.0f), 0.0f, kPavement);
    }
}

CityRect JunctionSquare(const CityPlan& plan, const CityJunction& j) {
    const Vector2 c{j.position.x, j.position.z};
    CityRect square{c - Vector2(j.half), c + Vector2(j.half)};
    square.min = glm::max(square.min, plan.roads.min);
    square.max = glm::min(square.max, plan.roads.max);
    return square;
}

void Junction(CityGeometry& g, const CityPlan& plan, const CityJunction& j) {
    Lay(g, JunctionSquare(plan, j), {}, 0.0f);
}

// A raised slab: its cells on top, and kerb faces wherever a cell edge has no slab beyond it.
void Slab(CityGeometry& g, const std::vector<CityPaint>& cells) {
    auto covered = [&](const Vector2& p) {
        return std::any_of(cells.begin(), cells.end(), [&](const CityPaint& c) {
            return c.label != kHole && c.rect.Contains(p);
        });
    };
    constexpr float h = kKerbHeight;
    for (const CityPaint& c : cells) {
        if (c.label == kHole) {
            continue;
        }
        const CitySurface surface = c.label == kLot ? CitySurface::Grass : CitySurface::Pavement;
        g.Flat(surface, c.rect, h, ColourOf(c.label));
        const CityRect& r = c.rect;
        g.ground.Quad({r.min.x, h, r.min.y}, {r.max.x, h, r.min.y}, {r.max.x, h, r.max.y},
                      {r.min.x, h, r.max.y});
        struct Edge {
            Vector2 a, b, out;
        };
        const Edge edges[4] = {{{r.min.x, r.min.y}, {r.max.x, r.min.y}, {0, -1}},
                               {{r.max.x, r.min.y}, {r.max.x, r.max.y}, {1, 0}},
                               {{r.max.x, r.max.y}, {r.min.x, r.max.y}, {0, 1}},
                               {{r.min.x, r.max.y}, {r.min.x, r.min.y}, {-1, 0}}};
        for (const Edge& e : edges) {
            const Vector2 probe = (e.a + e.b) * 0.5f + e.out * 0.01f;
            if (covered(probe)) {
                continue;
            }
            const Vector3 a{e.a.x, 0.0f, e.a.y};
            const Vector3 b{e.b.x, 0.0f, e.b.y};
            const Vector3 up{0.0f, h, 0.0f};
            const float len = glm::length(e.b - e.a);
            g.Quad(CitySurface::Pavement, {a, b, b + up, a + up}, Vector3(e.out.x, 0.0f, e.out.y),
                   {Vector2(0, 0), Vector2(len / 4.0f, 0), Vector2(len / 4.0f, 0.04f),
                    Vector2(0, 0.04f)},
                   kKerbStone);
            g.ground.Quad(a, b, b + up, a + up);
        }
    }
}

// Strips of kerb stone along each side of `r`.
void KerbStones(std::vector<CityPaint>& paints, const CityRect& r) {
    constexpr float k = 0.3f;
    paints.push_back({{r.min, {r.max.x, r.min.y + k}}, kKerb});
    paints.push_back({{{r.min.x, r.max.y - k}, r.max}, kKerb});
    paints.push_back({{r.min, {r.min.x + k, r.max.y}}, kKerb});
    paints.push_back({{{r.max.x - k, r.min.y}, r.max}, kKerb});
}

void Block(CityGeometry& g, const CityPlan& plan, const CityBlock& b) {
    std::vector<CityPaint> paints;
    if (b.carPark) {
        const CityCarPark& park = plan.description.carParks[b.carParkIndex];
        constexpr float k = 0.15f;
        for (const CityBay& bay : CarParkBays(b, park)) {
            const CityRect& r = bay.rect;
            paints.push_back({{r.min, {r.min.x + k, r.max.y}}, kLine});
            paints.push_back({{{r.max.x - k, r.min.y}, r.max}, kLine});
            const float endZ = bay.facingNorth ? r.max.y - k : r.min.y;
            paints.push_back({{{r.min.x, endZ}, {r.max.x, endZ + k}}, kYellowLine});
        }
        // A kerb bay: its ends, and its side toward the lane.
        for (const CityBay& bay : CarParkKerbBays(b, park)) {
            const CityRect& r = bay.rect;
            paints.push_back({{r.min, {r.min.x + k, r.max.y}}, kLine});
            paints.push_back({{{r.max.x - k, r.min.y}, r.max}, kLine});
            paints.push_back({{{r.min.x, r.max.y - k}, r.max}, kLine});
        }
        for (const CityRect& c : b.corners) {
            paints.push_back({c, kHole});
        }
        for (const CityPaint& p : PartitionRect(b.rect, paints, kRoad)) {
            if (p.label != kHole) {
                g.Flat(CitySurface::Asphalt, p.rect, 0.0f, ColourOf(p.label));
            }
        }
        return;
    }
    KerbStones(paints, b.rect);
    const CityRect lot{b.rect.min + Vector2(kPavementWidth), b.rect.max - Vector2(kPavementWidth)};
    paints.push_back({lot, kLot});
    for (const CityRect& c : b.corners) {
        if (c.max.x > c.min.x && c.max.y > c.min.y) {
            KerbStones(paints, {c.min - Vector2(0.3f), c.max + Vector2(0.3f)});
        }
    }
    for (const CityRect& c : b.corners) {
        paints.push_back({c, kHole});
    }
    Slab(g, PartitionRect(b.rect, paints, kSlab, false));
}

}  // namespace

CityGeometry BuildCitySurfaces(const CityPlan& plan) {
    CityGeometry g(plan.description.cellSize);
    for (const CitySegment& s : plan.segments) {
        // Dashes stop short of the stop lines, so none is cut in half by a crossing.
        Road(g, s, plan.junctions[s.from].signalled ? kStopLineOut : 0.0f,
             plan.junctions[s.to].signalled ? kStopLineOut : 0.0f);
    }
    Loop(g, RingRoad(plan), kRingLook);
    const CityRing track = CycleTrack(plan);
    Loop(g, track, kTrackLook);
    RestPatches(g, track);
    for (const CityJunction& j : plan.junctions) {
        Junction(g, plan, j);
    }
    for (const CityBlock& b : plan.blocks) {
        Block(g, plan, b);
    }
    for (const CityRect& fill : plan.gapFills) {
        std::vector<CityPaint> paints;
        KerbStones(paints, fill);
        Slab(g, PartitionRect(fill, paints, kSlab, false));
    }
    // A pavement round the outside of the ring road, then grass out to the wall and beyond.
    const CityRect& r = plan.roads;
    const float p = kPavementWidth;
    const CityRect rings[4] = {{{r.min.x - p, r.min.y - p}, {r.max.x + p, r.min.y}},
                               {{r.min.x - p, r.max.y}, {r.max.x + p, r.max.y + p}},
                               {{r.min.x - p, r.min.y}, {r.min.x, r.max.y}},
                               {{r.max.x, r.min.y}, {r.max.x + p, r.max.y}}};
    for (const CityRect& ring : rings) {
        std::vector<CityPaint> paints;
        KerbStones(paints, ring);
        Slab(g, PartitionRect(ring, paints, kSlab, false));
    }
    const CityRect& wall = plan.boundary;
    const CityRect outside{wall.min - Vector2(900.0f), wall.max + Vector2(900.0f)};
    const float cell = plan.description.cellSize;
    for (float x = outside.min.x; x < outside.max.x; x += cell) {
        for (float z = outside.min.y; z < outside.max.y; z += cell) {
            const CityRect piece{{x, z}, glm::min(Vector2(x + cell, z + cell), outside.max)};
            g.Backdrop(CitySurface::Grass, piece, -0.08f, kGrass, 6.0f);
        }
    }
    // Roads, junctions and the car park lie at ground level: one plane carries them all.
    g.ground.Quad({outside.min.x, 0.0f, outside.min.y}, {outside.max.x, 0.0f, outside.min.y},
                  {outside.max.x, 0.0f, outside.max.y}, {outside.min.x, 0.0f, outside.max.y});
    return g;
}

}  // namespace kerbside
