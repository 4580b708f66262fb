#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace kerbside {

// Names of the synthesised clips.
namespace sounds {
inline constexpr const char* Engine = "Engine";
inline constexpr const char* EngineInterior = "EngineInterior";
inline constexpr const char* TrafficEngine = "TrafficEngine";
inline constexpr const char* AmbientOutside = "AmbientOutside";
inline constexpr const char* AmbientInside = "AmbientInside";
inline constexpr const char* BrakeHiss = "BrakeHiss";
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

// The game's clip library. A clip is handed out at once and its samples are made the first
// time something needs them (the device, the mixer), then shared; the same name always gives
// the same samples.
class SoundBank {
public:
    struct Entry {
        const char* name;
        bool loop;  // made to repeat seamlessly
    };
    static const std::vector<Entry>& Entries();
    // Null for a name the bank does not know.
    static std::shared_ptr<AudioClip> Get(const std::string& name);
    static bool IsLoop(const std::string& name);
    // Makes every clip's samples now; the audio system runs this off the main thread at
    // start-up when a sound device is open, so no sound waits for its first use.
    static void MakeAll();
};

}  // namespace kerbside
