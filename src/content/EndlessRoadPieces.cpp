/*
 * Builds the kinds of road piece for the endless road, each with a centre line, a few placement
 * facts and a prefab. A centre line is turned into frames along its length, and helpers sweep
 * strips over those frames or stand lamps, trees, hedges and houses beside them. All of it
 * collects in one PieceParts per kind, which MakePrefab turns into renderers and colliders. Every
 * kind starts its own Dice from a fixed seed, and each draw advances it, so adding or reordering
 * draws changes the scenery that follows within that kind.
 */
#include "content/EndlessRoadPieces.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "content/GameTextures.h"
#include "content/RoadPieces.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Geometry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace kerbside {
namespace {

// Cross-section, in metres from the centre line.
constexpr float kHalf = kEndlessRoadHalfWidth;
constexpr float kKerbWidth = 0.3f;
constexpr float kKerbHeight = 0.15f;
// From here outwards the grass falls from 0.15 to 0.05 above the line at 16 m, and then to height
// zero at 44 m, whatever height the road has.
constexpr float kPavementOut = 6.8f;
constexpr float kVergeOut = 16.0f;
constexpr float kFieldOut = 44.0f;  // where the verge has come down to the open ground
constexpr float kSideStreetLength = 60.0f;
constexpr float kStraight = 50.0f;  // length of the straight pieces

// Used as vertex colours: asphalt and paint share one mesh and one material, whose own colour is
// white so that these show through.
const Vector4 kAsphalt{0.25f, 0.26f, 0.28f, 1.0f};
const Vector4 kPaint{0.94f, 0.94f, 0.9f, 1.0f};

// Small deterministic noise, so every copy of a kind looks the same and every run too.
struct Dice {
    // A linear congruential generator that relies on unsigned wrap-around. The low eight bits are
    // dropped because they repeat after short cycles; the next sixteen give a value from 0 to 1,
    // both ends included.
    unsigned state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>((state >> 8) & 0xffff) / 65535.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// The way the line runs at a frame, level and of unit length.
Vector3 Forward(const PathFrame& f) {
    // A quarter turn of `right`: (1, 0, 0) gives (0, 0, 1), the way StraightLine runs.
    return Vec3::Normalized(Vector3(-f.right.z, 0.0f, f.right.x));
}

// One long edge of a ribbon: an offset across the line and a height, above the line or above
// the open ground.
struct Edge {
    // Negative is left of the line, positive right.
    float offset;
    float lift;
    // When set, `lift` is a height in the piece's frame and the height of the line is ignored.
    bool onGround = false;
};

Vector3 EdgePoint(const PathFrame& f, const Edge& e) {
    Vector3 p = f.position + f.right * e.offset;
    p.y = e.onGround ? e.lift : f.position.y + e.lift;
    return p;
}

// An upward-facing strip between two edges over [s0, s1] of the line; uvs in metres.
void Ribbon(MeshBuilder& b, const std::vector<PathFrame>& frames, Edge from, Edge to, float s0,
            float s1, const Vector4& colour = Vector4(1.0f)) {
    // Empty or backward stretches are normal input: a widened gap near an end of the piece
    // produces them.
    if (s1 <= s0) {
        return;
    }
    // The ends are interpolated to lie exactly at s0 and s1. The frames between are taken with
    // strict comparisons, so a frame sitting on an end does not give a second row of vertices and
    // a quad of no length.
    std::vector<PathFrame> span{PathFrameAt(frames, s0)};
    for (const PathFrame& f : frames) {
        if (f.distance > s0 && f.distance < s1) {
            span.push_back(f);
        }
    }
    span.push_back(PathFrameAt(frames, s1));
    // Indices of the previous row, reused so that neighbouring quads share vertices.
    std::uint32_t prevFrom = 0, prevTo = 0;
    for (std::size_t i = 0; i < span.size(); ++i) {
        const PathFrame& f = span[i];
        const std::uint32_t a =
            b.Vertex(EdgePoint(f, from), Vec3::up, {from.offset, f.distance}, colour);
        const std::uint32_t c =
            b.Vertex(EdgePoint(f, to), Vec3::up, {to.offset, f.distance}, colour);
        if (i > 0) {
            b.Quad(prevFrom, a, c, prevTo);
        }
        prevFrom = a;
        prevTo = c;
    }
}

// Stretches of the line left open, where side streets join.
using Gaps = std::vector<std::pair<float, float>>;

// Calls `run(s0, s1)` for each stretch of [0, length] outside the gaps widened by `widen`.
template <class Run>
void OutsideGaps(float length, const Gaps& gaps, float widen, Run run) {
    // Gaps must be in ascending order and must not overlap. No gaps gives one run over the whole
    // length. At the junction, the gap of one carriageway around 25 m, widened by the pavement,
    // gives 0 to 18.2 and 31.8 to 50. Runs may come out empty or reversed, and `run` has to cope
    // with that.
    float from = 0.0f;
    for (const auto& [g0, g1] : gaps) {
        run(from, g0 - widen);
        from = g1 + widen;
    }
    run(from, length);
}

// The line `offset` metres to the side, running the same way (or backwards when `reverse`).
std::vector<Vector3> OffsetLine(const std::vector<PathFrame>& frames, float offset, float s0,
                                float s1, bool reverse) {
    // Gives at least two points even for an empty stretch, so callers must rule that out
    // themselves.
    std::vector<Vector3> out{EdgePoint(PathFrameAt(frames, s0), {offset, 0.0f})};
    for (const PathFrame& f : frames) {
        if (f.distance > s0 && f.distance < s1) {
            out.push_back(EdgePoint(f, {offset, 0.0f}));
        }
    }
    out.push_back(EdgePoint(PathFrameAt(frames, s1), {offset, 0.0f}));
    if (reverse) {
        std::reverse(out.begin(), out.end());
    }
    return out;
}

// Applied right to left: scale, then turn about the vertical, then move. The scale therefore acts
// along the shape's own axes.
Matrix4x4 Place(const Vector3& position, float yaw, const Vector3& scale = Vector3(1.0f)) {
    return glm::translate(Matrix4x4(1.0f), position) *
           glm::mat4_cast(Quat::Euler(0.0f, yaw, 0.0f)) * glm::scale(Matrix4x4(1.0f), scale);
}

// Degrees from +z towards +x, so (1, 0, 0) gives 90. A shape placed with this yaw has its own +z
// pointing along `forward`.
float YawOf(const Vector3& forward) {
    return std::atan2(forward.x, forward.z) * Mathf::Rad2Deg;
}

// A solid obstacle with its own collider: a post, a trunk, a house.
struct Solid {
    Vector3 centre;
    Vector3 size;
    float yaw;
};

// Everything one kind is made of, in the piece's own frame, one mesh per material.
struct PieceParts {
    // The builders take strips made point by point; the meshes below take copies of ready shapes,
    // each with its own transform.
    MeshBuilder asphalt;
    MeshBuilder paving;
    MeshBuilder grass;
    MeshBuilder surface;  // the drivable ground, for the collider
    std::shared_ptr<Mesh> kerb = Mesh::Create();
    std::shared_ptr<Mesh> hedge = Mesh::Create();
    std::shared_ptr<Mesh> metal = Mesh::Create();
    std::shared_ptr<Mesh> glow = Mesh::Create();
    std::shared_ptr<Mesh> bark = Mesh::Create();
    std::shared_ptr<Mesh> leaves = Mesh::Create();
    std::shared_ptr<Mesh> walls = Mesh::Create();
    std::shared_ptr<Mesh> roofs = Mesh::Create();
    std::vector<Solid> solids;
};

void Markings(MeshBuilder& m, const std::vector<PathFrame>& f, float length, const Gaps& gaps,
              bool edges) {
    // Paint lies 12 mm above the asphalt, or the two would flicker where they share a plane.
    const float lift = 0.012f;
    const float w = 0.075f;
    constexpr float kDash = 3.0f;
    constexpr float kPeriod = 9.0f;
    // Three metres of paint and six of gap, starting 1.5 m in. On a 50 m piece the dashes start at
    // 1.5, 10.5 and so on to 46.5, the last ending at 49.5. The `min` cuts a dash that would run
    // past the end of the piece.
    for (float s = 1.5f; s < length; s += kPeriod) {
        Ribbon(m, f, {-w, lift}, {w, lift}, s, std::min(s + kDash, length), kPaint);
    }
    if (!edges) {
        return;
    }
    const float edge = kHalf - 0.3f;
    // The edge lines stop 4.5 m before the side street's carriageway on either hand.
    OutsideGaps(length, gaps, 4.5f, [&](float s0, float s1) {
        Ribbon(m, f, {-edge - w, lift}, {-edge + w, lift}, s0, s1, kPaint);
        Ribbon(m, f, {edge - w, lift}, {edge + w, lift}, s0, s1, kPaint);
    });
}

// Kerbs, pavements and verges on both sides, broken where side streets join.
void Roadside(PieceParts& p, const std::vector<PathFrame>& f, float length, const Gaps& gaps) {
    OutsideGaps(length, gaps, 0.0f, [&](float s0, float s1) {
        // OffsetLine would still return points for an empty stretch, unlike Ribbon, which skips
        // it.
        if (s1 <= s0) {
            return;
        }
        // The right kerb runs forwards and the left one backwards, so the road is on the left hand
        // of both lines and Kerb sees the same layout each time.
        p.kerb->Append(
            *RoadPieces::Kerb(OffsetLine(f, kHalf, s0, s1, false), kKerbWidth, kKerbHeight));
        p.kerb->Append(
            *RoadPieces::Kerb(OffsetLine(f, -kHalf, s0, s1, true), kKerbWidth, kKerbHeight));
    });
    // Widened so that the main pavement stops at the outer edge of the side street's pavement, 6.8
    // m from the side street's centre line.
    OutsideGaps(length, gaps, kPavementOut - kHalf, [&](float s0, float s1) {
        for (float side : {-1.0f, 1.0f}) {
            Ribbon(p.paving, f, {side * (kHalf + kKerbWidth), kKerbHeight},
                   {side * kPavementOut, kKerbHeight}, s0, s1);
            Ribbon(p.grass, f, {side * kPavementOut, kKerbHeight}, {side * kVergeOut, 0.05f}, s0,
                   s1);
            // The last strip ends at height zero in the piece's frame. At the crest of the hill it
            // falls from 3.05 to 0, where on a flat piece it falls only 5 cm.
            Ribbon(p.grass, f, {side * kVergeOut, 0.05f}, {side * kFieldOut, 0.0f, true}, s0, s1);
        }
    });
    // The drivable surface, whole across: the carriageway, a ramp up each kerb, pavement, verge.
    const Edge section[] = {{-kFieldOut, 0.0f, true},
                            {-kVergeOut, 0.05f},
                            {-kPavementOut, kKerbHeight},
                            {-kHalf - kKerbWidth, kKerbHeight},
                            {-kHalf, 0.0f},
                            {kHalf, 0.0f},
                            {kHalf + kKerbWidth, kKerbHeight},
                            {kPavementOut, kKerbHeight},
                            {kVergeOut, 0.05f},
                            {kFieldOut, 0.0f, true}};
    // Each pair of neighbouring edges becomes one strip, so the edges must stay in order from left
    // to right. The kerb strips climb 0.15 over 0.3 m, a slope for wheels to roll up where the
    // visible kerb has a face.
    for (std::size_t i = 0; i + 1 < std::size(section); ++i) {
        Ribbon(p.surface, f, section[i], section[i + 1], 0.0f, length);
    }
}

void Carriageway(PieceParts& p, const std::vector<PathFrame>& f, float length, const Gaps& gaps) {
    Ribbon(p.asphalt, f, {-kHalf, 0.0f}, {kHalf, 0.0f}, 0.0f, length, kAsphalt);
    Markings(p.asphalt, f, length, gaps, true);
    Roadside(p, f, length, gaps);
}

// A street lamp on the pavement, its arm reaching over the road.
void Lamp(PieceParts& p, const PathFrame& f, float side) {
    const float height = 7.5f;
    Vector3 foot = EdgePoint(f, {side * 5.6f, kKerbHeight});
    const float yaw = YawOf(f.right * -side);  // arm towards the road
    static const std::shared_ptr<Mesh> post = Geometry::Cylinder(0.09f, height, 8);
    static const std::shared_ptr<Mesh> arm = Geometry::Box({0.08f, 0.08f, 1.9f});
    static const std::shared_ptr<Mesh> head = Geometry::Box({0.32f, 0.14f, 0.7f});
    static const std::shared_ptr<Mesh> base = Geometry::Cylinder(0.16f, 0.5f, 8);
    p.metal->Append(*post, Place(foot + Vector3(0.0f, height * 0.5f, 0.0f), yaw));
    p.metal->Append(*base, Place(foot + Vector3(0.0f, 0.25f, 0.0f), yaw));
    // Multiplying the shift in after Place keeps it in the lamp's own frame, so the arm points at
    // the road on either side.
    p.metal->Append(
        *arm, Place(foot, yaw) * glm::translate(Matrix4x4(1.0f), {0.0f, height - 0.1f, 0.9f}));
    p.metal->Append(
        *head, Place(foot, yaw) * glm::translate(Matrix4x4(1.0f), {0.0f, height - 0.15f, 1.9f}));
    // A slab 4 cm thick just under the head: the head's underside and the slab's top both come to
    // 7.28 m.
    p.glow->Append(
        *Geometry::Box({0.26f, 0.04f, 0.6f}),
        Place(foot, yaw) * glm::translate(Matrix4x4(1.0f), {0.0f, height - 0.24f, 1.9f}));
    // Only the post is solid; the arm and head overhead have no collider.
    p.solids.push_back({foot + Vector3(0.0f, height * 0.5f, 0.0f), {0.3f, height, 0.3f}, yaw});
}

void Lamps(PieceParts& p, const std::vector<PathFrame>& f, float length, const Gaps& gaps,
           float first) {
    float side = 1.0f;
    // The side changes even when a lamp is left out, so the alternation stays in step. At the
    // junction the lamps would stand at 5 and 30; the one at 30 is within 8 m of the opening and
    // is dropped.
    for (float s = first; s < length; s += 25.0f, side = -side) {
        const bool inGap = std::any_of(gaps.begin(), gaps.end(), [s](const auto& g) {
            return s > g.first - 8.0f && s < g.second + 8.0f;
        });
        if (!inGap) {
            Lamp(p, PathFrameAt(f, s), side);
        }
    }
}

void Tree(PieceParts& p, const Vector3& foot, Dice& dice, bool solid) {
    static const std::shared_ptr<Mesh> trunk = Geometry::Cylinder(0.2f, 1.0f, 7);
    static const std::shared_ptr<Mesh> crown = Geometry::Sphere(1.0f, 10, 7);
    static const std::shared_ptr<Mesh> spire = Geometry::Cone(1.0f, 1.0f, 10);
    const bool conifer = dice.Next() < 0.4f;
    const float height = dice.Range(4.5f, 8.0f);
    const float yaw = dice.Range(0.0f, 360.0f);
    // A braced list is evaluated left to right, which fixes the order of the draws. As arguments
    // of an ordinary function call, the order would be unspecified and the colours could differ
    // between builds.
    const Vector4 tint{dice.Range(0.75f, 1.0f), dice.Range(0.85f, 1.1f), dice.Range(0.7f, 0.95f),
                       1.0f};
    // A trunk one metre tall, stretched to 0.6 of the height and centred at 0.3, so it stands
    // exactly on `foot`.
    p.bark->Append(
        *trunk, Place(foot + Vector3(0.0f, height * 0.3f, 0.0f), yaw, {1.0f, height * 0.6f, 1.0f}));
    if (conifer) {
        const float r = dice.Range(1.3f, 1.9f);
        p.leaves->Append(
            *spire, Place(foot + Vector3(0.0f, height * 0.25f, 0.0f), yaw, {r, height * 0.95f, r}),
            tint * Vector4(0.75f, 0.85f, 0.8f, 1.0f));
    } else {
        const float r = dice.Range(1.8f, 2.6f);
        p.leaves->Append(
            *crown, Place(foot + Vector3(0.0f, height * 0.7f, 0.0f), yaw, {r, r * 0.85f, r}), tint);
        p.leaves->Append(
            *crown, Place(foot + Vector3(r * 0.5f, height * 0.85f, 0.3f), yaw, Vector3(r * 0.6f)),
            tint);
    }
    if (solid) {
        // The collider covers the lower three metres of the trunk and leaves the crown open.
        p.solids.push_back({foot + Vector3(0.0f, 1.5f, 0.0f), {0.45f, 3.0f, 0.45f}, 0.0f});
    }
}

// Height of the verge `offset` metres out: it leaves the road's height at the verge's edge and
// comes down to the open ground by the field line.
Vector3 OnVerge(const PathFrame& f, float offset) {
    const float out = std::abs(offset);
    // One up to 16 m out, zero from 44 m, straight between, like the grass strip. With the road at
    // height 3 and an offset of 30, the share is 14 / 28 = 0.5 and the foot stands at about 1.53.
    const float share = std::clamp((kFieldOut - out) / (kFieldOut - kVergeOut), 0.0f, 1.0f);
    Vector3 p = f.position + f.right * offset;
    p.y = (f.position.y + 0.05f) * share;
    return p;
}

// Trees scattered along both sides between `near` and `far` metres from the centre line.
void Trees(PieceParts& p, const std::vector<PathFrame>& f, float length, Dice& dice, int count,
           float near, float far) {
    for (int i = 0; i < count; ++i) {
        // Kept 2 m from both ends of the piece, so `length` must be more than 4.
        const float s = dice.Range(2.0f, length - 2.0f);
        const float side = dice.Next() < 0.5f ? -1.0f : 1.0f;
        const float offset = side * dice.Range(near, far);
        // Trees 20 m or more from the centre line get no collider.
        Tree(p, OnVerge(PathFrameAt(f, s), offset), dice, std::abs(offset) < 20.0f);
    }
}

// A house facing the road, its front `offset` metres out, with a pitched roof.
void House(PieceParts& p, const PathFrame& f, float side, float offset, Dice& dice) {
    const float width = dice.Range(8.0f, 11.0f);
    const float depth = dice.Range(7.0f, 9.0f);
    const float height = dice.Range(5.0f, 7.5f);
    const float roof = dice.Range(2.2f, 3.2f);
    // `offset` reaches the front wall, so half the depth is added: 20 out and 8 deep puts the
    // centre at 24. The house stands on the open ground and not at the road's height.
    Vector3 centre = EdgePoint(f, {side * (offset + depth * 0.5f), 0.0f, true});
    const float yaw = YawOf(f.right * -side);  // the front looks at the road
    const Vector4 wall{dice.Range(0.8f, 1.0f), dice.Range(0.75f, 0.95f), dice.Range(0.65f, 0.85f),
                       1.0f};
    p.walls->Append(*Geometry::Box({width, height, depth}),
                    Place(centre + Vector3(0.0f, height * 0.5f, 0.0f), yaw), wall);
    // The roof: two slopes and two gables over the walls, built in the house's own frame.
    MeshBuilder r;
    // The eaves overhang the walls by 0.3 m at the gable ends and 0.4 m at front and back.
    const float hw = width * 0.5f + 0.3f, hd = depth * 0.5f + 0.4f;
    const Vector3 ridgeA{-hw, roof, 0.0f}, ridgeB{hw, roof, 0.0f};
    const Vector3 frontA{-hw, 0.0f, hd}, frontB{hw, 0.0f, hd};
    const Vector3 backA{-hw, 0.0f, -hd}, backB{hw, 0.0f, -hd};
    // Every triangle gets its own vertices with one flat normal, which keeps the ridge and gable
    // edges sharp.
    auto tri = [&r](const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& facing) {
        const Vector3 n = Vec3::Normalized(facing);
        r.Triangle(r.Vertex(a, n, {a.x, a.y + a.z}), r.Vertex(b, n, {b.x, b.y + b.z}),
                   r.Vertex(c, n, {c.x, c.y + c.z}), n);
    };
    // Perpendicular to the slopes: a slope runs `roof` up while going `hd` in, so swapping the two
    // gives its normal.
    const Vector3 front{0.0f, hd, roof}, back{0.0f, hd, -roof};
    tri(frontA, frontB, ridgeB, front);
    tri(frontA, ridgeB, ridgeA, front);
    tri(backA, ridgeB, backB, back);
    tri(backA, ridgeA, ridgeB, back);
    tri(frontA, ridgeA, backA, Vector3(-1.0f, 0.0f, 0.0f));
    tri(frontB, backB, ridgeB, Vector3(1.0f, 0.0f, 0.0f));
    const Vector4 tile{dice.Range(0.55f, 0.75f), dice.Range(0.25f, 0.35f), dice.Range(0.2f, 0.28f),
                       1.0f};
    // The roof is modelled with its eaves at height zero, hence the lift by the wall height.
    p.roofs->Append(r.mesh(), Place(centre + Vector3(0.0f, height, 0.0f), yaw), tile);
    p.solids.push_back({centre + Vector3(0.0f, height * 0.5f, 0.0f), {width, height, depth}, yaw});
}

// A clipped hedge along one side, on the verge.
void Hedge(PieceParts& p, const std::vector<PathFrame>& f, float side, float s0, float s1) {
    static const std::shared_ptr<Mesh> block = Geometry::RoundedBox({1.0f, 1.0f, 1.0f}, 0.3f, 2);
    // Blocks are 4.05 long at a step of 4, so they overlap by 5 cm and show no seams. Only whole
    // steps are laid: from 0 to 50 gives twelve blocks and ends near 48.
    for (float s = s0; s + 4.0f <= s1; s += 4.0f) {
        const PathFrame at = PathFrameAt(f, s + 2.0f);
        p.hedge->Append(*block, Place(EdgePoint(at, {side * 12.5f, 0.65f}), YawOf(Forward(at)),
                                      {1.1f, 1.2f, 4.05f}));
    }
}

// A side street off the main road at `s` on one side, with kerbs and pavements, ending at a
// house that faces down it.
void SideStreet(PieceParts& p, const PathFrame& at, float side, Dice& dice) {
    std::vector<Vector3> line;
    // Starts at the edge of the main road, not its centre, so the two carriageways meet without
    // overlapping. The points go out in steps of 8 m, with 1 cm of slack for rounding, and the
    // last may fall short of 60; that is why the length is read back from the frames.
    for (float d = kHalf; d <= kSideStreetLength + 0.01f; d += 8.0f) {
        line.push_back(EdgePoint(at, {side * d, 0.0f, true}));
    }
    const std::vector<PathFrame> f = PathFrames(line);
    const float length = f.back().distance;
    Ribbon(p.asphalt, f, {-kHalf, 0.0f}, {kHalf, 0.0f}, 0.0f, length, kAsphalt);
    Markings(p.asphalt, f, length, {}, false);
    // Give-way line across the lane that meets the main road.
    Ribbon(p.asphalt, f, {-kHalf + 0.2f, 0.013f}, {0.0f, 0.013f}, 1.0f, 1.4f, kPaint);
    Ribbon(p.surface, f, {-kHalf, 0.0f}, {kHalf, 0.0f}, 0.0f, length);
    // Distance along this street at which the main road's pavement ends, since the street starts
    // at the road's edge.
    const float pavementFrom = kPavementOut - kHalf;
    p.kerb->Append(
        *RoadPieces::Kerb(OffsetLine(f, kHalf, 0.0f, length, false), kKerbWidth, kKerbHeight));
    p.kerb->Append(
        *RoadPieces::Kerb(OffsetLine(f, -kHalf, 0.0f, length, true), kKerbWidth, kKerbHeight));
    for (float s : {-1.0f, 1.0f}) {
        Ribbon(p.paving, f, {s * (kHalf + kKerbWidth), kKerbHeight},
               {s * kPavementOut, kKerbHeight}, 0.0f, length);
        // Nine metres past that pavement is 15.8 m from the main centre line. A house is at most
        // 11 m wide, so its near wall stays at least 10.3 m out, clear of the main pavement.
        const PathFrame corner = PathFrameAt(f, pavementFrom + 9.0f);
        House(p, corner, s, kPavementOut + 3.0f, dice);
    }
    const PathFrame end = f.back();
    // Passing the street's forward direction as `right` makes House step onwards from the end and
    // turn its front back down the street.
    House(p, {end.position, Forward(end), end.distance}, 1.0f, 2.0f, dice);
}

struct Made {
    std::vector<Vector3> centreLine;
    PieceParts parts;
};

// `z` comes from the index and not from a running sum, so the last point lies at `length`. The
// cosine makes the rise start and end at height zero with no slope, so the piece joins level
// neighbours: with length 120 and rise 3, the height is 1.5 at 30, 3 at 60 and 0 at 120.
std::vector<Vector3> StraightLine(float length, float step, float rise = 0.0f) {
    std::vector<Vector3> line;
    const int n = static_cast<int>(std::round(length / step));
    for (int i = 0; i <= n; ++i) {
        const float z = length * static_cast<float>(i) / n;
        const float y = rise * 0.5f * (1.0f - std::cos(2.0f * Mathf::PI * z / length));
        line.push_back({0.0f, y, z});
    }
    return line;
}

// Starts at the origin heading along +z; `side` 1 curves to the right and -1 to the left. Chords
// cover at most 2.5 degrees, so 22.5 degrees gives nine. At radius 110 the bend ends about 8.4 m
// aside and 42.1 m ahead.
std::vector<Vector3> ArcLine(float radius, float degrees, float side) {
    std::vector<Vector3> line;
    const int n = std::max(2, static_cast<int>(std::ceil(degrees / 2.5f)));
    for (int i = 0; i <= n; ++i) {
        const float a = degrees * Mathf::Deg2Rad * static_cast<float>(i) / n;
        line.push_back({side * radius * (1.0f - std::cos(a)), 0.0f, radius * std::sin(a)});
    }
    return line;
}

std::shared_ptr<Material> Lit(const Vector4& colour, std::shared_ptr<Texture> texture = nullptr,
                              float tile = 1.0f, float smoothness = 0.12f) {
    auto m = Material::Create(ShaderKind::Lit, colour);
    m->mainTexture = std::move(texture);
    // Ribbon writes its uvs in metres, so a `tile` of 3 repeats the texture every 3 m. It must not
    // be zero.
    m->mainTextureScale = Vector2(1.0f / tile);
    m->smoothness = smoothness;
    return m;
}

struct Materials {
    std::shared_ptr<Material> asphalt = Lit(
        Vector4(1.0f), Textures::Noise(128, {0.92f, 0.92f, 0.92f, 1.0f}, 0.12f, 21), 3.0f, 0.2f);
    std::shared_ptr<Material> kerb = Lit({0.72f, 0.72f, 0.7f, 1.0f});
    std::shared_ptr<Material> paving = Lit(
        Vector4(1.0f),
        Textures::Checker(64, 2, {0.66f, 0.65f, 0.62f, 1.0f}, {0.6f, 0.59f, 0.56f, 1.0f}), 1.2f);
    std::shared_ptr<Material> grass =
        Lit(Vector4(1.0f), Textures::Noise(128, {0.34f, 0.52f, 0.24f, 1.0f}, 0.14f, 5), 6.0f);
    std::shared_ptr<Material> hedge =
        Lit(Vector4(1.0f), Textures::Noise(64, {0.2f, 0.38f, 0.16f, 1.0f}, 0.2f, 8), 1.5f);
    std::shared_ptr<Material> metal = Lit({0.32f, 0.34f, 0.37f, 1.0f}, nullptr, 1.0f, 0.55f);
    std::shared_ptr<Material> glow = [] {
        auto m = Lit({1.0f, 0.95f, 0.8f, 1.0f});
        m->emissionColor = {1.0f, 0.86f, 0.6f, 1.0f};
        return m;
    }();
    std::shared_ptr<Material> bark = Lit({0.36f, 0.26f, 0.17f, 1.0f});
    std::shared_ptr<Material> leaves =
        Lit(Vector4(1.0f), Textures::Noise(64, {0.25f, 0.46f, 0.2f, 1.0f}, 0.22f, 13), 2.0f);
    std::shared_ptr<Material> walls = [] {
        auto m = Lit(Vector4(1.0f),
                     GameTextures::Windows(4, 3, {0.93f, 0.9f, 0.84f, 1.0f},
                                           {0.22f, 0.3f, 0.38f, 1.0f}, 0.2f, 77),
                     12.0f, 0.15f);
        // Replaces the even scale set by Lit: the pattern repeats every 12 units across but every
        // 9 units up.
        m->mainTextureScale = {1.0f / 12.0f, 1.0f / 9.0f};
        return m;
    }();
    std::shared_ptr<Material> roofs =
        Lit(Vector4(1.0f), Textures::Noise(64, {0.9f, 0.9f, 0.9f, 1.0f}, 0.15f, 17), 2.0f);
};

const Materials& Looks() {
    // Built on the first call and then shared by all kinds, so changing one of these materials
    // changes every piece that uses it.
    static const Materials materials;
    return materials;
}

// The template of one kind: a root tagged "Grounds" carrying the collision surface, one
// renderer per material in use, and a collider for each solid obstacle.
Prefab MakePrefab(const std::string& name, PieceParts& parts) {
    struct Draw {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
    };
    const Materials& m = Looks();
    // Ribbon gives each vertex a straight-up normal, which would light the sloping verge as if it
    // were flat. This has to happen before the mesh is finished below.
    parts.grass.mesh().RecalculateNormals();
    auto draws = std::make_shared<std::vector<Draw>>();
    for (Draw d :
         {Draw{"Asphalt", parts.asphalt.Finish(), m.asphalt}, Draw{"Kerbs", parts.kerb, m.kerb},
          Draw{"Pavement", parts.paving.Finish(), m.paving},
          Draw{"Verge", parts.grass.Finish(), m.grass}, Draw{"Hedges", parts.hedge, m.hedge},
          Draw{"Lamps", parts.metal, m.metal}, Draw{"LampGlow", parts.glow, m.glow},
          Draw{"Trunks", parts.bark, m.bark}, Draw{"Leaves", parts.leaves, m.leaves},
          Draw{"Houses", parts.walls, m.walls}, Draw{"Roofs", parts.roofs, m.roofs}}) {
        // A kind without some feature gets no renderer for it: the fields straight, for one, has
        // no houses or roofs.
        if (!d.mesh->indices.empty()) {
            d.mesh->RecalculateBounds();
            draws->push_back(std::move(d));
        }
    }
    // The collision data is copied out and its indices converted to int. The prefab's function
    // holds it, like the draws and solids, through shared pointers, so it stays alive after
    // `parts` is gone and copying the function stays cheap.
    const Mesh& surface = parts.surface.mesh();
    auto vertices = std::make_shared<const std::vector<Vector3>>(surface.positions);
    auto triangles =
        std::make_shared<const std::vector<int>>(surface.indices.begin(), surface.indices.end());
    auto solids = std::make_shared<const std::vector<Solid>>(parts.solids);
    return Prefab(name, [name, draws, vertices, triangles, solids](Transform* parent) {
        GameObject* root = GameObject::Create(name, parent);
        root->SetTag("Grounds");
        root->AddComponent<MeshCollider>()->SetMesh(*vertices, *triangles);
        for (const Draw& d : *draws) {
            CreateMeshObject(d.name, d.mesh, d.material, root->transform());
        }
        for (const Solid& s : *solids) {
            GameObject* o = GameObject::Create("Solid", root->transform());
            // Local to the root, because solids are stored in the piece's own frame; the colliders
            // follow wherever the piece is laid.
            o->transform()->SetLocalPosition(s.centre);
            o->transform()->SetLocalRotation(Quat::Euler(0.0f, s.yaw, 0.0f));
            o->AddComponent<BoxCollider>()->SetSize(s.size);
        }
        return root;
    });
}

RoadPieceKind Kind(const std::string& name, RoadPieceKind::Role role, int weight, float exitYaw,
                   const std::vector<Vector3>& line, PieceParts& parts) {
    using Role = RoadPieceKind::Role;
    RoadPieceKind k;
    // Enough straights that one is always free: the road holds at most twenty pieces, and a
    // bend back towards the general direction is always allowed.
    k.copies = role == Role::Straight ? 6 : role == Role::Hill || role == Role::Junction ? 2 : 3;
    k.name = name;
    k.role = role;
    k.weight = weight;
    // How far the piece turns the road, in degrees, positive to the right. It has to agree with
    // the centre line: the bends pass 22.5 with the sign of their arc.
    k.exitYaw = exitYaw;
    k.centreLine = line;
    k.prefab = MakePrefab(name, parts);
    return k;
}

}  // namespace

std::vector<RoadPieceKind> MakeEndlessRoadPieces() {
    using Role = RoadPieceKind::Role;
    std::vector<RoadPieceKind> kinds;

    // Three straights, each dressed its own way.
    struct Straight {
        const char* name;
        unsigned seed;
        float firstLamp;
        // A plain function pointer, so the dressing lambdas cannot capture anything; what they
        // need comes in as arguments or constants.
        void (*dress)(PieceParts&, const std::vector<PathFrame>&, Dice&);
    };
    const Straight straights[] = {
        {"Straight_Village", 101u, 5.0f,
         [](PieceParts& p, const std::vector<PathFrame>& f, Dice& dice) {
             for (float side : {-1.0f, 1.0f}) {
                 // Houses at 13 and 37 m are at most 11 m wide, so at least 13 m stays open
                 // between them. Their fronts stand behind the verge, and the trees fill the strip
                 // before them.
                 House(p, PathFrameAt(f, 13.0f), side, dice.Range(18.0f, 22.0f), dice);
                 House(p, PathFrameAt(f, 37.0f), side, dice.Range(18.0f, 22.0f), dice);
             }
             Trees(p, f, kStraight, dice, 4, 8.0f, 14.0f);
         }},
        {"Straight_Fields", 202u, 12.0f,
         [](PieceParts& p, const std::vector<PathFrame>& f, Dice& dice) {
             Hedge(p, f, 1.0f, 0.0f, kStraight);
             Hedge(p, f, -1.0f, 0.0f, kStraight);
             // All of these are beyond the 20 m limit, so they have no colliders.
             Trees(p, f, kStraight, dice, 5, 22.0f, 40.0f);
         }},
        {"Straight_Woods", 303u, 20.0f,
         [](PieceParts& p, const std::vector<PathFrame>& f, Dice& dice) {
             Trees(p, f, kStraight, dice, 26, 9.0f, 40.0f);
         }},
    };
    for (const Straight& s : straights) {
        // A fresh generator for each straight, so changing the dressing of one leaves the others
        // as they were.
        Dice dice{s.seed};
        PieceParts p;
        const auto line = StraightLine(kStraight, 5.0f);
        const auto f = PathFrames(line);
        Carriageway(p, f, kStraight, {});
        Lamps(p, f, kStraight, {}, s.firstLamp);
        s.dress(p, f, dice);
        kinds.push_back(Kind(s.name, Role::Straight, 2, 0.0f, line, p));
    }
    for (float side : {-1.0f, 1.0f}) {
        Dice dice{side < 0.0f ? 404u : 505u};
        PieceParts p;
        const auto line = ArcLine(110.0f, 22.5f, side);
        const auto f = PathFrames(line);
        // Measured along the chords, which are slightly shorter than the true arc; the strips and
        // lamps have to use the same measure as the frames.
        const float length = f.back().distance;
        Carriageway(p, f, length, {});
        Lamps(p, f, length, {}, 8.0f);
        Trees(p, f, length, dice, 12, 10.0f, 32.0f);
        kinds.push_back(Kind(side < 0.0f ? "Bend_Left" : "Bend_Right",
                             side < 0.0f ? Role::BendLeft : Role::BendRight, 2, side * 22.5f, line,
                             p));
    }
    {
        Dice dice{606u};
        PieceParts p;
        constexpr float kHill = 120.0f;
        const auto line = StraightLine(kHill, 5.0f, 3.0f);
        const auto f = PathFrames(line);
        // Slightly more than `kHill`, since distance is measured up and down the slope.
        const float length = f.back().distance;
        Carriageway(p, f, length, {});
        Lamps(p, f, length, {}, 10.0f);
        Hedge(p, f, 1.0f, 20.0f, 100.0f);
        Trees(p, f, length, dice, 14, 18.0f, 40.0f);
        kinds.push_back(Kind("Hill", Role::Hill, 1, 0.0f, line, p));
    }
    {
        Dice dice{707u};
        PieceParts p;
        const auto line = StraightLine(kStraight, 5.0f);
        const auto f = PathFrames(line);
        const float at = kStraight * 0.5f;
        // The opening is exactly as wide as the side street's carriageway. Markings, kerbs,
        // pavements and lamps each widen it by their own margin.
        const Gaps gaps{{at - kHalf, at + kHalf}};
        Carriageway(p, f, kStraight, gaps);
        Lamps(p, f, kStraight, gaps, 5.0f);
        for (float side : {-1.0f, 1.0f}) {
            // Both streets draw from the same generator in turn, so their houses differ from side
            // to side.
            SideStreet(p, PathFrameAt(f, at), side, dice);
        }
        kinds.push_back(Kind("Junction", Role::Junction, 1, 0.0f, line, p));
    }
    return kinds;
}

}  // namespace kerbside
