/*
 * Builds meshes for simple shapes. Each shape fills its own MeshBuilder with vertices (position,
 * normal, uv), joins them into triangles by index and returns the finished mesh, so calls share no
 * state. Vertices are doubled wherever the normal or the uv must jump, as at a cap's rim or where
 * a texture wraps round. Sphere and Capsule both go through Ball, and segment counts that are too
 * low are raised rather than refused.
 */
#include "platform/render/Geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/render/MeshBuilder.h"

namespace kerbside::Geometry {
namespace {

constexpr float kTau = 2.0f * Mathf::PI;

}  // namespace

std::shared_ptr<Mesh> Box(const Vector3& size) {
    MeshBuilder b;
    Vector3 h = size * 0.5f;
    // Each face is given by its centre, its normal, two half-edges and its uv extent. The extent
    // is the side lengths themselves, so a 2 by 3 face gets uvs in metres, not 0..1.
    b.Face({0, 0, -h.z}, Vec3::back, {h.x, 0, 0}, {0, h.y, 0}, {size.x, size.y});
    b.Face({0, 0, h.z}, Vec3::forward, {h.x, 0, 0}, {0, h.y, 0}, {size.x, size.y});
    b.Face({-h.x, 0, 0}, Vec3::left, {0, 0, h.z}, {0, h.y, 0}, {size.z, size.y});
    b.Face({h.x, 0, 0}, Vec3::right, {0, 0, h.z}, {0, h.y, 0}, {size.z, size.y});
    b.Face({0, h.y, 0}, Vec3::up, {h.x, 0, 0}, {0, 0, h.z}, {size.x, size.z});
    b.Face({0, -h.y, 0}, Vec3::down, {h.x, 0, 0}, {0, 0, h.z}, {size.x, size.z});
    return b.Finish();
}

// Lays a grid over each face of the sharp box, then pulls each grid point in to lie `radius` away
// from a smaller inner box. Flat areas, edges and corners all come from that one step.
std::shared_ptr<Mesh> RoundedBox(const Vector3& size, float radius, int segments) {
    Vector3 h = size * 0.5f;
    // A radius above half the smallest side would turn the inner box inside out: for a 1 x 2 x 3
    // box, 5 becomes 0.5. A radius of 0 or less leaves nothing to round and gives a plain Box.
    radius = Mathf::Clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    segments = std::max(segments, 1);
    if (radius <= 0.0f) {
        return Box(size);
    }
    Vector3 inner = h - Vector3(radius);
    // Grid coordinates along an axis of half-length `half`: fine steps over the rounded ends.
    auto coords = [&](float half, float in) {
        std::vector<float> c;
        for (int i = 0; i <= segments; ++i) {
            c.push_back(-half + (half - in) * static_cast<float>(i) / segments);
        }
        for (int i = 0; i <= segments; ++i) {
            float v = in + (half - in) * static_cast<float>(i) / segments;
            // With half 1, in 0.8 and 2 segments the steps are -1, -0.9, -0.8, 0.8, 0.9, 1. When
            // the radius takes up the whole half side, `in` is 0 and both runs contain 0; the test
            // drops the second one, which would make a strip of zero width.
            if (v > c.back() + 1e-6f) {
                c.push_back(v);
            }
        }
        return c;
    };
    MeshBuilder b;
    struct FaceAxes {
        int normalAxis;
        float sign;
        int uAxis;
        int vAxis;
    };
    // Opposite faces use the same u and v axes, so the same index order turns the other way seen
    // from outside. That is why the face normal goes along with each triangle below.
    const FaceAxes faces[6] = {{0, 1, 2, 1},  {0, -1, 2, 1}, {1, 1, 0, 2},
                               {1, -1, 0, 2}, {2, 1, 0, 1},  {2, -1, 0, 1}};
    for (const FaceAxes& f : faces) {
        std::vector<float> us = coords(h[f.uAxis], inner[f.uAxis]);
        std::vector<float> vs = coords(h[f.vAxis], inner[f.vAxis]);
        Vector3 faceNormal(0.0f);
        faceNormal[f.normalAxis] = f.sign;
        std::vector<std::uint32_t> grid;
        for (float v : vs) {
            for (float u : us) {
                Vector3 p(0.0f);
                p[f.normalAxis] = f.sign * h[f.normalAxis];
                p[f.uAxis] = u;
                p[f.vAxis] = v;
                // The nearest point of the inner box. For a cube of side 2 and radius 0.2, p = (1,
                // 1, 0) gives core (0.8, 0.8, 0), normal (0.71, 0.71, 0) and a vertex at about
                // (0.94, 0.94, 0). Two faces that meet compute the same position and normal along
                // their common edge, so no crease shows there.
                Vector3 core = glm::clamp(p, -inner, inner);
                Vector3 n = Vec3::Normalized(p - core);
                // p is always `radius` outside the inner box along the face's axis, so this covers
                // only a difference too small to normalize.
                if (n == Vector3(0.0f)) {
                    n = faceNormal;
                }
                Vector2 uv{(u + h[f.uAxis]), (v + h[f.vAxis])};
                grid.push_back(b.Vertex(core + n * radius, n, uv));
            }
        }
        std::size_t w = us.size();
        for (std::size_t j = 0; j + 1 < vs.size(); ++j) {
            for (std::size_t i = 0; i + 1 < w; ++i) {
                // a and c are opposite corners of the cell; both triangles share that diagonal.
                std::uint32_t a = grid[j * w + i], c = grid[(j + 1) * w + i + 1];
                std::uint32_t bb = grid[(j + 1) * w + i], d = grid[j * w + i + 1];
                b.Triangle(a, bb, c, faceNormal);
                b.Triangle(a, c, d, faceNormal);
            }
        }
    }
    return b.Finish();
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    MeshBuilder b;
    float hy = height * 0.5f;
    std::vector<std::uint32_t> bottom, top;
    // One column more than there are segments: the last stands where the first does but has u = 1
    // instead of 0. Sharing them would squeeze the whole texture backwards into the last segment.
    // Angle 0 points along +Z and a quarter turn along +X.
    for (int i = 0; i <= segments; ++i) {
        float a = kTau * i / segments;
        Vector3 n{std::sin(a), 0.0f, std::cos(a)};
        float u = static_cast<float>(i) / segments;
        bottom.push_back(b.Vertex(n * radius + Vector3(0, -hy, 0), n, {u, 0.0f}));
        top.push_back(b.Vertex(n * radius + Vector3(0, hy, 0), n, {u, 1.0f}));
    }
    for (int i = 0; i < segments; ++i) {
        b.Quad(bottom[i], top[i], top[i + 1], bottom[i + 1]);
    }
    // The caps need their own rim vertices, since their normals point along Y while those of the
    // wall point outwards. Their uvs cut a disc out of the middle of the texture.
    for (float side : {-1.0f, 1.0f}) {
        Vector3 n{0.0f, side, 0.0f};
        std::uint32_t centre = b.Vertex({0.0f, side * hy, 0.0f}, n, {0.5f, 0.5f});
        std::vector<std::uint32_t> rim;
        for (int i = 0; i <= segments; ++i) {
            float a = kTau * i / segments;
            Vector2 d{std::sin(a), std::cos(a)};
            rim.push_back(b.Vertex({d.x * radius, side * hy, d.y * radius}, n,
                                   {0.5f + d.x * 0.5f, 0.5f + d.y * 0.5f}));
        }
        for (int i = 0; i < segments; ++i) {
            b.Triangle(centre, rim[i], rim[i + 1], n);
        }
    }
    return b.Finish();
}

namespace {
// A latitude-longitude ball; rings above the equator are lifted by `lift`, below lowered.
std::shared_ptr<Mesh> Ball(float radius, int segments, int rings, float lift) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    // The split for a capsule needs a ring exactly on the equator, which only an even number of
    // rings has.
    if (lift > 0.0f && rings % 2 == 1) {
        ++rings;
    }
    MeshBuilder b;
    std::vector<std::uint32_t> grid;
    for (int j = 0; j <= rings; ++j) {
        float polar = Mathf::PI * j / rings;  // 0 at the top
        for (int i = 0; i <= segments; ++i) {
            float a = kTau * i / segments;
            Vector3 n{std::sin(polar) * std::sin(a), std::cos(polar),
                      std::sin(polar) * std::cos(a)};
            Vector3 p = n * radius;
            if (lift > 0.0f) {
                // The equator itself goes up with the top half. With 4 rings, rows 0 to 2 are
                // raised and 3 and 4 lowered; the lowered copy of row 2 is put in between, and the
                // ordinary row-to-row triangles then form the straight wall.
                p.y += (2 * j <= rings) ? lift : -lift;
            }
            grid.push_back(b.Vertex(
                p, n, {static_cast<float>(i) / segments, 1.0f - static_cast<float>(j) / rings}));
        }
        // The capsule's middle: a second copy of the equator, lowered.
        if (lift > 0.0f && 2 * j == rings) {
            for (int i = 0; i <= segments; ++i) {
                float a = kTau * i / segments;
                Vector3 n{std::sin(a), 0.0f, std::cos(a)};
                grid.push_back(b.Vertex(n * radius - Vector3(0, lift, 0), n,
                                        {static_cast<float>(i) / segments, 0.5f}));
            }
        }
    }
    // Counted from the grid because a capsule has one row more than a sphere with the same rings.
    int rows = static_cast<int>(grid.size()) / (segments + 1);
    int w = segments + 1;
    for (int j = 0; j + 1 < rows; ++j) {
        for (int i = 0; i < segments; ++i) {
            std::uint32_t a = grid[j * w + i], bb = grid[j * w + i + 1];
            std::uint32_t c = grid[(j + 1) * w + i + 1], d = grid[(j + 1) * w + i];
            const auto& p = b.mesh().positions;
            // At a pole the whole row falls on one point, so one triangle of each cell there has
            // no area and is left out. The tolerance is needed because the sine of a float pi is
            // not exactly 0.
            if (Vec3::Distance(p[a], p[bb]) > 1e-6f) {
                b.Triangle(a, bb, c);
            }
            if (Vec3::Distance(p[c], p[d]) > 1e-6f) {
                b.Triangle(a, c, d);
            }
        }
    }
    return b.Finish();
}
}  // namespace

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    return Ball(radius, segments, rings, 0.0f);
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments) {
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5. If the height is no
    // more than the diameter there is no straight part, and the result is a full ball of `radius`,
    // even when that is taller than `height`.
    float lift = std::max(height * 0.5f - radius, 0.0f);
    if (lift <= 0.0f) {
        return Ball(radius, segments, segments, 0.0f);
    }
    return Ball(radius, segments, segments % 2 ? segments + 1 : segments, lift);
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    MeshBuilder b;
    // The upward share of the side normal. Radius 1 and height 2 give 0.5, and (sin a, 0.5, cos a)
    // is at right angles to the line from rim to tip. The lower limit on height avoids dividing by
    // zero.
    float slope = radius / std::max(height, 1e-6f);
    for (int i = 0; i < segments; ++i) {
        float a0 = kTau * i / segments, a1 = kTau * (i + 1) / segments, am = (a0 + a1) * 0.5f;
        auto sideNormal = [&](float a) {
            return Vec3::Normalized(Vector3(std::sin(a), slope, std::cos(a)));
        };
        std::uint32_t p0 = b.Vertex({std::sin(a0) * radius, 0, std::cos(a0) * radius},
                                    sideNormal(a0), {static_cast<float>(i) / segments, 0});
        std::uint32_t p1 = b.Vertex({std::sin(a1) * radius, 0, std::cos(a1) * radius},
                                    sideNormal(a1), {static_cast<float>(i + 1) / segments, 0});
        // Each segment has its own tip vertex, because a single shared one could hold only one
        // normal; it takes the direction halfway between its two rim points. Neighbouring segments
        // repeat a rim point with the same normal, so the side still shades smoothly.
        std::uint32_t tip = b.Vertex({0, height, 0}, sideNormal(am), {(i + 0.5f) / segments, 1.0f});
        b.Triangle(p0, tip, p1);
    }
    // The base repeats the rim with normals facing down, which keeps the edge sharp.
    std::uint32_t centre = b.Vertex({0, 0, 0}, Vec3::down, {0.5f, 0.5f});
    std::vector<std::uint32_t> rim;
    for (int i = 0; i <= segments; ++i) {
        float a = kTau * i / segments;
        rim.push_back(b.Vertex({std::sin(a) * radius, 0, std::cos(a) * radius}, Vec3::down,
                               {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f}));
    }
    for (int i = 0; i < segments; ++i) {
        b.Triangle(centre, rim[i], rim[i + 1], Vec3::down);
    }
    return b.Finish();
}

std::shared_ptr<Mesh> Plane(float width, float depth, int subdivisions, const Vector2& uvScale) {
    subdivisions = std::max(subdivisions, 1);
    MeshBuilder b;
    std::vector<std::uint32_t> grid;
    for (int j = 0; j <= subdivisions; ++j) {
        for (int i = 0; i <= subdivisions; ++i) {
            float u = static_cast<float>(i) / subdivisions,
                  v = static_cast<float>(j) / subdivisions;
            grid.push_back(b.Vertex({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, Vec3::up,
                                    Vector2(u, v) * uvScale));
        }
    }
    // Rows of the grid are one longer than the number of cells: 2 subdivisions make 9 vertices and
    // 4 quads. Stepping by `subdivisions` instead would join points of different rows.
    int w = subdivisions + 1;
    for (int j = 0; j < subdivisions; ++j) {
        for (int i = 0; i < subdivisions; ++i) {
            b.Quad(grid[j * w + i], grid[(j + 1) * w + i], grid[(j + 1) * w + i + 1],
                   grid[j * w + i + 1]);
        }
    }
    return b.Finish();
}

}  // namespace kerbside::Geometry
