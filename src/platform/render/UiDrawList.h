#pragma once

#include <cstdint>
#include <vector>

#include "platform/object/Math.h"

namespace kerbside {

class Texture;

struct UIVertex {
    Vector2 position;  // screen pixels, y up
    Vector2 uv;
    Vector4 color;
};

// The UI triangles of a frame as the renderer takes them: vertices, indices, and runs of
// indices that share one texture. The UI builds it; the renderer only draws it.
struct UIDrawList {
    struct Command {
        const Texture* texture = nullptr;  // null: white
        std::uint32_t indexStart = 0;
        std::uint32_t indexCount = 0;
    };
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Command> commands;
    // Changes when the content does, and only then, so the renderer uploads only new lists.
    std::uint64_t version = 0;

    void Clear();
    // Adds a quad given by four corners (bottom-left, bottom-right, top-right, top-left).
    void AddQuad(const Texture* texture, const Vector2 corners[4], const Vector2 uvs[4],
                 const Vector4& color);
    // Adds a convex polygon as a fan around its first vertex.
    void AddFan(const Texture* texture, const std::vector<UIVertex>& polygon);
    // Appends another list's triangles after this one's.
    void Append(const UIDrawList& other);
    // Total screen area covered by the triangles (tests and fill checks).
    float Area() const;
    // Whether both lists draw the same triangles with the same textures (versions aside).
    bool SameDrawing(const UIDrawList& other) const;
};

// Where the renderer gets the UI to draw over the 3D view: an engine module of the UI.
class UiDrawSource {
public:
    virtual ~UiDrawSource() = default;
    // The UI as it stands now.
    virtual const UIDrawList& UiDrawData() = 0;
};

}  // namespace kerbside
