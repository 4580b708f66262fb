/*
 * Plays one parking level through a single engine, from the pause panel into the settings and back
 * to driving, and checks each stage before the next one builds on it. The live values in
 * CurrentSettings and CurrentBindings are checked while the engine runs; after it has shut down, a
 * separate PrefsStore on the same folder shows what was kept. The live values, the key capture and
 * the input state outlast the engine, so the test resets them at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "bus/SimpleCarController.h"
#include "content/BuildList.h"
#include "core/BindCapture.h"
#include "core/ControlBindings.h"
#include "core/GameMode.h"
#include "core/PlayerSettings.h"
#include "core/PrefKeys.h"
#include "level/GamePlay.h"
#include "menu/MenuNavigation.h"
#include "menu/SettingsMenu.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Engine.h"
#include "platform/services/AdService.h"
#include "platform/time/Time.h"
#include "support/KeyboardPlayer.h"
#include "support/TestFolder.h"

namespace kerbside {
namespace {

constexpr float kStep = 0.02f;

// A player at the keyboard pauses a parking level, opens the settings from the pause panel,
// binds the accelerator to W and turns the music down, goes back to the drive and drives on W.
TEST(SettingsFromPause, TheKeyboardRebindsAndTurnsTheMusicDownThenTheBusDrivesOnTheNewKey) {
    const std::filesystem::path dir = testing::FreshTestFolder("kerbside-settings-e2e");
    {
        Engine engine(EngineConfig{true, dir});
        engine.Module<AdService>().SetFill(false);
        engine.prefs().SetInt(keys::FirstTime, 1);
        engine.prefs().SetInt(keys::Mode, 2);
        engine.prefs().SetInt(keys::Parking_CurrentLevel, 1);
        // The preferences have to be written before this point, because the live settings and
        // bindings are read from them here, ahead of the level's start.
        CurrentSettings() = ReadPlayerSettings(engine.prefs());
        CurrentBindings() = ReadControlBindings(engine.prefs());
        RegisterScenes(engine.scenes());
        engine.Boot(scenes::Gameplay);
        test::KeyboardPlayer keyboard(engine, kStep);
        auto run = [&](float seconds) {
            // Whole steps only: run(2.0f) makes 100 steps of 0.02 s.
            for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
                engine.Step(kStep);
            }
        };
        run(1.0f);
        GamePlay& g = *GamePlay::instance;
        keyboard.nav = GameObject::Find("PanelsCanvas")->GetComponent<MenuNavigation>();
        ASSERT_NE(keyboard.nav, nullptr);

        keyboard.Press(KeyCode::Escape);
        ASSERT_TRUE(g.Pause_Panel->activeSelf());
        ASSERT_TRUE(keyboard.Choose("Settings"));
        ASSERT_TRUE(g.Settings_Panel->activeSelf());
        EXPECT_FALSE(g.Pause_Panel->activeSelf());
        auto* settings = g.Settings_Panel->GetComponent<SettingsMenu>();

        ASSERT_TRUE(keyboard.Choose("Tab_KEYS"));
        ASSERT_TRUE(keyboard.Choose("AccelerateKey"));
        // The menu now waits for a key, so the W pressed next becomes the new binding.
        ASSERT_TRUE(settings->binding());
        keyboard.Press(KeyCode::W);
        EXPECT_EQ(CurrentBindings()[DriveAction::Accelerate].key, KeyCode::W);
        ASSERT_TRUE(keyboard.Choose("Tab_SOUND"));
        ASSERT_TRUE(keyboard.Choose("MusicDown"));
        keyboard.Press(KeyCode::Return);
        EXPECT_EQ(CurrentSettings().musicVolume, 90);
        EXPECT_EQ(Time::timeScale(), 0.0f) << "the level stayed paused behind the settings";

        keyboard.Press(KeyCode::Escape);
        EXPECT_FALSE(g.Settings_Panel->activeSelf());
        ASSERT_TRUE(g.Pause_Panel->activeSelf()) << "back on the pause panel";
        ASSERT_TRUE(keyboard.Choose("Resume"));
        // Checked before driving: with time still stopped the bus would stand, and the Up check
        // below would pass for the wrong reason.
        ASSERT_EQ(Time::timeScale(), 1.0f);

        // Up is tried before W while the bus is still standing; after a drive on W its remaining
        // speed could exceed the limit of 1 by itself.
        Input::InjectKey(KeyCode::UpArrow, true);
        run(1.5f);
        Input::InjectKey(KeyCode::UpArrow, false);
        EXPECT_LT(g._currentCar->CurrentSpeed, 1.0f) << "Up is no longer the accelerator";
        Input::InjectKey(KeyCode::W, true);
        run(2.0f);
        Input::InjectKey(KeyCode::W, false);
        EXPECT_GT(g._currentCar->CurrentSpeed, 3.0f) << "W drives the bus";
        // The engine is shut down and destroyed before the store is opened again, so the values
        // read below come from the folder and not from the running game.
        engine.Shutdown();
    }
    // Both changes were kept in the saved progress.
    PrefsStore saved;
    saved.Open(dir / "prefs.sqlite");
    EXPECT_EQ(saved.GetString(keys::BindKey("Accelerate")), "W");
    EXPECT_EQ(saved.GetInt(keys::MusicVolume), 90);
    // Without these resets a later test in the same process would start with W as the accelerator
    // and the music at 90.
    CurrentSettings() = PlayerSettings{};
    CurrentBindings() = ControlBindings::Defaults();
    BindCapture::End();
    Input::Reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kerbside
