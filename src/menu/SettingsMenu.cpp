/*
 * Carries choices from the settings panel to the stored preferences, the audio mix and the window,
 * and back onto the rows. A setter for a volume, scale or switch changes the shared
 * CurrentSettings and calls Changed, which writes them, applies the sound or the picture part and
 * ends in Refresh. Binding a key runs over several frames: BeginBind opens a wait, Update looks
 * for the input, and TakeBind or CancelBind closes it. BindCapture is begun and ended with that
 * wait, and the menu navigation asks it whether to leave the keys alone.
 */
#include "menu/SettingsMenu.h"

#include <algorithm>
#include <string>

#include "core/BindCapture.h"
#include "core/PrefKeys.h"
#include "level/GamePlay.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"
#include "platform/time/Time.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace kerbside {

void ApplySoundSettings(const PlayerSettings& s) {
    auto& audio = AudioSystem::Current();
    const float full = static_cast<float>(PlayerSettings::kMaxVolume);
    // Volumes are stored as whole numbers and the mix gets a fraction of kMaxVolume, so half of
    // the maximum becomes 0.5.
    audio.SetGroupVolume(AudioGroup::Music, static_cast<float>(s.musicVolume) / full);
    audio.SetGroupVolume(AudioGroup::Effects, static_cast<float>(s.effectsVolume) / full);
}

void ApplyPictureSettings(const PlayerSettings& s) {
    const int level = QualityLevelFor(s.quality);
    // The level is set only when it differs, so a change of vsync or scale does not set the same
    // level again.
    if (QualitySettings::GetQualityLevel() != level) {
        QualitySettings::SetQualityLevel(level);
    }
    QualitySettings::SetRenderScale(static_cast<float>(s.renderScale) /
                                    static_cast<float>(PlayerSettings::kMaxRenderScale));
    if (Window* window = Engine::Current().FindModule<Window>(); window && window->isOpen()) {
        window->SetFullscreen(s.fullscreenNow());
        window->SetVsync(s.vsync);
    }
}

void KeepFullscreenChoice(bool on) {
    PlayerSettings& s = CurrentSettings();
    s.fullscreen = on;
    // Drops the choice made for this run only, so it cannot outlast the one the player has just
    // made.
    s.fullscreenThisRun.reset();
    PrefsStore& store = PlayerPrefs::Store();
    // Saved here rather than through Changed, so the choice is kept even when the panel is not the
    // one that switched it.
    store.SetInt(keys::Fullscreen, on ? 1 : 0);
    store.Save();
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
    // Each ring is set, on or off, so the one chosen before goes out. An index with no ring of its
    // own leaves them all off.
    for (std::size_t i = 0; i < rings.size(); ++i) {
        rings[i]->SetActive(static_cast<int>(i) == chosen);
    }
}

// The scheme as the level reads "ControlIndex": 0 buttons, 1 wheel, anything else tilt.
int SchemeShown() {
    return static_cast<int>(GamePlay::ControlScheme(PlayerPrefs::GetInt(keys::ControlIndex, 0)));
}

// The first key that went down this frame.
std::optional<KeyCode> KeyPressed() {
    // Counting starts at 1, so code 0 is never reported. Of two keys that go down in the same
    // frame, the one with the lower code wins.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
        if (Input::GetKeyDown(static_cast<KeyCode>(k))) {
            return static_cast<KeyCode>(k);
        }
    }
    return std::nullopt;
}

std::optional<PadInput> PadPressedNow() {
    // None marks the end of the loop, so an input placed after it in the enum would not be found.
    for (int p = 0; p < static_cast<int>(PadInput::None); ++p) {
        if (PadPressed(static_cast<PadInput>(p))) {
            return static_cast<PadInput>(p);
        }
    }
    return std::nullopt;
}

}  // namespace

void SettingsMenu::OnEnable() {
    Refresh();
}

void SettingsMenu::OnDisable() {
    // A wait still open when the panel closes has to end here: Update would no longer finish it,
    // and BindCapture would not get its End.
    CancelBind();
    Status("", false);
    // Volume and scale steps were written as they came; they are kept now.
    PlayerPrefs::Store().Save();
}

void SettingsMenu::Update() {
    // The caption serves as the record of what was last shown, so no second flag is needed. Once
    // Refresh has run the two agree and the test stays quiet.
    if (fullscreen && fullscreen->text != OnOff(CurrentSettings().fullscreenNow())) {
        Refresh();  // F11 or Alt+Enter switched it
    }
    // A wait begun in frame 100 first looks at input in frame 101, so the Enter that pressed the
    // row's button is not taken as the new key.
    if (!waiting_ || Time::frameCount() <= waiting_->fromFrame) {
        return;
    }
    const std::optional<KeyCode> key = KeyPressed();
    // Esc cancels, except that it is the pause action's own key.
    if (key == KeyCode::Escape && !(waiting_->action == DriveAction::Pause && !waiting_->pad)) {
        CancelBind();
        Status("Nothing changed.", false);
        return;
    }
    // Only the kind of input asked for ends the wait: another key does nothing in a gamepad wait,
    // nor a gamepad button in a key wait.
    if (waiting_->pad) {
        if (const std::optional<PadInput> pad = PadPressedNow()) {
            TakeBind(std::nullopt, pad);
        }
    } else if (key) {
        TakeBind(key, std::nullopt);
    }
}

void SettingsMenu::SetScheme(int index) {
    if (chooseScheme) {
        chooseScheme(index);
    } else {
        PlayerPrefs::SetInt(keys::ControlIndex, index);
        PlayerPrefs::Save();
    }
    // Refresh reads the scheme back from the preferences, so the ring follows what was stored and
    // not the index passed in.
    Refresh();
}

void SettingsMenu::SetPaddleSensitivity(int percent) {
    CurrentSettings().paddleSensitivity =
        std::clamp(percent, PlayerSettings::kMinSensitivity, PlayerSettings::kMaxSensitivity);
    // A sensitivity is written to the store now but saved later, by OnDisable or by the next
    // change that saves, so dragging the slider does not save at each step.
    Changed(false, false);
}

void SettingsMenu::SetTiltSensitivity(int percent) {
    CurrentSettings().tiltSensitivity =
        std::clamp(percent, PlayerSettings::kMinSensitivity, PlayerSettings::kMaxSensitivity);
    Changed(false, false);
}

void SettingsMenu::BeginBind(DriveAction action, bool pad) {
    waiting_ = Waiting{action, pad, Time::frameCount()};
    BindCapture::Begin();
    Status(std::string(pad ? "Press a gamepad button or trigger for " : "Press a key for ") +
               ActionTitle(action) + "  (Esc cancels)",
           false);
    ShowBindings();
}

void SettingsMenu::CancelBind() {
    // Without a wait there is nothing to undo, so OnDisable and ResetBindings can call this
    // without asking first.
    if (!waiting_) {
        return;
    }
    waiting_.reset();
    BindCapture::End();
    ShowBindings();
}

void SettingsMenu::TakeBind(std::optional<KeyCode> key, std::optional<PadInput> pad) {
    // Copied out first because CancelBind clears waiting_. Exactly one of key and pad has to be
    // set, since the name below is read from whichever is there.
    const DriveAction action = waiting_->action;
    CancelBind();
    ControlBindings& bindings = CurrentBindings();
    const std::string name = key ? KeyTitle(*key) : PadTitle(*pad);
    // The result is the action that already holds the input, or nothing if the binding was made.
    // Only in the second case is anything written, and then just this action's entry.
    const std::optional<DriveAction> holder =
        key ? bindings.BindKey(action, *key) : bindings.BindPad(action, *pad);
    if (holder) {
        Status(name + " already drives " + ActionTitle(*holder) + ": not changed.", true);
    } else {
        PrefsStore& store = PlayerPrefs::Store();
        WriteBinding(store, bindings, action);
        store.Save();
        Status(std::string(ActionTitle(action)) + ": " + name, false);
    }
    ShowBindings();
}

void SettingsMenu::ResetBindings() {
    // The wait ends first, so that a key pressed afterwards cannot replace one of the defaults.
    CancelBind();
    CurrentBindings() = ControlBindings::Defaults();
    PrefsStore& store = PlayerPrefs::Store();
    WriteControlBindings(store, CurrentBindings());
    store.Save();
    Status("Every key and button is back to its default.", false);
    ShowBindings();
}

void SettingsMenu::Status(const std::string& text, bool refused) {
    if (bindStatus) {
        bindStatus->text = text;
        bindStatus->color = refused ? refusedColour : statusColour;
    }
}

void SettingsMenu::ShowBindings() {
    const ControlBindings& bindings = CurrentBindings();
    for (int a = 0; a < kDriveActionCount; ++a) {
        const auto action = static_cast<DriveAction>(a);
        const BindRow& row = bindRows[a];
        // An action has a key button and a gamepad button, so both the action and the device must
        // match. At most one button in the whole table shows the dots.
        const bool keyWaits = waiting_ && waiting_->action == action && !waiting_->pad;
        const bool padWaits = waiting_ && waiting_->action == action && waiting_->pad;
        if (row.key.caption) {
            row.key.caption->text = keyWaits ? "..." : KeyTitle(bindings[action].key);
        }
        if (row.pad.caption) {
            row.pad.caption->text = padWaits ? "..." : PadTitle(bindings[action].pad);
        }
        if (row.key.ring) {
            row.key.ring->SetActive(keyWaits);
        }
        if (row.pad.ring) {
            row.pad.ring->SetActive(padWaits);
        }
    }
}

void SettingsMenu::ShowPage(int page) {
    // Needs at least one page, because clamp requires its upper bound not to lie below 0. With
    // three pages, a request for page 5 shows page 2.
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
    // Must come before Changed, which applies whatever fullscreenNow gives at that moment.
    KeepFullscreenChoice(on);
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

void SettingsMenu::Changed(bool sound, bool save) {
    // Stops a setter called while Refresh is filling the rows from saving, applying and refreshing
    // all over again.
    if (refreshing_) {
        return;
    }
    const PlayerSettings& s = CurrentSettings();
    PrefsStore& store = PlayerPrefs::Store();
    WritePlayerSettings(store, s);
    if (save) {
        store.Save();
    }
    if (sound) {
        ApplySoundSettings(s);
    } else {
        ApplyPictureSettings(s);
    }
    // Comes last so the rows show the value that was kept, not the one asked for: a volume of -5
    // appears as 0.
    Refresh();
}

void SettingsMenu::Refresh() {
    // Moving a slider to show a value must not count as the player moving it.
    refreshing_ = true;
    const PlayerSettings& s = CurrentSettings();
    ShowStepper(music, s.musicVolume, "");
    ShowStepper(effects, s.effectsVolume, "");
    ShowStepper(renderScale, s.renderScale, "%");
    ShowStepper(paddleSensitivity, s.paddleSensitivity, "%");
    ShowStepper(tiltSensitivity, s.tiltSensitivity, "%");
    ShowChosen(schemeRings, SchemeShown());
    ShowChosen(qualityRings, static_cast<int>(s.quality));
    ShowChosen(tabRings, page_);
    if (fullscreen) {
        fullscreen->text = OnOff(s.fullscreenNow());
    }
    if (vsync) {
        vsync->text = OnOff(s.vsync);
    }
    if (frameRate) {
        frameRate->text = OnOff(s.showFrameRate);
    }
    ShowBindings();
    refreshing_ = false;
}

}  // namespace kerbside
