#pragma once

#include <vector>

namespace kerbside {

class AnimationCompleted;
class GarageView;
class MenuNavigation;
class MenuScreens;
class NativeShare;
class Toast;
class Transform;
class UI_Manager;
struct BusDesign;

// What the menu's panel builders share: the controller they wire their buttons to, the
// canvas they go on, the animation hooks, keyboard navigation and the share component.
struct MenuBuild {
    UI_Manager* ui = nullptr;
    Transform* canvas = nullptr;
    AnimationCompleted* hooks = nullptr;
    MenuNavigation* nav = nullptr;
    NativeShare* share = nullptr;
    GarageView* garageView = nullptr;
    MenuScreens* screens = nullptr;
};

// One builder per panel, in drawing order (later ones lie on top).
void BuildMainMenuPanel(MenuBuild& m);
void BuildGaragePanel(MenuBuild& m, const std::vector<BusDesign>& buses);
void BuildModeSelectionPanel(MenuBuild& m);
void BuildLevelSelectionPanel(MenuBuild& m);
void BuildWeatherSelectionPanel(MenuBuild& m);
void BuildTopBar(MenuBuild& m);
void BuildNoVideoNotice(MenuBuild& m);
void BuildExitDialog(MenuBuild& m);
Toast* BuildToast(MenuBuild& m);
void BuildLoadingPanel(MenuBuild& m);
void BuildNoTouchPanel(MenuBuild& m);

}  // namespace kerbside
