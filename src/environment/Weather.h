#pragma once

namespace kerbside {

// The three looks of the gameplay scene, from the int stored under "Weather".
enum class Weather { Day = 0, NightRain = 1, Snow = 2 };

// Any value but 0 and 1 is snow, which is also where a damaged value lands.
Weather WeatherFromStored(int stored);

// Reads "Weather" (absent: day) and warns when the stored value is not one of the three.
Weather ReadStoredWeather();

}  // namespace kerbside
