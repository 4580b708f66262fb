/*
 * Builds the table that ties each clip's name to its looping flag, its length and the function
 * that synthesises it, and hands that table to the sound bank. The traffic engines share one
 * generator that takes a voice number, so templates turn each number into a function without
 * arguments. The finished table is built once, on first use, and shared by later calls.
 */
#include "audio/GameSounds.h"

#include <algorithm>
#include <utility>

#include "audio/SynthClips.h"

namespace kerbside {
namespace {

// Indexed by TrafficVoice, so the order here must match the enum and the synthesiser's designs.
constexpr const char* kTrafficEngines[synth::kTrafficVoices] = {
    "TrafficEngineSaloon", "TrafficEngineHatchback", "TrafficEngineTaxi",
    "TrafficEngineVan",    "TrafficEnginePickUp",    "ScooterEngine"};

// A recipe's generator is called without arguments, so the voice is fixed at compile time, one
// function for each number.
template <int Voice>
synth::Buffer TrafficEngineOf() {
    return synth::TrafficEngine(Voice);
}

// Expands to one looping recipe per index: voice 0 pairs the first name with TrafficEngineOf<0>,
// and so on.
template <int... Voices>
std::vector<ClipRecipe> TrafficEngines(std::integer_sequence<int, Voices...>) {
    return {
        {kTrafficEngines[Voices], true, synth::seconds::TrafficEngine, TrafficEngineOf<Voices>}...};
}

}  // namespace

const char* TrafficEngineClip(TrafficVoice voice) {
    // The value is used as an index unchecked; a new voice needs an entry in the table first.
    return kTrafficEngines[static_cast<int>(voice)];
}

const std::vector<ClipRecipe>& GameSoundRecipes() {
    static const std::vector<ClipRecipe> recipes = [] {
        // Each entry gives name, looping flag, length and generator. The flag is false for exactly
        // those generators that end in FinishShot.
        std::vector<ClipRecipe> r{
            {sounds::Music, true, synth::seconds::MusicLoop, synth::MusicLoop},
            {sounds::Engine, true, synth::seconds::DieselEngine, synth::DieselEngine},
            {sounds::EngineInterior, true, synth::seconds::DieselEngineInterior,
             synth::DieselEngineInterior},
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
            {sounds::PressureRelease, false, synth::seconds::PressureRelease,
             synth::PressureRelease},
            {sounds::ButtonClick, false, synth::seconds::ButtonClick, synth::ButtonClick},
            {sounds::BlockClick, false, synth::seconds::BlockClick, synth::BlockClick},
            {sounds::CardShuffle, true, synth::seconds::CardShuffle, synth::CardShuffle},
        };
        // The traffic's engines follow the bus's.
        const auto interior = std::find_if(r.begin(), r.end(), [](const ClipRecipe& c) {
            return c.name == sounds::EngineInterior;
        });
        const std::vector<ClipRecipe> traffic =
            TrafficEngines(std::make_integer_sequence<int, synth::kTrafficVoices>{});
        // Needs the interior engine's entry to be in the list, since one past a failed search
        // would be invalid. With it at index 2, the six traffic engines take 3 to 8 and the
        // outside ambience moves to 9.
        r.insert(interior + 1, traffic.begin(), traffic.end());
        return r;
    }();
    return recipes;
}

void RegisterGameSounds() {
    SoundBank::Register(GameSoundRecipes());
}

}  // namespace kerbside
