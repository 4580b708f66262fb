#pragma once

#include <optional>

namespace kerbside {

class PrefsStore;

enum class QualityPreset { Auto = 0, Low = 1, High = 2 };

// The player's own choices of sound and picture, each under its own saved key. Read once at
// start; the settings panel changes and saves them one at a time.
struct PlayerSettings {
    static constexpr int kMaxVolume = 100;
    static constexpr int kMinRenderScale = 50;  // percent of the window's pixels
    static constexpr int kMaxRenderScale = 100;
    // Steering quickness of the paddle and tilt schemes, percent of the normal.
    static constexpr int kMinSensitivity = 50;
    static constexpr int kMaxSensitivity = 200;
    static constexpr int kNormalSensitivity = 100;

    int musicVolume = kMaxVolume;
    int effectsVolume = kMaxVolume;
    QualityPreset quality = QualityPreset::Auto;
    bool fullscreen = false;
    bool vsync = true;
    int renderScale = kMaxRenderScale;
    bool showFrameRate = false;
    int paddleSensitivity = kNormalSensitivity;
    int tiltSensitivity = kNormalSensitivity;
    // --fullscreen or --windowed: this run's window, never saved; the player's own switch
    // (panel, F11) replaces it.
    std::optional<bool> fullscreenThisRun;

    bool fullscreenNow() const { return fullscreenThisRun.value_or(fullscreen); }
};

// Reads every setting; one that is missing takes its default, one that is unreadable or out of
// range takes its default with a warning naming the key (the stored value stays as it is).
PlayerSettings ReadPlayerSettings(const PrefsStore& store);
// Writes every saved setting to its key.
void WritePlayerSettings(PrefsStore& store, const PlayerSettings& settings);

// The quality level a preset stands for; Auto follows the device's memory.
int QualityLevelFor(QualityPreset preset);

// The settings of this run: read from the store once at start, then changed by the panel.
PlayerSettings& CurrentSettings();

}  // namespace kerbside
