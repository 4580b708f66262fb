/*
 * Turns the stored int into a Weather; the conversion itself is silent, and the warning comes only
 * from ReadStoredWeather.
 */
#include "environment/Weather.h"

#include <spdlog/spdlog.h>

#include "core/PrefKeys.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kerbside {

Weather WeatherFromStored(int stored) {
    switch (stored) {
        case 0:
            return Weather::Day;
        case 1:
            return Weather::NightRain;
        default:
            return Weather::Snow;
    }
}

Weather ReadStoredWeather() {
    const int stored = PlayerPrefs::GetInt(keys::Weather, 0);
    // Only warns: a 7 still goes on to WeatherFromStored and comes out as Snow.
    if (stored < 0 || stored > 2) {
        spdlog::warn("Stored weather {} is not 0, 1 or 2; showing snow", stored);
    }
    return WeatherFromStored(stored);
}

}  // namespace kerbside
