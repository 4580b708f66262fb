#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/ControlBindings.h"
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
// The player switched fullscreen (panel, F11): saved, and it replaces what the command line
// asked for this run.
void KeepFullscreenChoice(bool on);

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

    // The controls page.
    std::vector<GameObject*> schemeRings;  // Paddle, Steering, Tilt
    Stepper paddleSensitivity;
    Stepper tiltSensitivity;
    // Applies a chosen steering scheme; without one the choice is only stored.
    std::function<void(int)> chooseScheme;

    // The keys page: each action's key and gamepad buttons, and the line that says what
    // happened.
    struct BindButton {
        Text* caption = nullptr;
        GameObject* ring = nullptr;  // shown while it waits
    };
    struct BindRow {
        BindButton key;
        BindButton pad;
    };
    std::array<BindRow, kDriveActionCount> bindRows{};
    Text* bindStatus = nullptr;
    Vector4 statusColour{1.0f};
    Vector4 refusedColour{1.0f, 0.3f, 0.3f, 1.0f};

    void ShowPage(int page);
    int page() const { return page_; }

    void SetMusicVolume(int volume);
    void SetEffectsVolume(int volume);
    void SetQuality(QualityPreset preset);
    void SetFullscreen(bool on);
    void SetVsync(bool on);
    void SetRenderScale(int percent);
    void SetFrameRateShown(bool on);
    void SetScheme(int index);
    void SetPaddleSensitivity(int percent);
    void SetTiltSensitivity(int percent);
    // Waits for the next key (or gamepad input) to bind to `action`; Esc cancels. A key or input
    // that drives another action is refused and the status says which.
    void BeginBind(DriveAction action, bool pad);
    void CancelBind();
    bool binding() const { return waiting_.has_value(); }
    void ResetBindings();
    // Shows the current values on every row.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Waiting {
        DriveAction action;
        bool pad;
        int fromFrame;  // the press that began the wait is not the one to bind
    };
    // Saves at once; volume and scale steps are written and saved when the panel closes.
    void Changed(bool sound, bool save = true);
    void TakeBind(std::optional<KeyCode> key, std::optional<PadInput> pad);
    void ShowBindings();
    void Status(const std::string& text, bool refused);

    int page_ = 0;
    bool refreshing_ = false;
    std::optional<Waiting> waiting_;
};

}  // namespace kerbside
