#pragma once

#include "platform/render/UiDrawList.h"
#include "platform/scene/Engine.h"

namespace kerbside {

// Hands the renderer the UI of all enabled canvases, lowest sorting order first.
class CanvasSystem : public EngineModule, public UiDrawSource {
public:
    static constexpr ModuleSlot kSlot = ModuleSlot::Canvases;

    const UIDrawList& UiDrawData() override;

private:
    UIDrawList list_;
};

}  // namespace kerbside
