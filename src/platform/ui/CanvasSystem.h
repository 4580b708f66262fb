#pragma once

#include "platform/render/UiDrawList.h"
#include "platform/scene/Engine.h"

namespace kerbside {

// Hands the renderer the UI of all enabled canvases, lowest sorting order first. The list is
// made afresh each frame but handed on as new only when it draws something else.
class CanvasSystem : public EngineModule, public UiDrawSource {
public:
    static constexpr ModuleSlot kSlot = ModuleSlot::Canvases;

    const UIDrawList& UiDrawData() override;

private:
    UIDrawList list_;
    UIDrawList building_;
};

}  // namespace kerbside
