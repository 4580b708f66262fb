/*
 * Boots the menu scene as registered for the game and moves through it with injected keys and
 * gamepad buttons alone. The ScreenPlayer presses keys and steps the engine, MenuNavigation tells
 * which button has the focus, and a panel counts as open when ScreenPlayer::At finds it. Bus 0 is
 * stored as unlocked before the boot, so the garage has a bus that can be driven.
 */
#include <gtest/gtest.h>

#include "content/BuildList.h"
#include "core/PrefKeys.h"
#include "menu/MenuNavigation.h"
#include "platform/audio/AudioListener.h"
#include "platform/scene/Engine.h"
#include "platform/services/AdService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/ScreenPlayer.h"

namespace kerbside {
namespace {

// The menu scene driven without a pointer: keys on a keyboard, then a gamepad's buttons.
class Navigation : public ::testing::Test {
protected:
    // The order matters: scenes and preferences have to be in place before Boot, and the
    // controller is looked up once the scene has run for a while.
    Navigation() {
        RegisterScenes(engine.scenes());
        engine.prefs().SetString(keys::Vehicle(0), keys::Unlocked);
        engine.Boot(1);
        player.Run(1.5f);
        nav = ScreenPlayer::At("UI_Manager")->GetComponent<MenuNavigation>();
    }
    std::string Focused() const {
        // No focus gives an empty name, so a comparison fails with a readable message and does not
        // touch a null button.
        return nav->focused() ? nav->focused()->gameObject()->name() : "";
    }
    bool Open(const char* panel) const { return ScreenPlayer::At(panel) != nullptr; }

    Engine engine;
    // Built on `engine`, so it has to stay declared after it.
    ScreenPlayer player{engine};
    MenuNavigation* nav = nullptr;
};

TEST_F(Navigation, KeysMoveTheFocusPressAndGoBackAndAnAdvertTakesEsc) {
    player.Tap(KeyCode::Tab);
    EXPECT_EQ(Focused(), "PlayButton");
    EXPECT_TRUE(ScreenPlayer::At("MainMenuPanel", "PlayButton/FocusRing")) << "the focus shows";
    player.Tap(KeyCode::Return);
    ASSERT_TRUE(AdService::Current().showing()) << "play's interstitial";
    // One press of Esc must act on one thing: the advert takes it, and the garage opened behind it
    // stays.
    player.Tap(KeyCode::Escape);
    EXPECT_FALSE(AdService::Current().showing()) << "Esc closes the advert";
    EXPECT_TRUE(Open("GaragePanel")) << "and nothing else";

    // Stops at the button or after 16 presses, so a button Tab cannot reach ends in a failed check
    // and not in an endless loop.
    for (int i = 0; i < 16 && Focused() != "G_Next"; ++i) {
        player.Tap(KeyCode::Tab);
    }
    ASSERT_EQ(Focused(), "G_Next") << "Tab reaches the next-bus button";
    player.Tap(KeyCode::Return);
    EXPECT_EQ(ScreenPlayer::At("GaragePanel", "BusName/Label")->GetComponent<Text>()->text,
              "Midi 9");
    player.Tap(KeyCode::Escape);
    EXPECT_TRUE(Open("MainMenuPanel"));
    player.Tap(KeyCode::Escape);
    EXPECT_TRUE(Open("ExitDialog"));
    player.Tap(KeyCode::Escape);
    EXPECT_FALSE(Open("ExitDialog")) << "Esc on the exit dialog is its no";

    // Back round from the first button: the sound switch on the bar over every panel.
    player.Tap(KeyCode::Tab);
    // Shift is held by hand around the tap and let go afterwards; left down, it would turn later
    // Tabs backwards too.
    Input::InjectKey(KeyCode::LeftShift, true);
    player.Tap(KeyCode::Tab);
    Input::InjectKey(KeyCode::LeftShift, false);
    EXPECT_EQ(Focused(), "SoundButton");
    // Pressed twice, so the check covers both directions and leaves the sound on.
    player.Tap(KeyCode::Return);
    EXPECT_TRUE(AudioListener::pause());
    player.Tap(KeyCode::Return);
    EXPECT_FALSE(AudioListener::pause());
}

TEST_F(Navigation, ArrowsInTheGarageFollowRowsAndColumns) {
    // Tab and Return press play, which opens the garage behind an advert; Esc then closes the
    // advert.
    player.Tap(KeyCode::Tab);
    player.Tap(KeyCode::Return);
    player.Tap(KeyCode::Escape);
    ASSERT_TRUE(Open("GaragePanel"));
    player.Run(0.7f);
    struct Case {
        const char* from;
        KeyCode key;
        const char* to;
    };
    const Case cases[] = {
        {"SoundButton", KeyCode::LeftArrow, "RewardsCoin"},
        {"SoundButton", KeyCode::DownArrow, "G_Next"},
        {"G_Next", KeyCode::UpArrow, "SoundButton"},
        {"G_Next", KeyCode::DownArrow, "G_TestDriveBtn"},
        {"G_TestDriveBtn", KeyCode::DownArrow, "G_Play_btn"},
    };
    for (const Case& c : cases) {
        // Walks to the starting button with Tab first, so a case does not depend on where the one
        // before ended.
        for (int i = 0; i < 20 && Focused() != c.from; ++i) {
            player.Tap(KeyCode::Tab);
        }
        ASSERT_EQ(Focused(), c.from);
        player.Tap(c.key);
        EXPECT_EQ(Focused(), c.to) << "from " << c.from;
    }
}

TEST_F(Navigation, TheGamepadPadMovesAPressesAndBGoesBack) {
    // Has to be undone at the end, because the connected state belongs to Input and not to this
    // test's engine.
    Input::SetGamepadConnected(true);
    player.Press(GamepadButton::A);
    EXPECT_EQ(Focused(), "PlayButton") << "the first press only shows the focus";
    player.Press(GamepadButton::A);
    ASSERT_TRUE(AdService::Current().showing());
    // B closes the advert as Esc does on the keyboard, with the garage left open.
    player.Press(GamepadButton::B);
    ASSERT_TRUE(Open("GaragePanel"));
    player.Run(0.7f);
    // Up to three steps right and then up to three down, stopping as soon as the drive button has
    // the focus.
    for (int i = 0; i < 6 && Focused() != "G_Play_btn"; ++i) {
        player.Press(i < 3 ? GamepadButton::DPadRight : GamepadButton::DPadDown);
    }
    ASSERT_EQ(Focused(), "G_Play_btn") << "the pad reaches the drive button";
    player.Press(GamepadButton::A);
    EXPECT_TRUE(Open("ModeSelectionPanel"));
    player.Press(GamepadButton::B);
    EXPECT_TRUE(Open("GaragePanel"));
    Input::SetGamepadConnected(false);
}

}  // namespace
}  // namespace kerbside
