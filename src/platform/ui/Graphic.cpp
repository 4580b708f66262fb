#include "platform/ui/Graphic.h"

#include "platform/object/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace kerbside {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

float Graphic::groupAlpha() const {
    float alpha = 1.0f;
    for (const Transform* t = transform(); t; t = t->parent()) {
        if (const CanvasGroup* group = t->gameObject()->GetComponent<CanvasGroup>()) {
            alpha *= group->alpha;
        }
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
    for (const Transform* t = transform(); t; t = t->parent()) {
        if (const CanvasGroup* group = t->gameObject()->GetComponent<CanvasGroup>()) {
            if (!group->blocksRaycasts) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace kerbside
