#pragma once

#include <functional>

#include "platform/object/Math.h"

namespace kerbside {

class GameObject;
struct MenuBuild;
class SettingsMenu;
class Transform;

// The settings panel on `canvas`, closed: a shade over the screen holding a card with one
// tab per page. `clickSound` runs on every button; `closed` after the close button hid it.
SettingsMenu* BuildSettingsPanel(Transform* canvas, std::function<void()> clickSound,
                                 std::function<void()> closed);

// The keyboard focus ring the panels' navigation moves onto the focused button, hidden.
GameObject* BuildFocusRing(Transform* canvas);

// The frame-rate figure on `canvas` at `position` from `anchor`, shown while the setting is on.
void BuildFrameRateReadout(Transform* canvas, const Vector2& anchor, const Vector2& position);

// The menu's settings: the panel over the menu, opened from the main menu, Esc closing it.
void BuildMenuSettings(MenuBuild& m);

}  // namespace kerbside
