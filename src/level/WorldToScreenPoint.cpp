/*
 * Projects a world object through the main camera into canvas space each frame and moves its own
 * rectangle there. When the object is inactive or cannot be projected, the marker stays at its
 * last place and is not hidden.
 */
#include "level/WorldToScreenPoint.h"

#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace kerbside {

bool WorldToScreenPoint::worldToUISpace(Canvas* canvas, const Vector3& world, Vector2& local) {
    Camera* camera = Camera::main();
    if (!camera || !canvas) {
        return false;
    }
    const Vector3 screen = camera->WorldToScreenPoint(world);
    // The depth has to be tested before x and y are used, since a point behind the camera can
    // still project to plausible screen coordinates.
    if (screen.z <= 0.0f) {
        return false;
    }
    auto* rect = canvas->GetComponent<RectTransform>();
    return rect && rect->ScreenPointToLocalPoint(Vector2(screen.x, screen.y), local);
}

void WorldToScreenPoint::Update() {
    if (!Player || !Player->activeInHierarchy()) {
        return;
    }
    Vector2 local;
    auto* rect = GetComponent<RectTransform>();
    if (!rect || !worldToUISpace(canvas, Player->transform()->position(), local)) {
        return;
    }
    // Anchored at the canvas's centre, where its local points start.
    rect->anchorMin = rect->anchorMax = Vector2(0.5f);
    rect->SetAnchoredPosition(local);
}

}  // namespace kerbside
