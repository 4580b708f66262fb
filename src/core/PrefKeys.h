#pragma once

#include <string>

// Every key of the saved progress, in one place. The texts are part of the saved format.
namespace kerbside::keys {

inline constexpr const char* Mode = "Mode";
inline constexpr const char* PD_CurrentLevel = "PD_CurrentLevel";
inline constexpr const char* Parking_CurrentLevel = "Parking_CurrentLevel";
inline constexpr const char* CheckPoint_CurrentLevel = "CheckPoint_CurrentLevel";
inline constexpr const char* LevelsUnlocked_s = "LevelsUnlocked_s";
inline constexpr const char* Parking_LevelsUnlocked_s = "Parking_LevelsUnlocked_s";
inline constexpr const char* CheckPoint_LevelsUnlocked_s = "CheckPoint_LevelsUnlocked_s";
inline constexpr const char* Weather = "Weather";
inline constexpr const char* CameFromScene = "CameFromScene";
inline constexpr const char* SelectedVehicle = "SelectedVehicle";
inline constexpr const char* Coins = "Coins";
inline constexpr const char* ColorIndex = "ColorIndex";
inline constexpr const char* SoundEnabled = "SoundEnabled";
inline constexpr const char* ControlIndex = "ControlIndex";
inline constexpr const char* FirstTime = "FirstTime";
inline constexpr const char* GameMusic = "GameMusic";
inline constexpr const char* GameFX = "GameFX";
inline constexpr const char* GameStarted = "GameStarted";
inline constexpr const char* AdTry = "AdTry";
inline constexpr const char* TotalLevels = "TotalLevels";
inline constexpr const char* level11 = "level11";
inline constexpr const char* mode11 = "mode11";
inline constexpr const char* MAP = "MAP";
inline constexpr const char* DOB = "DOB";
inline constexpr const char* Name = "Name";
inline constexpr const char* rotationYAxis = "rotationYAxis";
inline constexpr const char* rotationXAxis = "rotationXAxis";
inline constexpr const char* distance = "distance";

// The player's settings (sound, picture, controls).
inline constexpr const char* MusicVolume = "MusicVolume";
inline constexpr const char* EffectsVolume = "EffectsVolume";
inline constexpr const char* QualityPreset = "QualityPreset";
inline constexpr const char* Fullscreen = "Fullscreen";
inline constexpr const char* VSync = "VSync";
inline constexpr const char* RenderScale = "RenderScale";
inline constexpr const char* ShowFrameRate = "ShowFrameRate";
inline constexpr const char* PaddleSensitivity = "PaddleSensitivity";
inline constexpr const char* TiltSensitivity = "TiltSensitivity";

// Key families: a fixed text and a decimal number without leading zeros.
inline std::string Vehicle(int bus) {
    return "Vehicle" + std::to_string(bus);
}
inline std::string ColorUnlocked(int colour) {
    return "ColorUnlocked_" + std::to_string(colour);
}
inline std::string BusColor(int bus) {
    return "Bus_" + std::to_string(bus) + "_Color_";
}
// A driving action's key and gamepad input, by the action's name ("Bind_Key_Horn").
inline std::string BindKey(const std::string& action) {
    return "Bind_Key_" + action;
}
inline std::string BindPad(const std::string& action) {
    return "Bind_Pad_" + action;
}

inline constexpr const char* Unlocked = "Unlocked";
// The player name the menu stores under "Name" (there is no sign-in).
inline constexpr const char* PlaceholderName = "Player";
inline constexpr const char* Locked = "Locked";

}  // namespace kerbside::keys
