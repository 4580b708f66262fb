#pragma once

#include <vector>

#include "core/PlayerSettings.h"
#include "platform/object/Behaviour.h"

namespace kerbside {

class GameObject;
class Slider;
class Text;

// Puts the sound settings into the mix: each group's volume over what the music and effects
// switches let through.
void ApplySoundSettings(const PlayerSettings& settings);
// Puts the picture settings on the window and the renderer (the window ones only when there
// is a window).
void ApplyPictureSettings(const PlayerSettings& settings);

// The settings panel: pages of rows, each change applied and saved at once.
class SettingsMenu : public Behaviour {
public:
    // A volume or scale row: the slider, its value text and the step of its − and + buttons.
    struct Stepper {
        Slider* slider = nullptr;
        Text* value = nullptr;
        int step = 5;
    };

    std::vector<GameObject*> pages;
    std::vector<GameObject*> tabRings;  // one per page
    Stepper music;
    Stepper effects;
    Stepper renderScale;
    std::vector<GameObject*> qualityRings;  // Auto, Low, High
    Text* fullscreen = nullptr;             // the switches' captions
    Text* vsync = nullptr;
    Text* frameRate = nullptr;

    void ShowPage(int page);
    int page() const { return page_; }

    void SetMusicVolume(int volume);
    void SetEffectsVolume(int volume);
    void SetQuality(QualityPreset preset);
    void SetFullscreen(bool on);
    void SetVsync(bool on);
    void SetRenderScale(int percent);
    void SetFrameRateShown(bool on);
    // Shows the current values on every row.
    void Refresh();

    void OnEnable() override;

private:
    void Changed(bool sound);
    int page_ = 0;
    bool refreshing_ = false;
};

}  // namespace kerbside
