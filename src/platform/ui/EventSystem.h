#pragma once

#include <vector>

#include "platform/object/Math.h"
#include "platform/object/Ref.h"
#include "platform/scene/Engine.h"

namespace kerbside {

class Graphic;
class Selectable;

// Sends touches to the UI before the game sees them: a touch that begins on a control goes to
// that control until it ends; the mouse also highlights what it hovers.
class EventSystem : public EngineModule {
public:
    static constexpr ModuleSlot kSlot = ModuleSlot::EventSystem;

    void PollEvents() override;

    // The topmost graphic under a screen point that stops touches (null: the 3D view's).
    static Graphic* RaycastUI(const Vector2& screen);
    // Whether the touch (or, with -1, the mouse) started on the UI; the 3D view ignores it then.
    static bool IsPointerOverGameObject(int fingerId = -1);

private:
    struct Press {
        int fingerId;
        Ref<Selectable> target;
        bool overUI;
    };
    std::vector<Press> presses_;
    Ref<Selectable> hovered_;
};

}  // namespace kerbside
