/*
 * Builds the scenery of a planned city: buildings, lamps and trees on its blocks, then the wall,
 * the ring road's barrier, the hills outside and the trees by the cycle track. BuildCityProps
 * hands the edges of each block to Frontage and Kerbside, which place single objects along a line.
 * Everything lands in one CityGeometry, as drawn shapes and, for what should be solid, as boxes in
 * its solid member. One Dice, seeded from the description, is passed along by reference, so
 * adding, dropping or moving a draw changes the random choices that follow it.
 */
#include "content/city/CityProps.h"

#include <algorithm>
#include <cmath>

#include "content/city/CitySurfaces.h"
#include "platform/object/FlatMath.h"

namespace kerbside {
namespace {

// Small deterministic noise, so the city is the same on every run.
struct Dice {
    unsigned state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // Drops the lowest 8 bits, which repeat after short periods in a generator of this kind,
        // and keeps the next 16. Dividing by 65535 lets the result reach exactly 1.
        return static_cast<float>((state >> 8) & 0xffff) / 65535.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
    // n must be at least 1. A draw of exactly 1 with n = 3 would give 3, past the last index, so
    // it is clamped to 2.
    int Pick(int n) { return std::min(n - 1, static_cast<int>(Next() * n)); }
};

struct StyleLook {
    // Ranges, with the lowest value in x and the highest in y.
    Vector2 width, depth, height;
    std::vector<Vector4> walls;
    float gap;  // between neighbours
};

StyleLook LookOf(const std::string& style) {
    if (style == "downtown") {
        return {{14, 24},
                {14, 20},
                {20, 52},
                {{0.70f, 0.74f, 0.80f, 1},
                 {0.55f, 0.60f, 0.68f, 1},
                 {0.80f, 0.78f, 0.72f, 1},
                 {0.45f, 0.52f, 0.60f, 1}},
                2.0f};
    }
    if (style == "shops") {
        return {{8, 14},
                {10, 14},
                {8, 15},
                {{0.86f, 0.70f, 0.52f, 1},
                 {0.75f, 0.45f, 0.38f, 1},
                 {0.92f, 0.86f, 0.70f, 1},
                 {0.60f, 0.68f, 0.58f, 1}},
                0.0f};
    }
    if (style == "industrial") {
        return {{18, 30},
                {16, 24},
                {7, 12},
                {{0.55f, 0.60f, 0.64f, 1}, {0.66f, 0.55f, 0.42f, 1}, {0.40f, 0.50f, 0.62f, 1}},
                5.0f};
    }
    // Residential blocks and unknown style names both end here. An unknown one gets these sizes
    // and colours but no gable, since Building compares the name itself.
    return {{9, 12},
            {8, 11},
            {6, 10},
            {{0.95f, 0.90f, 0.80f, 1},
             {0.82f, 0.88f, 0.92f, 1},
             {0.92f, 0.80f, 0.72f, 1},
             {0.85f, 0.90f, 0.78f, 1}},
            3.0f};
}

const Vector4 kRoofGrey{0.38f, 0.38f, 0.40f, 1.0f};
const Vector4 kTile{0.62f, 0.30f, 0.22f, 1.0f};
const Vector4 kPole{0.28f, 0.30f, 0.32f, 1.0f};
const Vector4 kBark{0.36f, 0.26f, 0.17f, 1.0f};
const Vector4 kLeaves[3] = {
    {0.24f, 0.46f, 0.20f, 1}, {0.30f, 0.52f, 0.22f, 1}, {0.20f, 0.40f, 0.24f, 1}};
const Vector4 kLampLight{1.0f, 0.92f, 0.70f, 1.0f};

// A gabled roof on a building of `size` (turned `yaw`) whose walls end at `top`.
void Gable(CityGeometry& g, const Vector3& top, const Vector3& size, float yaw, float rise) {
    const Quaternion q = Quat::AngleAxis(yaw, Vec3::up);
    // Half extents plus an overhang of 0.3, turned with the building. The ridge runs along the
    // width, parallel to the street, and the slopes fall to front and back.
    const Vector3 hx = q * Vector3(size.x * 0.5f + 0.3f, 0, 0);
    const Vector3 hz = q * Vector3(0, 0, size.z * 0.5f + 0.3f);
    const Vector3 ridge = top + Vector3(0, rise, 0);
    for (float s : {-1.0f, 1.0f}) {
        const Vector3 eaveA = top - hx + hz * s;
        const Vector3 eaveB = top + hx + hz * s;
        // Perpendicular to the slope: the roof climbs `rise` over a run of half the depth, so the
        // normal takes the run upward and the rise outward. A depth of 10 and a rise of 3.5 give 5
        // up and 3.5 out before scaling.
        const Vector3 n = Vec3::Normalized(Vector3(0, 1, 0) * (size.z * 0.5f) +
                                           hz * (s * rise / glm::length(hz)));
        g.Quad(CitySurface::Plain, {eaveA, eaveB, ridge + hx, ridge - hx}, n,
               {Vector2(0), Vector2(1, 0), Vector2(1), Vector2(0, 1)}, kTile);
        // The last two points coincide, so the quad closes as the triangle below the ridge's end.
        g.Quad(CitySurface::Plain,
               {top + hx * s + hz, top + hx * s - hz, ridge + hx * s, ridge + hx * s}, hx * s,
               {Vector2(0), Vector2(1, 0), Vector2(1), Vector2(0, 1)}, kTile * 0.9f);
    }
}

void Building(CityGeometry& g, Dice& dice, const std::string& style, const Vector3& frontMid,
              const Vector3& inward, float width, float depth) {
    const StyleLook look = LookOf(style);
    const float height = dice.Range(look.height.x, look.height.y);
    const Vector4 wall =
        look.walls[static_cast<std::size_t>(dice.Pick(static_cast<int>(look.walls.size())))];
    // Turns the box's z axis onto `inward`, so that depth runs away from the street: Vec3::forward
    // gives 0 and Vec3::right gives 90.
    const float yaw = std::atan2(inward.x, inward.z) * Mathf::Rad2Deg;
    const Vector3 base = frontMid + inward * (depth * 0.5f) + Vector3(0, kKerbHeight, 0);
    const Vector3 size{width, height, depth};
    const Vector2 tile = style == "industrial" ? Vector2(12.0f, 8.0f) : Vector2(12.0f, 12.8f);
    g.Box(FacadeOf(style), CitySurface::Plain, base, size, yaw, wall, tile, kRoofGrey);
    // The drawn box is placed by its foot and the solid one by its middle, hence the added half
    // height. Roofs, awnings and signs get no solid box.
    g.solid.Box(base + Vector3(0, height * 0.5f, 0), size, yaw);
    const Quaternion q = Quat::AngleAxis(yaw, Vec3::up);
    if (style == "residential") {
        // Taking the rise from the shorter side keeps a wide, shallow house from getting a
        // towering roof: 12 by 8 gives 2.8.
        Gable(g, base + Vector3(0, height, 0), size, yaw, std::min(width, depth) * 0.35f);
    } else if (style == "downtown") {
        g.Box(CitySurface::Plain, CitySurface::Plain, base + Vector3(0, height, 0),
              {width * 0.45f, 3.0f, depth * 0.4f}, yaw, kRoofGrey * 1.2f);
    } else if (style == "shops") {
        // An awning over the shop window and a lit sign above it.
        const Vector4 canvas =
            dice.Next() < 0.5f ? Vector4(0.75f, 0.18f, 0.16f, 1) : Vector4(0.16f, 0.42f, 0.62f, 1);
        // Centred 0.8 out and 1.6 deep, so its back edge just meets the wall.
        g.Box(CitySurface::Plain, CitySurface::Plain,
              frontMid + Vector3(0, 3.0f, 0) - inward * 0.8f, {width * 0.85f, 0.25f, 1.6f}, yaw,
              canvas);
        // Centred 0.08 out and 0.12 thick, which leaves 0.02 between its back and the wall, so the
        // two faces do not coincide and flicker.
        g.Box(CitySurface::Glow, CitySurface::Glow, frontMid + Vector3(0, 3.6f, 0) - inward * 0.08f,
              {width * 0.5f, 0.7f, 0.12f}, yaw, Vector4(0.95f, 0.9f, 0.75f, 1));
    } else {
        // Industrial and unknown styles get a small box on the roof. The rotation makes its
        // offset, a fifth of the width, follow the building's own axis.
        g.Box(CitySurface::Plain, CitySurface::Plain,
              base + Vector3(0, height, 0) + q * Vector3(width * 0.2f, 0, 0), {2.0f, 1.5f, 2.0f},
              yaw, kRoofGrey * 1.3f);
    }
}

// One side of a lot: buildings from `a` to `b` along the street, backs toward `inward`.
void Frontage(CityGeometry& g, Dice& dice, const std::string& style, const Vector3& a,
              const Vector3& b, const Vector3& inward, float maxDepth) {
    const StyleLook look = LookOf(style);
    const Vector3 along = Vec3::Normalized(b - a);
    const float length = Vec3::Distance(a, b);
    float t = dice.Range(0.0f, 2.0f);
    // Goes on until a drawn width no longer fits; that last draw is spent without a building. For
    // shops, whose gap is 0, a building 10 wide at t = 1 and a random 0.5 put the next one at
    // 11.5.
    while (true) {
        const float width = dice.Range(look.width.x, look.width.y);
        if (t + width > length) {
            break;
        }
        const float depth = std::min(dice.Range(look.depth.x, look.depth.y), maxDepth);
        Building(g, dice, style, a + along * (t + width * 0.5f), inward, width, depth);
        t += width + look.gap + dice.Range(0.0f, 1.5f);
    }
}

// `foot` is already at pavement height. `toRoad` must be a level unit vector, because the factors
// on it serve as distances.
void Lamp(CityGeometry& g, const Vector3& foot, const Vector3& toRoad) {
    g.Column(CitySurface::Plain, foot, 0.09f, 6.4f, 6, kPole);
    const float yaw = std::atan2(toRoad.x, toRoad.z) * Mathf::Rad2Deg;
    // Centred 0.7 out and 1.5 long, so the arm starts within the pole and ends at 1.45, just past
    // the middle of the lamp head at 1.4.
    g.Box(CitySurface::Plain, CitySurface::Plain, foot + Vector3(0, 6.3f, 0) + toRoad * 0.7f,
          {0.1f, 0.1f, 1.5f}, yaw, kPole);
    g.Box(CitySurface::Glow, CitySurface::Plain, foot + Vector3(0, 6.05f, 0) + toRoad * 1.4f,
          {0.35f, 0.22f, 0.7f}, yaw, kLampLight, Vector2(4.0f), kPole);
    // The light's point lies 0.05 below the head's box, not inside it.
    g.lamps.push_back(foot + Vector3(0, 6.0f, 0) + toRoad * 1.4f);
    g.solid.Box(foot + Vector3(0, 3.2f, 0), {0.2f, 6.4f, 0.2f}, 0.0f);
}

void Tree(CityGeometry& g, Dice& dice, const Vector3& foot) {
    // Trunks tall enough that the crown clears the heads of people on the walk line.
    const float h = dice.Range(2.9f, 3.6f);
    g.Column(CitySurface::Plain, foot, 0.16f, h, 6, kBark);
    const float r = dice.Range(1.5f, 2.3f);
    // The crown's lowest point is h + 0.7r - 1.15r = h - 0.45r. The shortest trunk with the widest
    // crown gives 2.9 - 1.035 = 1.865 above the foot.
    g.Ball(CitySurface::Plain, foot + Vector3(0, h + r * 0.7f, 0), Vector3(r, r * 1.15f, r),
           kLeaves[dice.Pick(3)]);
    g.solid.Box(foot + Vector3(0, h * 0.5f, 0), {0.35f, h, 0.35f}, 0.0f);
}

// Lamps and trees along one kerb, from `a` to `b`; `toRoad` points off the kerb.
void Kerbside(CityGeometry& g, Dice& dice, const Vector3& a, const Vector3& b,
              const Vector3& toRoad) {
    const float length = Vec3::Distance(a, b);
    const Vector3 along = Vec3::Normalized(b - a);
    // One lamp for each full 30, but at least one. A kerb of 100 gets 3, at 16.7, 50 and 83.3,
    // which leaves places for trees midway at 33.3 and 66.7.
    const int lamps = std::max(1, static_cast<int>(length / 30.0f));
    const float step = length / static_cast<float>(lamps);
    for (int i = 0; i < lamps; ++i) {
        const Vector3 lampFoot = a + along * (step * (i + 0.5f)) - toRoad * kPostLine;
        Lamp(g, lampFoot + Vector3(0, kKerbHeight, 0), toRoad);
        // The lamp count is tested first, so nothing is drawn after the last lamp, where no gap
        // follows.
        if (i + 1 < lamps && dice.Next() < 0.8f) {
            Tree(g, dice,
                 a + along * (step * (i + 1.0f)) - toRoad * 2.2f + Vector3(0, kKerbHeight, 0));
        }
    }
}

void Wall(CityGeometry& g, const CityRect& r, float height) {
    const Vector4 concrete{0.62f, 0.60f, 0.56f, 1.0f};
    const float t = 1.0f;
    const Vector2 c = r.center();
    const Vector2 s = r.size();
    // Each side is one thickness longer than the rectangle, so the ends overlap and fill the
    // corners.
    const struct {
        Vector3 centre;
        Vector3 size;
    } parts[4] = {{{c.x, 0, r.min.y}, {s.x + t, height, t}},
                  {{c.x, 0, r.max.y}, {s.x + t, height, t}},
                  {{r.min.x, 0, c.y}, {t, height, s.y + t}},
                  {{r.max.x, 0, c.y}, {t, height, s.y + t}}};
    for (const auto& p : parts) {
        // In pieces, so each lies in a map cell near where it is seen.
        const bool alongX = p.size.x > p.size.z;
        const float length = alongX ? p.size.x : p.size.z;
        // Rounds down, so a side of 250 becomes 2 pieces of 125, centred at -62.5 and 62.5.
        const int pieces = std::max(1, static_cast<int>(length / 100.0f));
        for (int i = 0; i < pieces; ++i) {
            const float off = -length * 0.5f + length * (i + 0.5f) / pieces;
            const Vector3 centre = p.centre + (alongX ? Vector3(off, 0, 0) : Vector3(0, 0, off));
            const Vector3 size =
                alongX ? Vector3(length / pieces, height, t) : Vector3(t, height, length / pieces);
            g.Box(CitySurface::Plain, CitySurface::Plain, centre, size, 0.0f, concrete);
        }
        // Only the drawn wall is cut up; the solid shape stays one box per side.
        g.solid.Box(p.centre + Vector3(0, height * 0.5f, 0), p.size, 0.0f);
    }
}

// A low concrete barrier along the ring road's inner edge, round the bends too, in pieces so
// each lies in a map cell near where it is seen: an overtaking car's swerve ends where its ray
// meets it, before the car runs onto the grass.
void RingBarrier(CityGeometry& g, const CityPlan& plan) {
    const Vector4 concrete{0.66f, 0.65f, 0.62f, 1.0f};
    constexpr float kHeight = 0.8f;
    constexpr float kThick = 0.4f;
    auto piece = [&](const Vector3& a, const Vector3& b) {
        const Vector3 d = b - a;
        const float yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
        // One thickness longer than the distance, so neighbouring pieces overlap and no wedge
        // opens between them on a bend.
        const Vector3 size{kThick, kHeight, glm::length(d) + kThick};
        const Vector3 base = (a + b) * 0.5f;
        g.Box(CitySurface::Plain, CitySurface::Plain, base, size, yaw, concrete);
        g.solid.Box(base + Vector3(0.0f, kHeight * 0.5f, 0.0f), size, yaw);
    };
    const CityRing ring = RingRoad(plan);
    const std::size_t n = ring.straights.size();
    for (std::size_t k = 0; k < n; ++k) {
        const CitySegment& s = ring.straights[k];
        const CitySegment& next = ring.straights[(k + 1) % n];
        // Measured to the barrier's middle, 0.6 beyond the road's edge. Subtracting right() puts
        // it on the left, the city's side.
        const float out = s.width() * 0.5f + 0.6f;
        const Vector3 a = s.start - s.right() * out;
        const Vector3 b = s.end - s.right() * out;
        const int pieces = std::max(1, static_cast<int>(s.length() / 100.0f));
        for (int i = 0; i < pieces; ++i) {
            piece(Vec3::Lerp(a, b, static_cast<float>(i) / pieces),
                  Vec3::Lerp(a, b, static_cast<float>(i + 1) / pieces));
        }
        // Round the bend into the next straight, about the road's own centre.
        const Vector3 centre = next.start - s.direction * ring.bend;
        // `from` and `to` are perpendicular radii of equal length, so weighting them by cosine and
        // sine traces a quarter circle from this straight's barrier to the next one's. The barrier
        // runs inside the bend: with lanes of 3.5 its radius is 14 - 4.1 = 9.9.
        const Vector3 from = b - centre;
        const Vector3 to = next.start - next.right() * out - centre;
        constexpr int kSteps = 8;
        Vector3 last = b;
        for (int i = 1; i <= kSteps; ++i) {
            const float t = static_cast<float>(i) / kSteps * Mathf::PI * 0.5f;
            const Vector3 p = centre + from * std::cos(t) + to * std::sin(t);
            piece(last, p);
            last = p;
        }
    }
}

// Whether `p` lies under the hill a tunnel runs through, which reaches less than half its road's
// length from the road's middle.
bool UnderATunnelHill(const CityPlan& plan, const Vector3& p) {
    return std::any_of(plan.segments.begin(), plan.segments.end(), [&](const CitySegment& s) {
        // The extra 4 also keeps a crown, which reaches at most 2.3 from its trunk, clear of that
        // distance.
        return s.tunnel && FlatDistance(p, (s.start + s.end) * 0.5f) < s.length() * 0.5f + 4.0f;
    });
}

// A row of trees along the cycle track's city side, its straights only and clear of the rest
// points and of a tunnel's hill, their crowns clear of the riders.
void TrackTrees(CityGeometry& g, Dice& dice, const CityPlan& plan) {
    constexpr float kOut = 3.5f;  // from the track's edge
    constexpr float kEvery = 16.0f;
    const CityRing track = CycleTrack(plan);
    const std::vector<Vector3> rests = TrackRestPoints(track);
    for (std::size_t k = 0; k < track.straights.size(); ++k) {
        const CitySegment& s = track.straights[k];
        // With a track 4 wide this is 5.5 from its centre line, so the widest crown, 2.3, still
        // ends 1.2 short of the track's edge.
        const Vector3 side = -s.right() * (s.width() * 0.5f + kOut);
        for (float t = kEvery * 0.5f; t < s.length(); t += kEvery) {
            const Vector3 foot = s.start + s.direction * t + side;
            // rests holds one point per straight in the same order, so k fits both. On a straight
            // of 100, 56 is too near the rest point at 50 while 40 just passes. A place refused
            // here draws no number.
            if (FlatDistance(foot, rests[k]) > 10.0f && !UnderATunnelHill(plan, foot) &&
                dice.Next() < 0.8f) {
                Tree(g, dice, foot);
            }
        }
    }
}

// Wooded hills outside the wall, so the city has a horizon instead of an edge.
void Hills(CityGeometry& g, Dice& dice, const CityRect& wall) {
    const Vector4 hill[3] = {
        {0.33f, 0.47f, 0.27f, 1}, {0.29f, 0.43f, 0.25f, 1}, {0.36f, 0.50f, 0.30f, 1}};
    const Vector2 c = wall.center();
    const Vector2 half = wall.size() * 0.5f;
    for (int i = 0; i < 46; ++i) {
        // One hill for each of 46 equal sectors, shifted by up to half a sector so that the
        // spacing is uneven.
        const float a = 2.0f * Mathf::PI * (static_cast<float>(i) + dice.Next() * 0.5f) / 46.0f;
        const Vector2 dir{std::cos(a), std::sin(a)};
        // Distance from the centre to whichever side of the wall this direction meets first: half
        // sizes of 200 and 100 with dir (0.6, 0.8) give min(333, 125) = 125. The tiny divisor
        // replaces zero and makes the side that is never met too far to count.
        const float reach = std::min(std::abs(half.x / (dir.x == 0 ? 1e-3f : dir.x)),
                                     std::abs(half.y / (dir.y == 0 ? 1e-3f : dir.y)));
        const float out = dice.Range(90.0f, 220.0f);
        Vector2 p = c + dir * (reach + out);
        const float r = dice.Range(70.0f, 140.0f);
        // Its whole foot outside the wall, where a corner's hill would otherwise rise over the
        // ring road.
        while (glm::length(glm::max(glm::abs(p - c) - half, Vector2(0.0f))) < r + 5.0f) {
            // The test measures from the hill's centre to the nearest point of the wall's
            // rectangle. Each step leads outward, so the loop ends: straight out from a side, a
            // start at 90 with radius 140 takes 11 steps to reach 145.
            p += dir * 5.0f;
        }
        g.Ball(CitySurface::Plain, {p.x, -r * 0.25f, p.y}, {r, dice.Range(25.0f, 60.0f), r},
               hill[dice.Pick(3)]);
    }
}

}  // namespace

CityGeometry BuildCityProps(const CityPlan& plan) {
    CityGeometry g(plan.description.cellSize);
    Dice dice{plan.description.seed * 2654435761u + 17u};
    for (const CityBlock& b : plan.blocks) {
        // Such a block gets no lamps or kerb trees here either, and uses up no draws.
        if (b.carPark) {
            continue;
        }
        // Corner squares pushed in by the pavement: nothing stands on a junction's corner.
        float cut[4] = {0, 0, 0, 0};  // west, east, south, north
        for (std::size_t k = 0; k < b.corners.size(); ++k) {
            const CityRect& c = b.corners[k];
            const Vector2 s = glm::max(c.size(), Vector2(0.0f));
            // Relies on PlanCity's order of corners: south-west, north-west, south-east,
            // north-east.
            const bool east = k >= 2;
            const bool north = (k % 2) == 1;
            cut[east ? 1 : 0] = std::max(cut[east ? 1 : 0], s.x);
            cut[north ? 3 : 2] = std::max(cut[north ? 3 : 2], s.y);
        }
        const float p = kPavementWidth;
        const CityRect lot{b.rect.min + Vector2(p), b.rect.max - Vector2(p)};
        // Rows on opposite sides can each reach this deep and still keep 2 between their backs: a
        // lot of 60 by 40 gives 19.
        const float maxDepth = std::min(lot.size().x, lot.size().y) * 0.5f - 1.0f;
        const float y = 0.0f;
        const Vector3 sw{lot.min.x, y, lot.min.y}, se{lot.max.x, y, lot.min.y},
            nw{lot.min.x, y, lot.max.y}, ne{lot.max.x, y, lot.max.y};
        const float cw = cut[0] + 1.0f, ce = cut[1] + 1.0f, cs = cut[2] + 1.0f, cn = cut[3] + 1.0f;
        Frontage(g, dice, b.style, sw + Vector3(cw, 0, 0), se - Vector3(ce, 0, 0), Vec3::forward,
                 maxDepth);
        Frontage(g, dice, b.style, ne - Vector3(ce, 0, 0), nw + Vector3(cw, 0, 0), Vec3::back,
                 maxDepth);
        // The side streets' rows stop short of the deepest building the main rows may hold.
        const float deep = std::min(LookOf(b.style).depth.y, maxDepth) + 1.0f;
        // Starting beyond `deep` keeps the side rows out of the corners that the south and north
        // rows may fill. For shops it is 14 + 1 = 15 if the lot is large enough.
        Frontage(g, dice, b.style, nw - Vector3(0, 0, std::max(cn, deep)),
                 sw + Vector3(0, 0, std::max(cs, deep)), Vec3::right, maxDepth);
        Frontage(g, dice, b.style, se + Vector3(0, 0, std::max(cs, deep)),
                 ne - Vector3(0, 0, std::max(cn, deep)), Vec3::left, maxDepth);
        const CityRect& r = b.rect;
        const Vector3 rsw{r.min.x, y, r.min.y}, rse{r.max.x, y, r.min.y}, rnw{r.min.x, y, r.max.y},
            rne{r.max.x, y, r.max.y};
        // Lamps and trees are measured from the block's edge, the kerb, not from the lot, and the
        // last argument points off the block toward the road on that side.
        Kerbside(g, dice, rsw + Vector3(cw + 2, 0, 0), rse - Vector3(ce + 2, 0, 0), Vec3::back);
        Kerbside(g, dice, rnw + Vector3(cw + 2, 0, 0), rne - Vector3(ce + 2, 0, 0), Vec3::forward);
        Kerbside(g, dice, rsw + Vector3(0, 0, cs + 2), rnw - Vector3(0, 0, cn + 2), Vec3::left);
        Kerbside(g, dice, rse + Vector3(0, 0, cs + 2), rne - Vector3(0, 0, cn + 2), Vec3::right);
    }
    Wall(g, plan.boundary, plan.description.wallHeight);
    RingBarrier(g, plan);
    // Hills and TrackTrees share the dice, so swapping them would change both; Wall and
    // RingBarrier draw nothing.
    Hills(g, dice, plan.boundary);
    TrackTrees(g, dice, plan);
    return g;
}

}  // namespace kerbside
