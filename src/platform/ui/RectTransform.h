#pragma once

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/HierarchyCache.h"
#include "platform/object/Math.h"

namespace kerbside {

class Canvas;

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
};

// Places a UI object inside its parent's rectangle, in canvas units (the canvas is 1920×1080
// units at the reference size, y up). The anchors are fractions of the parent's rectangle;
// the anchored position is the transform's local position (x, y), so anything that moves a
// transform also moves a UI element. The transform's scale and z rotation apply around the
// pivot.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& position);
    // Anchors and pivot at one fraction of the parent, the given size and position.
    void Place(const Vector2& anchor, const Vector2& size, const Vector2& position = Vector2(0.0f));
    // Anchors at the parent's corners, inset by `inset` units on every side.
    void Stretch(float inset = 0.0f);

    struct Placement {
        Rect rect;           // in local units, relative to the pivot
        glm::mat3 toScreen;  // local units to screen pixels (a 2D affine transform)
    };
    Placement placement() const;
    // The rectangle in local units, relative to the pivot.
    Rect rect() const;
    // Local units to screen pixels (a 2D affine transform).
    glm::mat3 localToScreen() const;
    Vector2 LocalToScreenPoint(const Vector2& local) const;
    // False when the rectangle is squashed flat and the point cannot be mapped.
    bool ScreenPointToLocalPoint(const Vector2& screen, Vector2& local) const;
    bool ContainsScreenPoint(const Vector2& screen) const;
    // The nearest canvas above (or on) this object.
    Canvas* canvas() const;

private:
    // This object and those above it up to the nearest canvas: what places each of them.
    struct Level {
        const Canvas* canvas;
        const RectTransform* rect;  // null on an object without one
    };
    const std::vector<Level>& Chain() const;
    HierarchyCache<std::vector<Level>> chain_;
};

}  // namespace kerbside
