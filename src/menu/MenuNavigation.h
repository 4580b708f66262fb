#pragma once

#include <functional>
#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"
#include "platform/ui/Button.h"

namespace kerbside {

class GameObject;

// Desktop habits over the touch menu: arrows, Tab or the gamepad move a visible focus between
// the buttons of the topmost open panel, Enter or A presses, Esc or B goes back.
class MenuNavigation : public Behaviour {
public:
    struct Layer {
        GameObject* panel = nullptr;
        std::function<void()> back;  // Esc and B; none: nothing happens
    };
    // Later layers lie over earlier ones; the last open one takes the keys.
    std::vector<Layer> layers;
    // Buttons that stay on screen over every panel (coins, sound); reachable while uncovered.
    GameObject* topBar = nullptr;
    GameObject* focusRing = nullptr;

    Button* focused() const { return focused_.Get(); }

    void Update() override;

private:
    const Layer* TopLayer() const;
    std::vector<Button*> Reachable(GameObject* panel) const;
    void Focus(Button* button);
    void Move(const Vector2& direction, const std::vector<Button*>& buttons);
    void Step(int by, const std::vector<Button*>& buttons);

    Ref<Button> focused_;
    bool keyboard_ = false;
    float stickWait_ = 0.0f;
    Vector2 lastMouse_{-1.0f};
};

}  // namespace kerbside
