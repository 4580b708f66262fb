#pragma once

#include <cstdint>
#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/HierarchyCache.h"
#include "platform/object/Math.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/CanvasGroup.h"

namespace kerbside {

class RectTransform;
class Texture;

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
    HierarchyCache<RectTransform*> rect_;
    CanvasGroupsAbove groups_;
};

}  // namespace kerbside
