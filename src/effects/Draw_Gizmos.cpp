#include "effects/Draw_Gizmos.h"

#include "platform/object/GameObject.h"
#include "platform/physics/DebugView.h"
#include "platform/render/DebugLines.h"

namespace kerbside {

void Draw_Gizmos::LateUpdate() {
    if (!DebugView::enabled) {
        return;
    }
    DebugLines::AddBox(transform()->position() + PositionOffset, length * 0.5f, Quat::identity,
                       Vector4(1.0f, 0.0f, 0.0f, 0.5f));
}

}  // namespace kerbside
