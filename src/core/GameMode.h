#pragma once

namespace kerbside {

// The value saved under "Mode".
enum class GameMode { FreeMode = 0, PickDrop = 1, Parking = 2, LongRoute = 3 };

// Build-list numbers of the scenes.
namespace scenes {
inline constexpr int Startup = 0;
inline constexpr int Menu = 1;
inline constexpr int Gameplay = 2;
inline constexpr int TestDrive = 3;
inline constexpr const char* MenuName = "_MainMenu";
}  // namespace scenes

}  // namespace kerbside
