#include "effects/Draw_Gizmos.h"

#include "platform/debug/DebugLines.h"
#include "platform/object/GameObject.h"
#include "platform/physics/DebugView.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"

namespace kerbside {

void Draw_Gizmos::LateUpdate() {
    // Lines are only worth adding when a renderer draws them (and clears them each frame).
    if (!DebugView::enabled || !Engine::Current().FindModule<Renderer>()) {
        return;
    }
    DebugLines::AddBox(transform()->position() + PositionOffset, length * 0.5f, Quat::identity,
                       Vector4(1.0f, 0.0f, 0.0f, 0.5f));
}

}  // namespace kerbside
