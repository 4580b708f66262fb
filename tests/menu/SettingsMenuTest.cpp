/*
 * Boots the real menu scene and checks that a change on the settings panel reaches three places:
 * the settings in force, the system they drive (sound, picture or input) and the store. A test
 * writes its stored values first and then calls Boot, which reads them before the scene is built.
 * After that it works the panel with keys, by firing a button's click directly, or by calling the
 * panel's own setters. The settings, bindings and input state are global, so TearDown puts them
 * back after each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "audio/AudioManager.h"
#include "content/BuildList.h"
#include "core/BindCapture.h"
#include "core/ControlBindings.h"
#include "core/GameMode.h"
#include "core/PlayerSettings.h"
#include "core/PrefKeys.h"
#include "menu/MenuNavigation.h"
#include "menu/SettingsMenu.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/KeyboardPlayer.h"

namespace kerbside {
namespace {

// The length of one engine step, and the reason the frame rate readout is expected to say 60.
constexpr float kDt = 1.0f / 60.0f;

// The menu scene as the game builds it, with the player's settings read from its store.
class SettingsMenuTest : public ::testing::Test {
protected:
    void Boot() {
        // Settings and bindings are read once here, ahead of the scene, so a value stored after
        // Boot does not reach them by itself.
        CurrentSettings() = ReadPlayerSettings(engine.prefs());
        CurrentBindings() = ReadControlBindings(engine.prefs());
        ApplySoundSettings(CurrentSettings());
        RegisterScenes(engine.scenes());
        engine.Boot(scenes::Menu);
        Run(0.5f);
        GameObject* canvas = GameObject::Find("MenuCanvas");
        ASSERT_NE(canvas, nullptr);
        // The panel starts hidden, so the search has to include inactive objects.
        for (SettingsMenu* s : canvas->GetComponentsInChildren<SettingsMenu>(true)) {
            settings = s;
        }
        ASSERT_NE(settings, nullptr);
        nav = GameObject::Find("UI_Manager")->GetComponent<MenuNavigation>();
        // The keyboard helper needs the navigation to follow the focus, and that exists only once
        // the scene is up.
        keyboard.nav = nav;
    }
    void TearDown() override {
        // These are shared by the whole process and outlive the engine. Without the reset, a
        // rebound key, a bind still waiting or a lower render scale would carry over into the next
        // test. TearDown also runs when a test stops at a failed ASSERT.
        CurrentSettings() = PlayerSettings{};
        CurrentBindings() = ControlBindings::Defaults();
        BindCapture::End();
        QualitySettings::SetRenderScale(1.0f);
        Input::Reset();
    }

    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kDt) {
            engine.Step(kDt);
        }
    }

    void Press(KeyCode key) { keyboard.Press(key); }
    bool TabTo(const std::string& name) { return keyboard.TabTo(name); }

    void Click(const std::string& name) {
        Button* found = nullptr;
        // Looks through hidden pages as well and fires the click directly, so neither focus nor an
        // open page is needed. If two buttons share a name, the last one is pressed.
        for (Button* b : settings->gameObject()->GetComponentsInChildren<Button>(true)) {
            if (b->gameObject()->name() == name) {
                found = b;
            }
        }
        ASSERT_NE(found, nullptr) << name;
        found->onClick.Invoke();
    }

    std::string Caption(const std::string& name) {
        for (Button* b : settings->gameObject()->GetComponentsInChildren<Button>(true)) {
            if (b->gameObject()->name() == name) {
                return b->GetComponentInChildren<Text>()->text;
            }
        }
        // A missing button yields a text that no caption matches, so the failed comparison names
        // the button.
        return "(no " + name + ")";
    }

    void OpenPage(int page) {
        // Opens the panel without going through the main menu, then steps once so the page has had
        // a frame before it is used.
        settings->gameObject()->SetActive(true);
        settings->ShowPage(page);
        engine.Step(kDt);
    }

    float Gain(AudioSource* source) {
        auto& audio = AudioSystem::Current();
        // Asks the audio system for the level it would play at, seen from where the listener is
        // now, so the group's volume is part of the result.
        return audio.GainOf(*source, audio.listenerPose());
    }

    Engine engine;
    SettingsMenu* settings = nullptr;
    MenuNavigation* nav = nullptr;
    // Holds on to `engine`, so it has to stay declared after it.
    test::KeyboardPlayer keyboard{engine, kDt};
};

TEST_F(SettingsMenuTest, OpensFromTheMainMenuWithTheKeyboardAndEscClosesIt) {
    Boot();
    ASSERT_NE(nav, nullptr);
    // The panel is in the scene from the start but closed, so opening it means activating it.
    EXPECT_FALSE(settings->gameObject()->activeSelf());
    ASSERT_TRUE(TabTo("SettingsButton"));
    Press(KeyCode::Return);
    EXPECT_TRUE(settings->gameObject()->activeSelf());
    EXPECT_TRUE(TabTo("Tab_PICTURE")) << "the panel's buttons take the focus";
    Press(KeyCode::Return);
    // Pages are counted from 0, and the picture tab is page 1.
    EXPECT_EQ(settings->page(), 1);
    Press(KeyCode::Escape);
    EXPECT_FALSE(settings->gameObject()->activeSelf());
}

// Each volume scales its own group only; 0 silences it and the sound switches stay as stored.
TEST_F(SettingsMenuTest, EachVolumeScalesItsGroupAndTheSwitchesStayAsStored) {
    engine.prefs().SetInt(keys::GameMusic, 1);
    engine.prefs().SetInt(keys::GameFX, 1);
    engine.prefs().SetInt(keys::SoundEnabled, 1);
    Boot();
    AudioManager* audio = AudioManager::instance;
    ASSERT_NE(audio, nullptr);
    // The levels before any change. Later checks compare against these, so the sources' own
    // volumes do not matter: 40 must give 0.4 of this figure.
    const float music = Gain(audio->Music);
    const float click = Gain(audio->ButtonClick);
    ASSERT_GT(music, 0.0f);
    ASSERT_GT(click, 0.0f);

    settings->SetMusicVolume(40);
    EXPECT_NEAR(Gain(audio->Music), music * 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(Gain(audio->ButtonClick), click) << "effects keep their level";
    EXPECT_EQ(engine.prefs().GetInt(keys::MusicVolume, -1), 40) << "saved at once";

    settings->SetEffectsVolume(0);
    EXPECT_FLOAT_EQ(Gain(audio->ButtonClick), 0.0f);
    // A second effects source, to show that the whole group is silenced and not just the button
    // click.
    EXPECT_FLOAT_EQ(Gain(audio->EngineSound), 0.0f);
    // The music keeps the 0.4 set before, untouched by the effects going to 0.
    EXPECT_NEAR(Gain(audio->Music), music * 0.4f, 1e-5f);
    settings->SetMusicVolume(0);
    EXPECT_FLOAT_EQ(Gain(audio->Music), 0.0f);

    // Silence by volume must not be stored as a switch turned off, or raising the volume again
    // would bring no sound back.
    for (const char* key : {keys::GameMusic, keys::GameFX, keys::SoundEnabled}) {
        EXPECT_EQ(engine.prefs().GetInt(key, -1), 1) << key;
    }
    EXPECT_EQ(audio->FXVolume, 1);

    // Full volume gives back the first level, so passing through 0 has lost nothing.
    settings->SetMusicVolume(100);
    EXPECT_NEAR(Gain(audio->Music), music, 1e-5f);
}

TEST_F(SettingsMenuTest, ButtonsAndSliderStepWithinRangeAndEveryChangeIsSaved) {
    // One step above the lowest scale: the first press goes from 55 to 50 and the second has to
    // stay there.
    engine.prefs().SetInt(keys::RenderScale, 55);
    Boot();
    auto click = [&](const std::string& name) { Click(name); };
    click("Render scaleDown");
    EXPECT_EQ(CurrentSettings().renderScale, 50);
    click("Render scaleDown");
    EXPECT_EQ(CurrentSettings().renderScale, 50) << "held at the lowest scale";
    EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 0.5f);
    // Moving the slider must save and apply just as the buttons do: 80 is stored as a whole
    // percentage and applied as 0.8.
    settings->renderScale.slider->SetValue(80.0f);
    EXPECT_EQ(engine.prefs().GetInt(keys::RenderScale, -1), 80);
    EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 0.8f);

    click("Quality_LOW");
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // The stored preset and the quality level are counted differently: LOW is stored as 1 but sets
    // level 0.
    EXPECT_EQ(engine.prefs().GetInt(keys::QualityPreset, -1), 1);
    click("Quality_HIGH");
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);

    click("Frame rateSwitch");
    EXPECT_TRUE(CurrentSettings().showFrameRate);
    EXPECT_EQ(settings->frameRate->text, "ON");
    EXPECT_EQ(engine.prefs().GetInt(keys::ShowFrameRate, -1), 1);
    // Gives the readout time to appear and work out a figure. Steps of a sixtieth of a second make
    // that 60, however fast the test itself runs.
    Run(0.6f);
    GameObject* readout = GameObject::Find("FrameRateReadout");
    ASSERT_NE(readout, nullptr);
    Text* fps = readout->GetComponentInChildren<Text>();
    ASSERT_NE(fps, nullptr) << "the figure shows with the setting";
    EXPECT_EQ(fps->text, "60 FPS");

    // Nothing in this test has lowered the music, so it is at 100 already and the press must not
    // take it further.
    click("MusicUp");
    EXPECT_EQ(CurrentSettings().musicVolume, 100) << "held at full";
}

// A bind takes the next key after the press that began it; a key another action drives is
// refused and named; Esc cancels without closing the panel. Each bind is saved at once.
TEST_F(SettingsMenuTest, PressToBindTakesTheNextKeyAndRefusesOneAnotherActionDrives) {
    Boot();
    OpenPage(3);
    ASSERT_EQ(Caption("HornKey"), "H");
    // The keyboard is used here and not Click, to show that the Return which begins the bind is
    // not itself taken as the new key.
    ASSERT_TRUE(TabTo("HornKey"));
    Press(KeyCode::Return);
    EXPECT_TRUE(settings->binding());
    EXPECT_EQ(Caption("HornKey"), "...");
    // Tab is the hard case, since it normally moves the focus. While a bind waits, the key has to
    // go to the bind alone.
    Press(KeyCode::Tab);
    EXPECT_FALSE(settings->binding());
    EXPECT_EQ(CurrentBindings()[DriveAction::Horn].key, KeyCode::Tab);
    EXPECT_EQ(Caption("HornKey"), "Tab");
    EXPECT_EQ(engine.prefs().GetString(keys::BindKey("Horn")), "Tab");
    EXPECT_FALSE(engine.prefs().hasUnsavedChanges()) << "saved at once";
    // Both the bind and the navigation could have acted on the same press; the focus staying put
    // shows that just one did.
    EXPECT_EQ(nav->focused()->gameObject()->name(), "HornKey") << "the bound Tab moved no focus";

    Click("HornKey");
    // The refusal must change neither side: the horn keeps Tab and the camera keeps C.
    Press(KeyCode::C);
    EXPECT_EQ(CurrentBindings()[DriveAction::Horn].key, KeyCode::Tab) << "C is the camera's";
    EXPECT_EQ(CurrentBindings()[DriveAction::Camera].key, KeyCode::C);
    EXPECT_NE(settings->bindStatus->text.find("already drives Camera"), std::string::npos)
        << settings->bindStatus->text;
    EXPECT_EQ(settings->bindStatus->color, settings->refusedColour);

    Click("HornKey");
    // Esc would close the panel at any other time, so the wait has to take it first.
    Press(KeyCode::Escape);
    EXPECT_FALSE(settings->binding());
    EXPECT_TRUE(settings->gameObject()->activeSelf()) << "Esc only ended the wait";
    EXPECT_EQ(Caption("HornKey"), "Tab");

    Input::SetGamepadConnected(true);
    Click("HornPad");
    // Held down over one step so the engine sees the press, then let go so it does not count again
    // for the next bind.
    Input::InjectGamepadButton(GamepadButton::X, true);
    engine.Step(kDt);
    Input::InjectGamepadButton(GamepadButton::X, false);
    EXPECT_EQ(CurrentBindings()[DriveAction::Horn].pad, PadInput::B) << "X turns the bus round";
    Click("HornPad");
    // A trigger reports a range and not just on or off, so a light pull must leave the bind
    // waiting. The value stays in place until TearDown resets the input.
    Input::InjectGamepadAxis(GamepadAxis::LeftTrigger, 0.2f);
    engine.Step(kDt);
    EXPECT_TRUE(settings->binding()) << "a trigger short of the press point is no press";
    // No other action uses the stick's button, so the bind that was still waiting takes it.
    Input::InjectGamepadButton(GamepadButton::LeftStick, true);
    engine.Step(kDt);
    EXPECT_EQ(CurrentBindings()[DriveAction::Horn].pad, PadInput::LeftStick);
    EXPECT_EQ(Caption("HornPad"), "L stick");
    EXPECT_EQ(engine.prefs().GetString(keys::BindPad("Horn")), "LeftStick");
}

TEST_F(SettingsMenuTest, ResetRestoresEveryDefaultAndSavesIt) {
    // Stored before Boot so that there is something to reset; the checks on Accelerate prove that
    // a stored bind was really read.
    engine.prefs().SetString(keys::BindKey("Accelerate"), "W");
    engine.prefs().SetString(keys::BindPad("Pause"), "Y");
    engine.prefs().SetString(keys::BindPad("Camera"), "A");
    Boot();
    ASSERT_EQ(CurrentBindings()[DriveAction::Accelerate].key, KeyCode::W);
    OpenPage(3);
    EXPECT_EQ(Caption("AccelerateKey"), "W");
    Click("ResetBindings");
    EXPECT_EQ(CurrentBindings(), ControlBindings::Defaults());
    // Reads the bindings again from the preferences, so a reset that changed only the ones in
    // memory would fail here.
    EXPECT_EQ(ReadControlBindings(engine.prefs()), ControlBindings::Defaults());
    EXPECT_FALSE(engine.prefs().hasUnsavedChanges());
    // Every action's two captions are compared, so a button left with its old text is found.
    // Button names are the action's title followed by "Key" or "Pad".
    for (int a = 0; a < kDriveActionCount; ++a) {
        const auto action = static_cast<DriveAction>(a);
        EXPECT_EQ(Caption(std::string(ActionTitle(action)) + "Key"),
                  KeyTitle(ControlBindings::Defaults()[action].key));
        EXPECT_EQ(Caption(std::string(ActionTitle(action)) + "Pad"),
                  PadTitle(ControlBindings::Defaults()[action].pad));
    }
}

// The steering scheme is the one "ControlIndex" holds, read as the level reads it; the
// sensitivities stay within their range.
TEST_F(SettingsMenuTest, TheControlsPageShowsAndStoresTheSchemeAndSensitivities) {
    // There are three schemes, 0 to 2. The stored 7 is outside them and has to show as the last.
    engine.prefs().SetInt(keys::ControlIndex, 7);
    Boot();
    OpenPage(2);
    ASSERT_EQ(settings->schemeRings.size(), 3u);
    EXPECT_TRUE(settings->schemeRings[2]->activeSelf()) << "7 drives as tilt";
    Click("Steering_WHEEL");
    EXPECT_EQ(engine.prefs().GetInt(keys::ControlIndex, -1), 1);
    EXPECT_TRUE(settings->schemeRings[1]->activeSelf());
    EXPECT_FALSE(settings->schemeRings[2]->activeSelf());

    // More presses than it takes to reach the top, so the value has to stop at the maximum.
    for (int i = 0; i < 20; ++i) {
        Click("Button steeringUp");
    }
    EXPECT_EQ(CurrentSettings().paddleSensitivity, PlayerSettings::kMaxSensitivity);
    // Below the range on purpose: 10 is raised to the minimum, which the panel shows as 50%.
    settings->tiltSensitivity.slider->SetValue(10.0f);
    EXPECT_EQ(CurrentSettings().tiltSensitivity, PlayerSettings::kMinSensitivity);
    EXPECT_EQ(settings->tiltSensitivity.value->text, "50%");
    // Closing the panel has to commit whatever steps are still unsaved, which the last check
    // confirms.
    settings->gameObject()->SetActive(false);
    EXPECT_EQ(engine.prefs().GetInt(keys::PaddleSensitivity, -1), 200);
    EXPECT_FALSE(engine.prefs().hasUnsavedChanges()) << "closing the panel saved the steps";
}

// --windowed over a saved fullscreen holds for the run only; the player's own switch, on the
// panel or by F11, is saved and ends it.
TEST_F(SettingsMenuTest, ARunsWindowedLeavesTheSavedFullscreenUntilThePlayerSwitches) {
    engine.prefs().SetInt(keys::Fullscreen, 1);
    Boot();
    // What --windowed does to the settings. It is set after Boot, which replaces them with the
    // stored ones, and it covers the stored fullscreen without changing it.
    CurrentSettings().fullscreenThisRun = false;
    OpenPage(1);
    EXPECT_EQ(settings->fullscreen->text, "OFF") << "the window as it is";
    // Any change writes settings to the store, so this is where the run's own window choice could
    // slip in and replace the saved 1.
    settings->SetMusicVolume(50);
    EXPECT_EQ(engine.prefs().GetInt(keys::Fullscreen, -1), 1) << "other changes keep it saved";

    // The switch turns round what is shown, from OFF to ON. The player's choice then takes over,
    // so the run's value is cleared and not merely set to true.
    Click("FullscreenSwitch");
    EXPECT_TRUE(CurrentSettings().fullscreenNow());
    EXPECT_FALSE(CurrentSettings().fullscreenThisRun.has_value());
    EXPECT_EQ(engine.prefs().GetInt(keys::Fullscreen, -1), 1);
    EXPECT_EQ(settings->fullscreen->text, "ON");

    KeepFullscreenChoice(false);  // what F11 and Alt+Enter report
    EXPECT_EQ(engine.prefs().GetInt(keys::Fullscreen, -1), 0);
    EXPECT_FALSE(engine.prefs().hasUnsavedChanges());
    // The change came from outside the panel, so the panel needs a frame to pick up the new state.
    engine.Step(kDt);
    EXPECT_EQ(settings->fullscreen->text, "OFF") << "the open panel follows";
}

}  // namespace
}  // namespace kerbside
