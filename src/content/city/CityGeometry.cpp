/*
 * Collects the city's shapes into one mesh per surface and map cell, and its collision triangles
 * into two separate meshes. Quad, Flat and Box end in QuadInto, which appends to the mesh that
 * Bucket picks; Column and Ball pick theirs once and write to it directly, and Triangle sets the
 * winding for all of them. The drawing methods do not touch `ground` or `solid`, so a caller that
 * wants an obstacle has to add its collision shape as well.
 */
#include "content/city/CityGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kerbside {

CitySurface FacadeOf(const std::string& style) {
    if (style == "downtown") {
        return CitySurface::FacadeDowntown;
    }
    if (style == "shops") {
        return CitySurface::FacadeShops;
    }
    if (style == "industrial") {
        return CitySurface::FacadeIndustrial;
    }
    return CitySurface::FacadeResidential;
}

std::vector<CityPaint> PartitionRect(const CityRect& area, const std::vector<CityPaint>& paints,
                                     int base, bool joinRows) {
    std::vector<float> xs{area.min.x, area.max.x};
    std::vector<float> zs{area.min.y, area.max.y};
    for (const CityPaint& p : paints) {
        for (float x : {p.rect.min.x, p.rect.max.x}) {
            if (x > area.min.x && x < area.max.x) {
                xs.push_back(x);
            }
        }
        for (float z : {p.rect.min.y, p.rect.max.y}) {
            if (z > area.min.y && z < area.max.y) {
                zs.push_back(z);
            }
        }
    }
    auto tidy = [](std::vector<float>& v) {
        // Sorting first lets b - a stand without an absolute value. Cuts closer than 1 mm become
        // one, which avoids sliver pieces where two paints nearly share an edge.
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end(), [](float a, float b) { return b - a < 1e-3f; }),
                v.end());
    };
    tidy(xs);
    tidy(zs);
    std::vector<CityPaint> out;
    for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const CityRect cell{{xs[i], zs[j]}, {xs[i + 1], zs[j + 1]}};
            // The cuts follow the paints' own edges, so a cell lies inside or outside a paint as a
            // whole and testing its centre is enough.
            const Vector2 c = cell.center();
            int label = base;
            for (const CityPaint& p : paints) {
                if (p.rect.Contains(c)) {
                    label = p.label;
                }
            }
            // Joins to the left neighbour in the same row. Cuts at x 0, 4, 6 and 10 with labels 0,
            // 1, 0 give three pieces; if the middle label were 0 too, one piece from 0 to 10 would
            // come out.
            if (joinRows && i > 0 && !out.empty() && out.back().label == label &&
                std::abs(out.back().rect.max.x - cell.min.x) < 1e-4f &&
                std::abs(out.back().rect.min.y - cell.min.y) < 1e-4f) {
                out.back().rect.max.x = cell.max.x;
            } else {
                out.push_back({cell, label});
            }
        }
    }
    return out;
}

void CityCollision::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
    // Splits along the a-c diagonal, so the corners must go round the face in order. The winding
    // is kept as given, unlike in CityGeometry::Triangle.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// `center` is the middle of the box, while CityGeometry::Box stands on its base: the collision for
// a drawn box 1.8 m high goes 0.9 m above that base.
void CityCollision::Box(const Vector3& center, const Vector3& size, float yawDegrees) {
    const Quaternion q = Quat::AngleAxis(yawDegrees, Vec3::up);
    const Vector3 h = size * 0.5f;
    const int base = static_cast<int>(vertices.size());
    // The bits of i choose the sides: 1 for +X, 2 for +Y, 4 for +Z, so corner 5 is (+X, -Y, +Z).
    // kFaces depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        vertices.push_back(center + q * corner);
    }
    static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : kFaces) {
        triangles.insert(triangles.end(), {base + f[0], base + f[1], base + f[2], base + f[0],
                                           base + f[2], base + f[3]});
    }
}

void CityCollision::Append(const CityCollision& other) {
    // Taken before the insert: the other mesh's indices count from 0 and must be shifted past the
    // vertices already here.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (int t : other.triangles) {
        triangles.push_back(base + t);
    }
}

Mesh& CityGeometry::Bucket(CitySurface s, const Vector3& at) {
    // floor, not a plain cast: with 200 m cells x = -10 falls in cell -1, where a cast would put
    // it in cell 0 together with x = 10.
    return Bucket({static_cast<int>(s), static_cast<int>(std::floor(at.x / cellSize_)),
                   static_cast<int>(std::floor(at.z / cellSize_))});
}

Mesh& CityGeometry::Bucket(const Key& key) {
    // operator[] leaves a null pointer for a new key, so the mesh is made on first use. The
    // returned reference stays valid when the map grows, as the mesh lives behind a shared_ptr.
    auto& slot = meshes_[key];
    if (!slot) {
        slot = Mesh::Create();
    }
    return *slot;
}

// Turned to the winding the generated shapes use, so callers only say which way a face looks.
void CityGeometry::Triangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                            const Vector3& facing) {
    // Reads positions, so the vertices must already be in the mesh. A triangle whose normal points
    // against `facing` is reversed by swapping two corners.
    const Vector3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(n, facing) < 0.0f) {
        std::swap(b, c);
    }
    m.indices.insert(m.indices.end(), {a, b, c});
}

void CityGeometry::Quad(CitySurface s, const std::array<Vector3, 4>& p, const Vector3& normal,
                        const std::array<Vector2, 4>& uv, const Vector4& color) {
    // The middle of the p[0]-p[2] diagonal decides the cell, so a face crossing a cell border goes
    // whole into one mesh.
    QuadInto(Bucket(s, (p[0] + p[2]) * 0.5f), p, normal, uv, color);
}

void CityGeometry::QuadInto(Mesh& m, const std::array<Vector3, 4>& p, const Vector3& normal,
                            const std::array<Vector2, 4>& uv, const Vector4& color) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(p[i]);
        m.normals.push_back(normal);
        m.uvs.push_back(uv[i]);
        m.colors.push_back(color);
    }
    Triangle(m, base, base + 1, base + 2, normal);
    Triangle(m, base, base + 2, base + 3, normal);
}

void CityGeometry::Flat(CitySurface s, const CityRect& r, float y, const Vector4& color,
                        float tile) {
    FlatInto(nullptr, s, r, y, color, tile);
}

void CityGeometry::Backdrop(CitySurface s, const CityRect& r, float y, const Vector4& color,
                            float tile) {
    // A cell number far from those of ordinary map positions, so the backdrop does not mix with a
    // real cell of the same surface.
    constexpr int kBackdropCell = std::numeric_limits<int>::min();
    FlatInto(&Bucket({static_cast<int>(s), kBackdropCell, kBackdropCell}), s, r, y, color, tile);
}

// Into `m`, or the map cell's mesh when null.
void CityGeometry::FlatInto(Mesh* m, CitySurface s, const CityRect& r, float y,
                            const Vector4& color, float tile) {
    if (r.max.x <= r.min.x || r.max.y <= r.min.y) {
        return;
    }
    const std::array<Vector3, 4> p{Vector3(r.min.x, y, r.min.y), Vector3(r.max.x, y, r.min.y),
                                   Vector3(r.max.x, y, r.max.y), Vector3(r.min.x, y, r.max.y)};
    std::array<Vector2, 4> uv;
    for (int i = 0; i < 4; ++i) {
        // World position sets the uv, so adjoining rectangles continue the texture: x = 10 with a
        // 4 m tile gives u = 2.5 in either piece.
        uv[i] = Vector2(p[i].x, p[i].z) / tile;
    }
    QuadInto(m ? *m : Bucket(s, (p[0] + p[2]) * 0.5f), p, Vec3::up, uv, color);
}

void CityGeometry::Box(CitySurface sides, CitySurface top, const Vector3& base, const Vector3& size,
                       float yawDegrees, const Vector4& color, const Vector2& uvTile,
                       const Vector4& topColor) {
    const Quaternion q = Quat::AngleAxis(yawDegrees, Vec3::up);
    const Vector3 h{size.x * 0.5f, size.y, size.z * 0.5f};
    auto corner = [&](float x, float y, float z) { return base + q * Vector3(x, y, z); };
    struct Side {
        Vector3 a, b;  // bottom corners in the box's axes
        float width;
    };
    const Side faces[4] = {{{-h.x, 0, -h.z}, {h.x, 0, -h.z}, size.x},
                           {{h.x, 0, -h.z}, {h.x, 0, h.z}, size.z},
                           {{h.x, 0, h.z}, {-h.x, 0, h.z}, size.x},
                           {{-h.x, 0, h.z}, {-h.x, 0, -h.z}, size.z}};
    for (const Side& f : faces) {
        const Vector3 a = base + q * f.a;
        const Vector3 b = base + q * f.b;
        const Vector3 up{0.0f, size.y, 0.0f};
        const Vector3 normal = Vec3::Normalized(glm::cross(b - a, Vec3::up));
        // The cross product may point either way, so it is checked against the direction from the
        // middle of the base to the face and flipped if it points inward.
        const Vector3 outward = glm::dot(normal, (a + b) * 0.5f - base) >= 0.0f ? normal : -normal;
        const float u = f.width / uvTile.x;
        const float v = size.y / uvTile.y;
        Quad(sides, {a, b, b + up, a + up}, outward,
             {Vector2(0, 0), Vector2(u, 0), Vector2(u, v), Vector2(0, v)}, color);
    }
    const std::array<Vector3, 4> lid{corner(-h.x, h.y, -h.z), corner(h.x, h.y, -h.z),
                                     corner(h.x, h.y, h.z), corner(-h.x, h.y, h.z)};
    std::array<Vector2, 4> uv;
    for (int i = 0; i < 4; ++i) {
        uv[i] = Vector2(lid[i].x, lid[i].z) / 4.0f;
    }
    // A negative red, the default, means the lid takes the sides' colour.
    Quad(top, lid, Vec3::up, uv, topColor.x < 0.0f ? color : topColor);
}

void CityGeometry::Column(CitySurface s, const Vector3& base, float radius, float height,
                          int segments, const Vector4& color) {
    // The base alone picks the mesh, so a column is never split between cells. Just the side faces
    // are built, each with one flat normal and no ends.
    Mesh& m = Bucket(s, base);
    const float step = 2.0f * Mathf::PI / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        const float a0 = step * static_cast<float>(i);
        const float a1 = a0 + step;
        const Vector3 d0{std::cos(a0), 0.0f, std::sin(a0)};
        const Vector3 d1{std::cos(a1), 0.0f, std::sin(a1)};
        const Vector3 n = Vec3::Normalized(d0 + d1);
        const auto k = static_cast<std::uint32_t>(m.positions.size());
        for (const Vector3& p :
             {base + d0 * radius, base + d1 * radius, base + d1 * radius + Vector3(0, height, 0),
              base + d0 * radius + Vector3(0, height, 0)}) {
            m.positions.push_back(p);
            m.normals.push_back(n);
            m.uvs.push_back(Vector2(0.0f));
            m.colors.push_back(color);
        }
        Triangle(m, k, k + 1, k + 2, n);
        Triangle(m, k, k + 2, k + 3, n);
    }
}

void CityGeometry::Ball(CitySurface s, const Vector3& center, const Vector3& radii,
                        const Vector4& color) {
    Mesh& m = Bucket(s, center);
    static const Vector3 kAxes[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                     {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    static constexpr int kFaces[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                                         {0, 3, 4}, {4, 3, 1}, {1, 3, 5}, {5, 3, 0}};
    auto emit = [&](const Vector3& a, const Vector3& b, const Vector3& c) {
        const Vector3 mid = Vec3::Normalized(a + b + c);
        const auto k = static_cast<std::uint32_t>(m.positions.size());
        for (const Vector3& p : {a, b, c}) {
            m.positions.push_back(center + p * radii);
            // Blends 60% of the vertex direction with 40% of the facet's, which softens the edges
            // but keeps the facets visible. The normals come from the unit sphere, so uneven radii
            // do not change them.
            m.normals.push_back(Vec3::Normalized(p * 0.6f + mid * 0.4f));
            m.uvs.push_back(Vector2(0.0f));
            m.colors.push_back(color);
        }
        Triangle(m, k, k + 1, k + 2, mid);
    };
    for (const auto& f : kFaces) {
        const Vector3 a = kAxes[f[0]], b = kAxes[f[1]], c = kAxes[f[2]];
        // Pushes each edge's midpoint out to the unit sphere: (1, 0, 0) and (0, 1, 0) give about
        // (0.707, 0.707, 0). Eight faces in four parts make 32 triangles.
        const Vector3 ab = Vec3::Normalized(a + b), bc = Vec3::Normalized(b + c),
                      ca = Vec3::Normalized(c + a);
        emit(a, ab, ca);
        emit(ab, b, bc);
        emit(ca, bc, c);
        emit(ab, bc, ca);
    }
}

void CityGeometry::Append(const CityGeometry& other) {
    // Cell numbers are matched as they are, so both sides need the same cell size. Each mesh is
    // appended to one owned here, not shared with `other`.
    for (const auto& [key, mesh] : other.meshes_) {
        auto& slot = meshes_[key];
        if (!slot) {
            slot = Mesh::Create();
        }
        slot->Append(*mesh);
    }
    ground.Append(other.ground);
    solid.Append(other.solid);
    lamps.insert(lamps.end(), other.lamps.begin(), other.lamps.end());
}

std::size_t CityGeometry::vertexCount() const {
    std::size_t n = 0;
    for (const auto& [key, mesh] : meshes_) {
        n += mesh->positions.size();
    }
    return n;
}

}  // namespace kerbside
