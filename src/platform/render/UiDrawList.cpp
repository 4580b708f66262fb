/*
 * Collects UI triangles in one vertex and one index list, split into runs that share a texture.
 * Quads, fans and whole lists add their vertices, then indices offset by the earlier vertex count,
 * and end in AppendCommand, which lengthens the last run or starts a new one. Triangles keep the
 * order in which they were added. The methods here leave the version alone, so changing it is up
 * to the owner.
 */
#include "platform/render/UiDrawList.h"

#include <cmath>
#include <cstring>

namespace kerbside {

void UIDrawList::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
}

namespace {
void AppendCommand(UIDrawList& list, const Texture* texture, std::uint32_t start,
                   std::uint32_t count) {
    // Only the last run can grow, which keeps the drawing order: textures A, B, A stay three
    // commands, while two quads in a row with one texture become a single command of 12 indices.
    if (!list.commands.empty() && list.commands.back().texture == texture &&
        list.commands.back().indexStart + list.commands.back().indexCount == start) {
        list.commands.back().indexCount += count;
        return;
    }
    list.commands.push_back({texture, start, count});
}
}  // namespace

void UIDrawList::AddQuad(const Texture* texture, const Vector2 corners[4], const Vector2 uvs[4],
                         const Vector4& color) {
    auto base = static_cast<std::uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) {
        vertices.push_back({corners[i], uvs[i], color});
    }
    auto start = static_cast<std::uint32_t>(indices.size());
    // Two triangles sharing the diagonal from corner 0 to corner 2, so the corners must go round
    // the quad in order.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        indices.push_back(base + i);
    }
    AppendCommand(*this, texture, start, 6);
}

void UIDrawList::AddFan(const Texture* texture, const std::vector<UIVertex>& polygon) {
    if (polygon.size() < 3) {
        return;
    }
    auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), polygon.begin(), polygon.end());
    auto start = static_cast<std::uint32_t>(indices.size());
    // A polygon of n corners gives n - 2 triangles: five corners give (0,1,2), (0,2,3) and
    // (0,3,4), nine indices.
    for (std::uint32_t i = 1; i + 1 < polygon.size(); ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
    }
    AppendCommand(*this, texture, start, static_cast<std::uint32_t>(indices.size()) - start);
}

void UIDrawList::Append(const UIDrawList& other) {
    auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    auto start = static_cast<std::uint32_t>(indices.size());
    for (std::uint32_t i : other.indices) {
        indices.push_back(base + i);
    }
    for (const Command& c : other.commands) {
        // Run starts shift by the indices already here, and the first run can join this list's
        // last one if the textures match. `other` must be a different list, since its vectors are
        // read while these grow.
        AppendCommand(*this, c.texture, start + c.indexStart, c.indexCount);
    }
}

float UIDrawList::Area() const {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vector2 a = vertices[indices[i]].position;
        Vector2 b = vertices[indices[i + 1]].position;
        Vector2 c = vertices[indices[i + 2]].position;
        // Half the cross product of two edges; the absolute value makes the winding irrelevant.
        // Overlapping triangles count each time.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

bool UIDrawList::SameDrawing(const UIDrawList& other) const {
    const auto sameBytes = [](const auto& a, const auto& b) {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
    };
    if (!sameBytes(vertices, other.vertices) || !sameBytes(indices, other.indices) ||
        commands.size() != other.commands.size()) {
        return false;
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const Command& a = commands[i];
        const Command& b = other.commands[i];
        // Textures compare by address, so new pixels in the same texture do not count as a
        // difference.
        if (a.texture != b.texture || a.indexStart != b.indexStart ||
            a.indexCount != b.indexCount) {
            return false;
        }
    }
    return true;
}

}  // namespace kerbside
