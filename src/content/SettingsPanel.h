#pragma once

#include <functional>

namespace kerbside {

struct MenuBuild;
class SettingsMenu;
class Transform;

// The settings panel on `canvas`, closed: a shade over the screen holding a card with one
// tab per page. `clickSound` runs on every button; `closed` after the close button hid it.
SettingsMenu* BuildSettingsPanel(Transform* canvas, std::function<void()> clickSound,
                                 std::function<void()> closed);

// The frame-rate figure at the top of `canvas`, shown while the setting is on.
void BuildFrameRateReadout(Transform* canvas);

// The menu's settings: the panel over the menu, opened from the main menu, Esc closing it.
void BuildMenuSettings(MenuBuild& m);

}  // namespace kerbside
