#include "menu/SettingsMenu.h"

#include <algorithm>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace kerbside {

void ApplySoundSettings(const PlayerSettings& s) {
    auto& audio = AudioSystem::Current();
    const float full = static_cast<float>(PlayerSettings::kMaxVolume);
    audio.SetGroupVolume(AudioGroup::Music, static_cast<float>(s.musicVolume) / full);
    audio.SetGroupVolume(AudioGroup::Effects, static_cast<float>(s.effectsVolume) / full);
}

void ApplyPictureSettings(const PlayerSettings& s) {
    const int level = QualityLevelFor(s.quality);
    if (QualitySettings::GetQualityLevel() != level) {
        QualitySettings::SetQualityLevel(level);
    }
    QualitySettings::SetRenderScale(static_cast<float>(s.renderScale) /
                                    static_cast<float>(PlayerSettings::kMaxRenderScale));
    if (Window* window = Engine::Current().FindModule<Window>(); window && window->isOpen()) {
        window->SetFullscreen(s.fullscreen);
        window->SetVsync(s.vsync);
    }
}

namespace {

const char* OnOff(bool on) {
    return on ? "ON" : "OFF";
}

void ShowStepper(const SettingsMenu::Stepper& row, int value, const char* unit) {
    if (row.slider) {
        row.slider->SetValueWithoutNotify(static_cast<float>(value));
    }
    if (row.value) {
        row.value->text = std::to_string(value) + unit;
    }
}

// The ring round the option in use.
void ShowChosen(const std::vector<GameObject*>& rings, int chosen) {
    for (std::size_t i = 0; i < rings.size(); ++i) {
        rings[i]->SetActive(static_cast<int>(i) == chosen);
    }
}

}  // namespace

void SettingsMenu::OnEnable() {
    Refresh();
}

void SettingsMenu::ShowPage(int page) {
    page_ = std::clamp(page, 0, static_cast<int>(pages.size()) - 1);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pages[i]->SetActive(static_cast<int>(i) == page_);
    }
    Refresh();
}

void SettingsMenu::SetMusicVolume(int volume) {
    CurrentSettings().musicVolume = std::clamp(volume, 0, PlayerSettings::kMaxVolume);
    Changed(true);
}

void SettingsMenu::SetEffectsVolume(int volume) {
    CurrentSettings().effectsVolume = std::clamp(volume, 0, PlayerSettings::kMaxVolume);
    Changed(true);
}

void SettingsMenu::SetQuality(QualityPreset preset) {
    CurrentSettings().quality = preset;
    Changed(false);
}

void SettingsMenu::SetFullscreen(bool on) {
    CurrentSettings().fullscreen = on;
    Changed(false);
}

void SettingsMenu::SetVsync(bool on) {
    CurrentSettings().vsync = on;
    Changed(false);
}

void SettingsMenu::SetRenderScale(int percent) {
    CurrentSettings().renderScale =
        std::clamp(percent, PlayerSettings::kMinRenderScale, PlayerSettings::kMaxRenderScale);
    Changed(false);
}

void SettingsMenu::SetFrameRateShown(bool on) {
    CurrentSettings().showFrameRate = on;
    Changed(false);
}

void SettingsMenu::Changed(bool sound) {
    if (refreshing_) {
        return;
    }
    const PlayerSettings& s = CurrentSettings();
    WritePlayerSettings(PlayerPrefs::Store(), s);
    if (sound) {
        ApplySoundSettings(s);
    } else {
        ApplyPictureSettings(s);
    }
    Refresh();
}

void SettingsMenu::Refresh() {
    // Moving a slider to show a value must not count as the player moving it.
    refreshing_ = true;
    const PlayerSettings& s = CurrentSettings();
    ShowStepper(music, s.musicVolume, "");
    ShowStepper(effects, s.effectsVolume, "");
    ShowStepper(renderScale, s.renderScale, "%");
    ShowChosen(qualityRings, static_cast<int>(s.quality));
    ShowChosen(tabRings, page_);
    if (fullscreen) {
        fullscreen->text = OnOff(s.fullscreen);
    }
    if (vsync) {
        vsync->text = OnOff(s.vsync);
    }
    if (frameRate) {
        frameRate->text = OnOff(s.showFrameRate);
    }
    refreshing_ = false;
}

}  // namespace kerbside
