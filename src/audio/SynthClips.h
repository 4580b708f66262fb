#pragma once

#include <array>

#include "platform/audio/SynthDsp.h"

// The game's sounds, made in code. Loops join end to start without a click; one-shots start
// and end in silence. All are mono at synth::kRate, peaking at -2 or -3 dBFS; the reverse
// beeper, a pure tone, lower.
namespace kerbside::synth {

// Firing rate of the engine loops at pitch 1; the pitch scales it.
inline constexpr float kEngineFiringHz = 60.0f;
// The traffic's engines: one per car template, in the templates' order (saloon, hatchback,
// taxi, van, pick-up), then the scooters'. Their drivers run them at pitch 1.6.
inline constexpr int kTrafficVoices = 6;
inline constexpr std::array<float, kTrafficVoices> kTrafficFiringHz{46.0f, 54.0f, 42.0f,
                                                                    38.0f, 32.0f, 45.0f};

// Length of each clip, seconds.
namespace seconds {
inline constexpr float DieselEngine = 2.0f;  // all three engine loops
inline constexpr float DieselEngineInterior = DieselEngine;
inline constexpr float TrafficEngine = DieselEngine;
inline constexpr float CardShuffle = 1.6f;
inline constexpr float BlockClick = 0.14f;
inline constexpr float ButtonClick = 0.09f;
inline constexpr float PressureRelease = 2.2f;
inline constexpr float PneumaticDoor = 1.8f;
inline constexpr float Footsteps = 2.0f;
inline constexpr float BusStopChime = 2.4f;
inline constexpr float FuelHum = 4.0f;
inline constexpr float GearShift = 0.45f;
inline constexpr float ReverseBeeper = 1.0f;
inline constexpr float IndicatorTick = 0.7f;
inline constexpr float Horn = 1.0f;
inline constexpr float Crash = 1.8f;
inline constexpr float BrakeHiss = 1.4f;
inline constexpr float KerbThud = 0.4f;
inline constexpr float CabinAmbience = 8.0f;
inline constexpr float CityAmbience = 12.0f;
inline constexpr float RainAmbience = CityAmbience;  // each weather's loop over its base
inline constexpr float CabinRain = CabinAmbience;
inline constexpr float WindAmbience = CityAmbience;
inline constexpr float CabinWind = CabinAmbience;
inline constexpr float MusicBeat = 60.0f / 84.0f;
inline constexpr int MusicBars = 8;
inline constexpr float MusicLoop = MusicBars * 4 * MusicBeat;
}  // namespace seconds

Buffer DieselEngine();            // loop: the bus from outside
Buffer DieselEngineInterior();    // loop: the same engine through the cab
Buffer TrafficEngine(int voice);  // loop: one of the traffic's engines
Buffer CityAmbience();            // loop
Buffer CabinAmbience();           // loop
Buffer RainAmbience();            // loop: the city in rain
Buffer CabinRain();               // loop: rain drumming on the bus's roof, from the cab
Buffer WindAmbience();            // loop: a snowy city's hush under gusts of wind
Buffer CabinWind();               // loop: the gusts round the cab
Buffer BrakeHiss();
Buffer KerbThud();  // a tyre meeting a kerb, the body knocking on its springs
Buffer Crash();
Buffer Horn();           // loop: held while the horn is
Buffer IndicatorTick();  // loop: tick and tock
Buffer ReverseBeeper();  // loop
Buffer GearShift();
Buffer FuelHum();  // loop
Buffer BusStopChime();
Buffer Footsteps();  // loop
Buffer PneumaticDoor();
Buffer PressureRelease();
Buffer ButtonClick();
Buffer BlockClick();
Buffer CardShuffle();  // loop
Buffer MusicLoop();    // loop

}  // namespace kerbside::synth
