#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "audio/AudioManager.h"
#include "content/BuildList.h"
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

namespace kerbside {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The menu scene as the game builds it, with the player's settings read from its store.
class SettingsMenuTest : public ::testing::Test {
protected:
    void Boot() {
        CurrentSettings() = ReadPlayerSettings(engine.prefs());
        ApplySoundSettings(CurrentSettings());
        RegisterScenes(engine.scenes());
        engine.Boot(scenes::Menu);
        Run(0.5f);
        GameObject* canvas = GameObject::Find("MenuCanvas");
        ASSERT_NE(canvas, nullptr);
        for (SettingsMenu* s : canvas->GetComponentsInChildren<SettingsMenu>(true)) {
            settings = s;
        }
        ASSERT_NE(settings, nullptr);
        nav = GameObject::Find("UI_Manager")->GetComponent<MenuNavigation>();
    }
    void TearDown() override {
        CurrentSettings() = PlayerSettings{};
        QualitySettings::SetRenderScale(1.0f);
        Input::Reset();
    }

    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kDt) {
            engine.Step(kDt);
        }
    }

    void Press(KeyCode key) {
        Input::InjectKey(key, true);
        engine.Step(kDt);
        Input::InjectKey(key, false);
        engine.Step(kDt);
    }

    // Tabs until the focus is on `name` (false if it never comes round).
    bool TabTo(const std::string& name) {
        for (int i = 0; i < 40; ++i) {
            Press(KeyCode::Tab);
            if (nav->focused() && nav->focused()->gameObject()->name() == name) {
                return true;
            }
        }
        return false;
    }

    float Gain(AudioSource* source) {
        auto& audio = AudioSystem::Current();
        return audio.GainOf(*source, audio.listenerPose());
    }

    Engine engine;
    SettingsMenu* settings = nullptr;
    MenuNavigation* nav = nullptr;
};

TEST_F(SettingsMenuTest, OpensFromTheMainMenuWithTheKeyboardAndEscClosesIt) {
    Boot();
    ASSERT_NE(nav, nullptr);
    EXPECT_FALSE(settings->gameObject()->activeSelf());
    ASSERT_TRUE(TabTo("SettingsButton"));
    Press(KeyCode::Return);
    EXPECT_TRUE(settings->gameObject()->activeSelf());
    EXPECT_TRUE(TabTo("Tab_PICTURE")) << "the panel's buttons take the focus";
    Press(KeyCode::Return);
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
    EXPECT_FLOAT_EQ(Gain(audio->EngineSound), 0.0f);
    EXPECT_NEAR(Gain(audio->Music), music * 0.4f, 1e-5f);
    settings->SetMusicVolume(0);
    EXPECT_FLOAT_EQ(Gain(audio->Music), 0.0f);

    for (const char* key : {keys::GameMusic, keys::GameFX, keys::SoundEnabled}) {
        EXPECT_EQ(engine.prefs().GetInt(key, -1), 1) << key;
    }
    EXPECT_EQ(audio->FXVolume, 1);

    settings->SetMusicVolume(100);
    EXPECT_NEAR(Gain(audio->Music), music, 1e-5f);
}

TEST_F(SettingsMenuTest, ButtonsAndSliderStepWithinRangeAndEveryChangeIsSaved) {
    engine.prefs().SetInt(keys::RenderScale, 55);
    Boot();
    auto click = [&](const std::string& name) {
        Button* found = nullptr;
        for (Button* b : settings->gameObject()->GetComponentsInChildren<Button>(true)) {
            if (b->gameObject()->name() == name) {
                found = b;
            }
        }
        ASSERT_NE(found, nullptr) << name;
        found->onClick.Invoke();
    };
    click("Render scaleDown");
    EXPECT_EQ(CurrentSettings().renderScale, 50);
    click("Render scaleDown");
    EXPECT_EQ(CurrentSettings().renderScale, 50) << "held at the lowest scale";
    EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 0.5f);
    settings->renderScale.slider->SetValue(80.0f);
    EXPECT_EQ(engine.prefs().GetInt(keys::RenderScale, -1), 80);
    EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 0.8f);

    click("Quality_LOW");
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(engine.prefs().GetInt(keys::QualityPreset, -1), 1);
    click("Quality_HIGH");
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);

    click("Frame rateSwitch");
    EXPECT_TRUE(CurrentSettings().showFrameRate);
    EXPECT_EQ(settings->frameRate->text, "ON");
    EXPECT_EQ(engine.prefs().GetInt(keys::ShowFrameRate, -1), 1);
    Run(0.6f);
    GameObject* readout = GameObject::Find("FrameRateReadout");
    ASSERT_NE(readout, nullptr);
    Text* fps = readout->GetComponentInChildren<Text>();
    ASSERT_NE(fps, nullptr) << "the figure shows with the setting";
    EXPECT_EQ(fps->text, "60 FPS");

    click("MusicUp");
    EXPECT_EQ(CurrentSettings().musicVolume, 100) << "held at full";
}

}  // namespace
}  // namespace kerbside
