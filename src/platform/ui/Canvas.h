#pragma once

#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

class Graphic;
struct UIDrawList;

// The root of a UI tree, drawn over the 3D view. Its size is the reference resolution scaled
// to the screen, matching width and height by `matchWidthOrHeight` (0 width, 1 height).
class Canvas : public Behaviour {
public:
    Vector2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;  // higher draws on top and gets touches first

    float scaleFactor() const;
    Vector2 size() const;  // in canvas units

    // Graphics in drawing order (parents before children, siblings in order).
    void CollectGraphics(std::vector<Graphic*>& out) const;
    void BuildDrawList(UIDrawList& list) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Enabled canvases, lowest sorting order first.
    static std::vector<Canvas*> AllSorted();
};

}  // namespace kerbside
