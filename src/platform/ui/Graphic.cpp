/*
 * Derives a graphic's final colour and whether it stops touches from its own fields and the canvas
 * groups at or above it.
 */
#include "platform/ui/Graphic.h"

#include "platform/object/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace kerbside {

RectTransform* Graphic::rectTransform() const {
    return rect_.Get(gameObject()->world(), [this] { return GetComponent<RectTransform>(); });
}

float Graphic::groupAlpha() const {
    float alpha = 1.0f;
    for (const CanvasGroup* group : groups_.Of(*this)) {
        // Nested groups multiply: 0.5 inside 0.5 leaves a quarter of the graphic's own alpha.
        alpha *= group->alpha;
    }
    return alpha;
}

Vector4 Graphic::drawColor() const {
    Vector4 c = color * tint_;
    c.a *= groupAlpha();
    return c;
}

bool Graphic::BlocksTouches() const {
    if (!raycastTarget) {
        return false;
    }
    for (const CanvasGroup* group : groups_.Of(*this)) {
        if (!group->blocksRaycasts) {
            return false;
        }
    }
    return true;
}

}  // namespace kerbside
