#pragma once

#include <cstdint>
#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

class RectTransform;
class Texture;

struct UIVertex {
    Vector2 position;  // screen pixels, y up
    Vector2 uv;
    Vector4 color;
};

// UI triangles of a frame: runs of indices that share one texture.
struct UIDrawList {
    struct Command {
        const Texture* texture = nullptr;  // null: white
        std::uint32_t indexStart = 0;
        std::uint32_t indexCount = 0;
    };
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Command> commands;

    void Clear();
    // Adds a quad given by four corners (bottom-left, bottom-right, top-right, top-left).
    void AddQuad(const Texture* texture, const Vector2 corners[4], const Vector2 uvs[4],
                 const Vector4& color);
    // Adds a convex polygon as a fan around its first vertex.
    void AddFan(const Texture* texture, const std::vector<UIVertex>& polygon);
    // Total screen area covered by the triangles (tests and fill checks).
    float Area() const;
};

// Something drawn on a canvas. `color` is the game's; the tint is what a control's state adds.
class Graphic : public Behaviour {
public:
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    void SetTint(const Vector4& tint) { tint_ = tint; }
    const Vector4& tint() const { return tint_; }
    // Colour × tint × the alpha of the canvas groups above.
    Vector4 drawColor() const;
    // Alpha of the canvas groups above this object (1 when there are none).
    float groupAlpha() const;
    // Whether touches may stop at this graphic (raycast target, canvas groups allow it).
    bool BlocksTouches() const;

    virtual void Populate(UIDrawList& list) const = 0;

private:
    Vector4 tint_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace kerbside
