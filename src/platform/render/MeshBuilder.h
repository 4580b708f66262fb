#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Mesh.h"

namespace kerbside {

// Builds meshes with the world's winding: a triangle is front-facing when it runs clockwise
// as seen from the side its normal points to. Triangles are turned round when needed, so
// callers only say which way a face looks.
class MeshBuilder {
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

// A point of a polyline in the XZ plane with its sideways vector (mitred at corners, so a
// strip along the line keeps its width) and its distance along the line.
struct PathFrame {
    Vector3 position;
    Vector3 right;
    float distance;
};

std::vector<PathFrame> PathFrames(const std::vector<Vector3>& line);
// The frame `distance` along the line, between the two frames around it.
PathFrame PathFrameAt(const std::vector<PathFrame>& frames, float distance);
// An upward-facing strip between lateral offsets `from` and `to` over the stretch
// [start, end] of the frames, raised by `lift`; uvs in metres when `metricUv`, else 0..1
// across.
void AddStrip(MeshBuilder& b, const std::vector<PathFrame>& frames, float from, float to,
              float start, float end, float lift, const Vector4& color, bool metricUv);

}  // namespace kerbside
