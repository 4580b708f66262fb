/*
 * Moves the player's settings between the preferences store and a plain struct, checking each
 * value on the way in. Reading sends every key through one range check, so a missing, unreadable
 * or out-of-range row costs that setting alone its stored value; writing does no check. The
 * settings in use live in one process-wide object that nothing here fills or saves by itself: a
 * caller has to read the store and assign the result. Turning a quality preset into a level is a
 * separate step.
 */
#include "core/PlayerSettings.h"

#include <climits>

#include <spdlog/spdlog.h>

#include "core/Load_Scene.h"
#include "core/PrefKeys.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kerbside {
namespace {

// The same two levels that Load_Scene::QualityForDevice gives, so a fixed preset and Auto end at
// the same pair.
constexpr int kLowQuality = 0;
constexpr int kHighQuality = 5;

// An int setting in [low, high]; the fallback is kept for anything else.
int ReadRanged(const PrefsStore& store, const char* key, int low, int high, int fallback) {
    // Returns before the warnings, so a setting that was never saved leaves the log quiet.
    if (!store.HasKey(key)) {
        return fallback;
    }
    // A sentinel default tells an unreadable row (text, a fraction) from a stored value.
    const int value = store.GetInt(key, INT_MIN);
    // INT_MIN lies below every `low` passed here, so the sentinel is rejected by the same test. A
    // volume of 140 against 0 to 100 also ends here and gives the fallback.
    if (value < low || value > high) {
        if (value == INT_MIN) {
            spdlog::warn("Setting {} is not a whole number; using {}", key, fallback);
        } else {
            spdlog::warn("Setting {} is {}, outside {} to {}; using {}", key, value, low, high,
                         fallback);
        }
        return fallback;
    }
    return value;
}

// A stored 2 is out of range and yields the fallback; it does not count as true.
bool ReadSwitch(const PrefsStore& store, const char* key, bool fallback) {
    return ReadRanged(store, key, 0, 1, fallback ? 1 : 0) == 1;
}

}  // namespace

PlayerSettings ReadPlayerSettings(const PrefsStore& store) {
    const PlayerSettings d;
    // fullscreenThisRun has no key and stays empty, so assigning the result over the current
    // settings drops a choice made for this run.
    PlayerSettings s;
    s.musicVolume =
        ReadRanged(store, keys::MusicVolume, 0, PlayerSettings::kMaxVolume, d.musicVolume);
    s.effectsVolume =
        ReadRanged(store, keys::EffectsVolume, 0, PlayerSettings::kMaxVolume, d.effectsVolume);
    // The range check comes before the cast, so the stored number becomes a preset only as 0, 1 or
    // 2. A preset added after High needs the upper bound moved.
    s.quality = static_cast<QualityPreset>(
        ReadRanged(store, keys::QualityPreset, static_cast<int>(QualityPreset::Auto),
                   static_cast<int>(QualityPreset::High), static_cast<int>(d.quality)));
    s.fullscreen = ReadSwitch(store, keys::Fullscreen, d.fullscreen);
    s.vsync = ReadSwitch(store, keys::VSync, d.vsync);
    s.renderScale = ReadRanged(store, keys::RenderScale, PlayerSettings::kMinRenderScale,
                               PlayerSettings::kMaxRenderScale, d.renderScale);
    s.showFrameRate = ReadSwitch(store, keys::ShowFrameRate, d.showFrameRate);
    s.paddleSensitivity =
        ReadRanged(store, keys::PaddleSensitivity, PlayerSettings::kMinSensitivity,
                   PlayerSettings::kMaxSensitivity, d.paddleSensitivity);
    s.tiltSensitivity = ReadRanged(store, keys::TiltSensitivity, PlayerSettings::kMinSensitivity,
                                   PlayerSettings::kMaxSensitivity, d.tiltSensitivity);
    return s;
}

void WritePlayerSettings(PrefsStore& store, const PlayerSettings& s) {
    store.SetInt(keys::MusicVolume, s.musicVolume);
    store.SetInt(keys::EffectsVolume, s.effectsVolume);
    store.SetInt(keys::QualityPreset, static_cast<int>(s.quality));
    store.SetInt(keys::Fullscreen, s.fullscreen ? 1 : 0);
    store.SetInt(keys::VSync, s.vsync ? 1 : 0);
    store.SetInt(keys::RenderScale, s.renderScale);
    store.SetInt(keys::ShowFrameRate, s.showFrameRate ? 1 : 0);
    store.SetInt(keys::PaddleSensitivity, s.paddleSensitivity);
    store.SetInt(keys::TiltSensitivity, s.tiltSensitivity);
}

int QualityLevelFor(QualityPreset preset) {
    switch (preset) {
        case QualityPreset::Low:
            return kLowQuality;
        case QualityPreset::High:
            return kHighQuality;
        case QualityPreset::Auto:
            break;
    }
    return Load_Scene::QualityForDevice();
}

PlayerSettings& CurrentSettings() {
    // Built with the defaults on the first call and the same object from then on.
    static PlayerSettings settings;
    return settings;
}

}  // namespace kerbside
