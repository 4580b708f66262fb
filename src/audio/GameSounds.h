#pragma once

#include <vector>

#include "platform/audio/SoundBank.h"

namespace kerbside {

// Names of the game's synthesised clips.
namespace sounds {
inline constexpr const char* Engine = "Engine";
inline constexpr const char* EngineInterior = "EngineInterior";
inline constexpr const char* AmbientOutside = "AmbientOutside";
inline constexpr const char* AmbientInside = "AmbientInside";
inline constexpr const char* AmbientRain = "AmbientRain";
inline constexpr const char* AmbientInsideRain = "AmbientInsideRain";
inline constexpr const char* AmbientWind = "AmbientWind";
inline constexpr const char* AmbientInsideWind = "AmbientInsideWind";
inline constexpr const char* BrakeHiss = "BrakeHiss";
inline constexpr const char* KerbThud = "KerbThud";
inline constexpr const char* Crash = "Crash";
inline constexpr const char* Horn = "Horn";
inline constexpr const char* IndicatorTick = "IndicatorTick";
inline constexpr const char* ReverseBeeper = "ReverseBeeper";
inline constexpr const char* GearShift = "GearShift";
inline constexpr const char* FuelHum = "FuelHum";
inline constexpr const char* BusStopChime = "BusStopChime";
inline constexpr const char* Footsteps = "Footsteps";
inline constexpr const char* DoorOpen = "DoorOpen";
inline constexpr const char* PressureRelease = "PressureRelease";
inline constexpr const char* ButtonClick = "ButtonClick";
inline constexpr const char* BlockClick = "BlockClick";
inline constexpr const char* CardShuffle = "CardShuffle";
inline constexpr const char* Music = "Music";
}  // namespace sounds

// The traffic's engines, one per car template in the templates' order, then the scooters'.
enum class TrafficVoice { Saloon, Hatchback, Taxi, Van, PickUp, Scooter };
// The clip name of a traffic engine.
const char* TrafficEngineClip(TrafficVoice voice);

// The recipes of every clip above, the music first: it plays from the first frame, and the
// start-up warm-up makes clips in this order.
const std::vector<ClipRecipe>& GameSoundRecipes();
// Hands the recipes to the sound bank; the game does this once at start-up, before the audio
// system opens the device and warms the bank up.
void RegisterGameSounds();

}  // namespace kerbside
