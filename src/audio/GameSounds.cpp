#include "audio/GameSounds.h"

#include "audio/SynthClips.h"

namespace kerbside {

const std::vector<ClipRecipe>& GameSoundRecipes() {
    static const std::vector<ClipRecipe> recipes{
        {sounds::Music, true, synth::seconds::MusicLoop, synth::MusicLoop},
        {sounds::Engine, true, synth::seconds::DieselEngine, synth::DieselEngine},
        {sounds::EngineInterior, true, synth::seconds::DieselEngineInterior,
         synth::DieselEngineInterior},
        {sounds::TrafficEngine, true, synth::seconds::TrafficEngine, synth::TrafficEngine},
        {sounds::AmbientOutside, true, synth::seconds::CityAmbience, synth::CityAmbience},
        {sounds::AmbientInside, true, synth::seconds::CabinAmbience, synth::CabinAmbience},
        {sounds::AmbientRain, true, synth::seconds::RainAmbience, synth::RainAmbience},
        {sounds::AmbientInsideRain, true, synth::seconds::CabinRain, synth::CabinRain},
        {sounds::AmbientWind, true, synth::seconds::WindAmbience, synth::WindAmbience},
        {sounds::AmbientInsideWind, true, synth::seconds::CabinWind, synth::CabinWind},
        {sounds::BrakeHiss, false, synth::seconds::BrakeHiss, synth::BrakeHiss},
        {sounds::KerbThud, false, synth::seconds::KerbThud, synth::KerbThud},
        {sounds::Crash, false, synth::seconds::Crash, synth::Crash},
        {sounds::Horn, true, synth::seconds::Horn, synth::Horn},
        {sounds::IndicatorTick, true, synth::seconds::IndicatorTick, synth::IndicatorTick},
        {sounds::ReverseBeeper, true, synth::seconds::ReverseBeeper, synth::ReverseBeeper},
        {sounds::GearShift, false, synth::seconds::GearShift, synth::GearShift},
        {sounds::FuelHum, true, synth::seconds::FuelHum, synth::FuelHum},
        {sounds::BusStopChime, false, synth::seconds::BusStopChime, synth::BusStopChime},
        {sounds::Footsteps, true, synth::seconds::Footsteps, synth::Footsteps},
        {sounds::DoorOpen, false, synth::seconds::PneumaticDoor, synth::PneumaticDoor},
        {sounds::PressureRelease, false, synth::seconds::PressureRelease, synth::PressureRelease},
        {sounds::ButtonClick, false, synth::seconds::ButtonClick, synth::ButtonClick},
        {sounds::BlockClick, false, synth::seconds::BlockClick, synth::BlockClick},
        {sounds::CardShuffle, true, synth::seconds::CardShuffle, synth::CardShuffle},
    };
    return recipes;
}

void RegisterGameSounds() {
    SoundBank::Register(GameSoundRecipes());
}

}  // namespace kerbside
