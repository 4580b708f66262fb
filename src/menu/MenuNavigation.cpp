/*
 * Turns key, gamepad and stick input into movement of one focused button over the topmost open
 * panel and the top bar. On each frame Update picks the layer, settles whether the pointer or the
 * keys are in charge, reads a direction, a Tab step or a press, and only then gathers the buttons
 * that can be hit. Move and Step choose the next button from that list and hand it to Focus, the
 * one place that changes focused_ and the ring. Focus draws the highlight according to keyboard_,
 * so that flag has to be set before Focus is called.
 */
#include "menu/MenuNavigation.h"

#include <algorithm>
#include <cmath>

#include "core/BindCapture.h"
#include "menu/ButtonFeel.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/services/AdService.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace kerbside {
namespace {

// Stick deflection, taken as the length of both axes together, below which the stick counts as
// released. kStickRepeat is the wait between two steps while it is held.
constexpr float kStickThreshold = 0.55f;
constexpr float kStickRepeat = 0.28f;

Vector2 CentreOf(const Button* button) {
    const RectTransform* rt = button->GetComponent<RectTransform>();
    return rt ? rt->LocalToScreenPoint(rt->rect().center()) : Vector2(0.0f);
}

}  // namespace

const MenuNavigation::Layer* MenuNavigation::TopLayer() const {
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if (it->panel && it->panel->activeInHierarchy()) {
            // The result points into layers, so it must not be kept beyond the frame or used after
            // that vector changes.
            return &*it;
        }
    }
    return nullptr;
}

// Buttons a finger could press now: live, and not covered by a lock, a veil or a dialog.
std::vector<Button*> MenuNavigation::Reachable(GameObject* panel) const {
    std::vector<Button*> out;
    for (Button* b : panel->GetComponentsInChildren<Button>()) {
        if (!b->isActiveAndEnabled() || !b->IsInteractable()) {
            continue;
        }
        // The graphic hit may be a child of the button, such as its caption, so the owner is
        // looked up through the parents. Only the centre is tested: a button with its middle
        // covered is left out even if its edges show.
        Graphic* hit = EventSystem::RaycastUI(CentreOf(b));
        if (hit && hit->GetComponentInParent<Button>() == b) {
            out.push_back(b);
        }
    }
    return out;
}

void MenuNavigation::Focus(Button* button) {
    // The old highlight goes off before the new one goes on, so passing the button that already
    // has the focus redraws it for the current keyboard_. Update relies on this when the pointer
    // takes over.
    if (Button* old = focused_.Get()) {
        if (auto* feel = old->GetComponent<ButtonFeel>()) {
            feel->focused = false;
        }
    }
    focused_ = Ref<Button>(button);
    if (button) {
        if (auto* feel = button->GetComponent<ButtonFeel>()) {
            feel->focused = keyboard_;
        }
    }
    if (focusRing) {
        if (button && keyboard_) {
            focusRing->transform()->SetParent(button->transform(), false);
            // The ring is already a child when childCount is read, so the count less one is the
            // last place among the children.
            focusRing->transform()->SetSiblingIndex(button->transform()->childCount() - 1);
            if (auto* rt = focusRing->GetComponent<RectTransform>()) {
                rt->Stretch(-14.0f);
            }
            focusRing->SetActive(true);
        } else {
            focusRing->SetActive(false);
        }
    }
}

void MenuNavigation::Move(const Vector2& direction, const std::vector<Button*>& buttons) {
    Button* current = focused_.Get();
    // Without a focus, or with one that can no longer be reached, there is no place to measure
    // from, so the first button is taken. The list must not be empty, which Update checks before
    // it calls Move or Step.
    if (!current || std::find(buttons.begin(), buttons.end(), current) == buttons.end()) {
        Focus(buttons.front());
        return;
    }
    const Vector2 from = CentreOf(current);
    Button* best = nullptr;
    float bestScore = 0.0f;
    bool bestInCone = false;
    for (Button* b : buttons) {
        if (b == current) {
            continue;
        }
        const Vector2 d = CentreOf(b) - from;
        const float along = glm::dot(d, direction);
        // Drops buttons behind the current one or level with it, so an arrow never moves the focus
        // backwards.
        if (along <= 1.0f) {
            continue;
        }
        // direction has length 1, so this cross product is the plain sideways distance from the
        // arrow's line.
        const float across = std::abs(d.x * direction.y - d.y * direction.x);
        // A button within 45 degrees of the arrow beats any further round: Left from a corner
        // button goes along its row, not down to the nearest button below.
        const bool inCone = across <= along;
        // Sideways distance costs two and a half times as much as distance ahead. For Right, a
        // button at (100, 20) scores 100 + 50 = 150 and one at (140, 0) scores 140, so the farther
        // but straighter one wins.
        const float score = along + across * 2.5f;
        if (!best || (inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
            best = b;
            bestScore = score;
            bestInCone = inCone;
        }
    }
    if (best) {
        Focus(best);
    }
}

void MenuNavigation::Step(int by, const std::vector<Button*>& buttons) {
    auto it = std::find(buttons.begin(), buttons.end(), focused_.Get());
    if (it == buttons.end()) {
        Focus(buttons.front());
        return;
    }
    const int n = static_cast<int>(buttons.size());
    const int index = static_cast<int>(it - buttons.begin());
    // Wraps round at both ends. The added n is needed because % keeps the sign: with 5 buttons,
    // index 0 and by -1 it gives (-1 + 5) % 5 = 4, the last button.
    Focus(buttons[((index + by) % n + n) % n]);
}

void MenuNavigation::Update() {
    const Layer* top = TopLayer();
    // An advert over the menu takes the keys (it closes on Esc or B), and so does a bind.
    if (!top || AdService::Current().showing() || BindCapture::takesInput()) {
        return;
    }
    // The pointer takes over again as soon as it moves or touches.
    const Vector2 mouse = Input::mousePosition();
    // A negative x, as in the starting value, means no earlier position is known, so the first
    // reading does not count as movement.
    if ((Input::mousePresent() && mouse != lastMouse_ && lastMouse_.x >= 0.0f) ||
        Input::touchCount() > 0) {
        if (keyboard_) {
            keyboard_ = false;
            // Focusing the same button again hides the ring and the highlight but keeps the place
            // for the next key.
            Focus(focused_.Get());
        }
    }
    lastMouse_ = mouse;

    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetGamepadButtonDown(GamepadButton::B)) {
        // The frame ends after back, so no focus is moved through a panel that the callback may
        // just have closed.
        if (top->back) {
            top->back();
        }
        return;
    }

    Vector2 direction(0.0f);
    int step = 0;
    if (Input::GetKeyDown(KeyCode::LeftArrow) ||
        Input::GetGamepadButtonDown(GamepadButton::DPadLeft)) {
        direction = {-1.0f, 0.0f};
    } else if (Input::GetKeyDown(KeyCode::RightArrow) ||
               Input::GetGamepadButtonDown(GamepadButton::DPadRight)) {
        direction = {1.0f, 0.0f};
    } else if (Input::GetKeyDown(KeyCode::UpArrow) ||
               Input::GetGamepadButtonDown(GamepadButton::DPadUp)) {
        direction = {0.0f, 1.0f};
    } else if (Input::GetKeyDown(KeyCode::DownArrow) ||
               Input::GetGamepadButtonDown(GamepadButton::DPadDown)) {
        direction = {0.0f, -1.0f};
    } else if (Input::GetKeyDown(KeyCode::Tab)) {
        step = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift) ? -1 : 1;
    }
    // The stick repeats while held; screen y is up, the stick's y is down.
    const Vector2 stick(Input::GetGamepadAxis(GamepadAxis::LeftX),
                        -Input::GetGamepadAxis(GamepadAxis::LeftY));
    // Unscaled time lets the repeat run on even when game time is stopped.
    stickWait_ = std::max(0.0f, stickWait_ - Time::unscaledDeltaTime());
    // Letting go clears the wait, so two quick flicks give two steps without waiting out the 0.28
    // between them.
    if (glm::length(stick) < kStickThreshold) {
        stickWait_ = 0.0f;
    } else if (stickWait_ <= 0.0f && direction == Vector2(0.0f) && step == 0) {
        // The longer axis wins and a tie goes to the vertical: (0.6, -0.4) becomes right, (0.5,
        // 0.5) becomes up.
        direction = std::abs(stick.x) > std::abs(stick.y) ? Vector2(stick.x > 0 ? 1.0f : -1.0f, 0)
                                                          : Vector2(0, stick.y > 0 ? 1.0f : -1.0f);
        stickWait_ = kStickRepeat;
    }
    const bool press = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space) ||
                       Input::GetGamepadButtonDown(GamepadButton::A);
    if (direction == Vector2(0.0f) && step == 0 && !press) {
        return;
    }
    // Gathered only once there is something to do, since each candidate costs a raycast. Panel
    // buttons come before the top bar, so front() is on the panel whenever one there can be
    // reached.
    std::vector<Button*> buttons = Reachable(top->panel);
    if (topBar && topBar->activeInHierarchy()) {
        const std::vector<Button*> bar = Reachable(topBar);
        buttons.insert(buttons.end(), bar.begin(), bar.end());
    }
    if (buttons.empty()) {
        return;
    }
    const bool wasKeyboard = keyboard_;
    keyboard_ = true;
    Button* current = focused_.Get();
    const bool onPanel =
        current && std::find(buttons.begin(), buttons.end(), current) != buttons.end();
    if (press) {
        // A press fires only if the focus was already on view. Otherwise it just shows the focus,
        // so the player does not set off a button without seeing which one.
        if (onPanel && wasKeyboard) {
            current->onClick.Invoke();
        } else {
            Focus(onPanel ? current : buttons.front());
        }
        return;
    }
    if (!wasKeyboard && onPanel) {
        Focus(current);  // the first key shows where the focus is
        return;
    }
    if (step != 0) {
        Step(step, buttons);
    } else {
        Move(direction, buttons);
    }
}

}  // namespace kerbside
