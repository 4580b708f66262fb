#include "platform/render/Geometry.h"

#include <algorithm>
#include <cmath>

namespace kerbside::Geometry {
namespace {

constexpr float kTau = 2.0f * Mathf::PI;

// Builds meshes with the world's winding: a triangle is front-facing when it runs clockwise
// as seen from the side its normal points to. Triangles are turned round when needed, so
// callers only say which way a face looks.
class Builder {
public:
    std::uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& uv,
                         const Vector4& color = Vector4(1.0f)) {
        mesh_->positions.push_back(p);
        mesh_->normals.push_back(n);
        mesh_->uvs.push_back(uv);
        mesh_->colors.push_back(color);
        return static_cast<std::uint32_t>(mesh_->positions.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& facing) {
        const auto& p = mesh_->positions;
        Vector3 n = glm::cross(p[b] - p[a], p[c] - p[a]);
        if (glm::dot(n, facing) < 0.0f) {
            std::swap(b, c);
        }
        mesh_->indices.insert(mesh_->indices.end(), {a, b, c});
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& n = mesh_->normals;
        Triangle(a, b, c, n[a] + n[b] + n[c]);
    }
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A flat rectangle around `center` facing `normal`, spanned by half-vectors `r` and `u`.
    void Face(const Vector3& center, const Vector3& normal, const Vector3& r, const Vector3& u,
              const Vector2& uvSize, const Vector4& color = Vector4(1.0f)) {
        std::uint32_t a = Vertex(center - r - u, normal, {0.0f, 0.0f}, color);
        std::uint32_t b = Vertex(center - r + u, normal, {0.0f, uvSize.y}, color);
        std::uint32_t c = Vertex(center + r + u, normal, uvSize, color);
        std::uint32_t d = Vertex(center + r - u, normal, {uvSize.x, 0.0f}, color);
        Triangle(a, b, c, normal);
        Triangle(a, c, d, normal);
    }
    std::shared_ptr<Mesh> Finish() {
        mesh_->RecalculateBounds();
        return mesh_;
    }
    Mesh& mesh() { return *mesh_; }

private:
    std::shared_ptr<Mesh> mesh_ = Mesh::Create();
};

struct Frame {
    Vector3 position;
    Vector3 right;
    float distance;
};

// Points of a polyline with a sideways vector (mitred at corners) and the distance along it.
std::vector<Frame> Frames(const std::vector<Vector3>& line) {
    std::vector<Frame> frames;
    float distance = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        Vector3 prev = i > 0 ? line[i] - line[i - 1] : Vector3(0.0f);
        Vector3 next = i + 1 < line.size() ? line[i + 1] - line[i] : Vector3(0.0f);
        prev.y = 0.0f;
        next.y = 0.0f;
        Vector3 dir = Vec3::Normalized(Vec3::Normalized(prev) + Vec3::Normalized(next));
        if (dir == Vector3(0.0f)) {
            dir = Vec3::forward;
        }
        Vector3 right{dir.z, 0.0f, -dir.x};
        // Keep the strip's width at a corner.
        Vector3 seg = Vec3::Normalized(next != Vector3(0.0f) ? next : prev);
        Vector3 segRight{seg.z, 0.0f, -seg.x};
        float cosHalf = std::max(glm::dot(right, segRight), 0.35f);
        if (i > 0) {
            distance += Vec3::Distance(line[i], line[i - 1]);
        }
        frames.push_back({line[i], right / cosHalf, distance});
    }
    return frames;
}

Frame FrameAt(const std::vector<Frame>& frames, float distance) {
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (distance <= frames[i].distance || i + 1 == frames.size()) {
            const Frame& a = frames[i - 1];
            const Frame& b = frames[i];
            float span = std::max(b.distance - a.distance, 1e-6f);
            float t = Mathf::Clamp01((distance - a.distance) / span);
            return {glm::mix(a.position, b.position, t), glm::mix(a.right, b.right, t), distance};
        }
    }
    return frames.front();
}

// A strip between lateral offsets `from` and `to` along the frames' stretch [start, end].
void Strip(Builder& b, const std::vector<Frame>& frames, float from, float to, float start,
           float end, float lift, const Vector4& color, bool metricUv) {
    std::vector<Frame> part{FrameAt(frames, start)};
    for (const Frame& f : frames) {
        if (f.distance > start && f.distance < end) {
            part.push_back(f);
        }
    }
    part.push_back(FrameAt(frames, end));
    std::uint32_t prevL = 0, prevR = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const Frame& f = part[i];
        Vector3 up{0.0f, lift, 0.0f};
        float v = metricUv ? f.distance : f.distance / std::max(to - from, 1e-3f);
        std::uint32_t l = b.Vertex(f.position + f.right * from + up, Vec3::up,
                                   {metricUv ? from : 0.0f, v}, color);
        std::uint32_t r =
            b.Vertex(f.position + f.right * to + up, Vec3::up, {metricUv ? to : 1.0f, v}, color);
        if (i > 0) {
            b.Quad(prevL, l, r, prevR);
        }
        prevL = l;
        prevR = r;
    }
}

}  // namespace

std::shared_ptr<Mesh> Box(const Vector3& size) {
    Builder b;
    Vector3 h = size * 0.5f;
    b.Face({0, 0, -h.z}, Vec3::back, {h.x, 0, 0}, {0, h.y, 0}, {size.x, size.y});
    b.Face({0, 0, h.z}, Vec3::forward, {h.x, 0, 0}, {0, h.y, 0}, {size.x, size.y});
    b.Face({-h.x, 0, 0}, Vec3::left, {0, 0, h.z}, {0, h.y, 0}, {size.z, size.y});
    b.Face({h.x, 0, 0}, Vec3::right, {0, 0, h.z}, {0, h.y, 0}, {size.z, size.y});
    b.Face({0, h.y, 0}, Vec3::up, {h.x, 0, 0}, {0, 0, h.z}, {size.x, size.z});
    b.Face({0, -h.y, 0}, Vec3::down, {h.x, 0, 0}, {0, 0, h.z}, {size.x, size.z});
    return b.Finish();
}

std::shared_ptr<Mesh> RoundedBox(const Vector3& size, float radius, int segments) {
    Vector3 h = size * 0.5f;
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
            if (v > c.back() + 1e-6f) {
                c.push_back(v);
            }
        }
        return c;
    };
    Builder b;
    struct FaceAxes {
        int normalAxis;
        float sign;
        int uAxis;
        int vAxis;
    };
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
                Vector3 core = glm::clamp(p, -inner, inner);
                Vector3 n = Vec3::Normalized(p - core);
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
    Builder b;
    float hy = height * 0.5f;
    std::vector<std::uint32_t> bottom, top;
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
    if (lift > 0.0f && rings % 2 == 1) {
        ++rings;
    }
    Builder b;
    std::vector<std::uint32_t> grid;
    for (int j = 0; j <= rings; ++j) {
        float polar = Mathf::PI * j / rings;  // 0 at the top
        for (int i = 0; i <= segments; ++i) {
            float a = kTau * i / segments;
            Vector3 n{std::sin(polar) * std::sin(a), std::cos(polar),
                      std::sin(polar) * std::cos(a)};
            Vector3 p = n * radius;
            if (lift > 0.0f) {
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
    int rows = static_cast<int>(grid.size()) / (segments + 1);
    int w = segments + 1;
    for (int j = 0; j + 1 < rows; ++j) {
        for (int i = 0; i < segments; ++i) {
            std::uint32_t a = grid[j * w + i], bb = grid[j * w + i + 1];
            std::uint32_t c = grid[(j + 1) * w + i + 1], d = grid[(j + 1) * w + i];
            const auto& p = b.mesh().positions;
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
    float lift = std::max(height * 0.5f - radius, 0.0f);
    if (lift <= 0.0f) {
        return Ball(radius, segments, segments, 0.0f);
    }
    return Ball(radius, segments, segments % 2 ? segments + 1 : segments, lift);
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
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
        std::uint32_t tip = b.Vertex({0, height, 0}, sideNormal(am), {(i + 0.5f) / segments, 1.0f});
        b.Triangle(p0, tip, p1);
    }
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
    Builder b;
    std::vector<std::uint32_t> grid;
    for (int j = 0; j <= subdivisions; ++j) {
        for (int i = 0; i <= subdivisions; ++i) {
            float u = static_cast<float>(i) / subdivisions,
                  v = static_cast<float>(j) / subdivisions;
            grid.push_back(b.Vertex({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, Vec3::up,
                                    Vector2(u, v) * uvScale));
        }
    }
    int w = subdivisions + 1;
    for (int j = 0; j < subdivisions; ++j) {
        for (int i = 0; i < subdivisions; ++i) {
            b.Quad(grid[j * w + i], grid[(j + 1) * w + i], grid[(j + 1) * w + i + 1],
                   grid[j * w + i + 1]);
        }
    }
    return b.Finish();
}

std::shared_ptr<Mesh> RoadStrip(const std::vector<Vector3>& centreLine, const RoadStripOptions& o) {
    Builder b;
    if (centreLine.size() < 2) {
        return b.Finish();
    }
    std::vector<Frame> frames = Frames(centreLine);
    float length = frames.back().distance;
    float half = o.width * 0.5f;
    Strip(b, frames, -half, half, 0.0f, length, 0.0f, o.asphaltColor, true);
    float lw = o.lineWidth * 0.5f;
    if (o.edgeLines) {
        float edge = half - 0.25f;
        Strip(b, frames, -edge - lw, -edge + lw, 0.0f, length, o.markingHeight, o.markingColor,
              true);
        Strip(b, frames, edge - lw, edge + lw, 0.0f, length, o.markingHeight, o.markingColor, true);
    }
    int lanes = std::max(o.lanes, 1);
    float laneWidth = o.width / lanes;
    for (int k = 1; k < lanes; ++k) {
        float offset = -half + laneWidth * k;
        bool centre = lanes % 2 == 0 && k == lanes / 2;
        if (o.dashLength <= 0.0f || (centre && lanes >= 4)) {
            Strip(b, frames, offset - lw, offset + lw, 0.0f, length, o.markingHeight,
                  o.markingColor, true);
            continue;
        }
        float period = o.dashLength + o.gapLength;
        for (float s = o.gapLength * 0.5f; s < length; s += period) {
            Strip(b, frames, offset - lw, offset + lw, s, std::min(s + o.dashLength, length),
                  o.markingHeight, o.markingColor, true);
        }
    }
    return b.Finish();
}

std::shared_ptr<Mesh> Kerb(const std::vector<Vector3>& line, float width, float height) {
    Builder b;
    if (line.size() < 2) {
        return b.Finish();
    }
    std::vector<Frame> frames = Frames(line);
    Vector3 up{0.0f, height, 0.0f};
    std::uint32_t pTopIn = 0, pTopOut = 0, pInTop = 0, pInLow = 0, pOutTop = 0, pOutLow = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        Vector3 side = Vec3::Normalized(f.right);
        Vector3 in = f.position;
        Vector3 out = f.position + f.right * width;
        float v = f.distance;
        std::uint32_t topIn = b.Vertex(in + up, Vec3::up, {0.0f, v});
        std::uint32_t topOut = b.Vertex(out + up, Vec3::up, {width, v});
        std::uint32_t inTop = b.Vertex(in + up, -side, {height, v});
        std::uint32_t inLow = b.Vertex(in, -side, {0.0f, v});
        std::uint32_t outTop = b.Vertex(out + up, side, {height, v});
        std::uint32_t outLow = b.Vertex(out, side, {0.0f, v});
        if (i > 0) {
            b.Quad(pTopIn, topIn, topOut, pTopOut);
            b.Quad(pInLow, inLow, inTop, pInTop);
            b.Quad(pOutLow, outLow, outTop, pOutTop);
        }
        if (i == 0 || i + 1 == frames.size()) {
            Vector3 along = Vec3::Normalized(i == 0 ? line[1] - line[0] : line[i] - line[i - 1]);
            along.y = 0.0f;
            Vector3 n = i == 0 ? -along : along;
            b.Face((in + out) * 0.5f + up * 0.5f, n, (out - in) * 0.5f, up * 0.5f, {width, height});
        }
        pTopIn = topIn;
        pTopOut = topOut;
        pInTop = inTop;
        pInLow = inLow;
        pOutTop = outTop;
        pOutLow = outLow;
    }
    return b.Finish();
}

}  // namespace kerbside::Geometry
