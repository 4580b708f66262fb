#pragma once

#include "core/PrefKeys.h"

namespace kerbside {

// The value saved under "Mode".
enum class GameMode { FreeMode = 0, PickDrop = 1, Parking = 2, LongRoute = 3 };

// The key the level chosen for `mode` is saved under; none for free drive or an unknown mode.
inline const char* CurrentLevelKey(GameMode mode) {
    switch (mode) {
        case GameMode::PickDrop:
            return keys::PD_CurrentLevel;
        case GameMode::Parking:
            return keys::Parking_CurrentLevel;
        case GameMode::LongRoute:
            return keys::CheckPoint_CurrentLevel;
        default:
            return nullptr;
    }
}

// Build-list numbers of the scenes.
namespace scenes {
inline constexpr int Startup = 0;
inline constexpr int Menu = 1;
inline constexpr int Gameplay = 2;
inline constexpr int TestDrive = 3;
inline constexpr const char* MenuName = "_MainMenu";
}  // namespace scenes

// What the gameplay scene leaves under "CameFromScene" for the menu: the main panel, or
// straight to a level list (pick-and-drop for its value, parking for any other).
namespace camefrom {
inline constexpr int MainPanel = 0;
inline constexpr int PickDropList = 2;
inline constexpr int ParkingList = 3;
inline constexpr int RouteList = 4;
}  // namespace camefrom

}  // namespace kerbside
