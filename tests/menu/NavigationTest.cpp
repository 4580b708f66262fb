#include <gtest/gtest.h>

#include "content/BuildList.h"
#include "core/PrefKeys.h"
#include "menu/MenuNavigation.h"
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
    Navigation() {
        RegisterScenes(engine.scenes());
        engine.prefs().SetString(keys::Vehicle(0), keys::Unlocked);
        engine.Boot(1);
        player.Run(1.5f);
        nav = ScreenPlayer::At("UI_Manager")->GetComponent<MenuNavigation>();
    }
    std::string Focused() const {
        return nav->focused() ? nav->focused()->gameObject()->name() : "";
    }
    bool Open(const char* panel) const { return ScreenPlayer::At(panel) != nullptr; }

    Engine engine;
    ScreenPlayer player{engine};
    MenuNavigation* nav = nullptr;
};

TEST_F(Navigation, KeysMoveTheFocusPressAndGoBackAndAnAdvertTakesEsc) {
    player.Tap(KeyCode::Tab);
    EXPECT_EQ(Focused(), "PlayButton");
    EXPECT_TRUE(ScreenPlayer::At("MainMenuPanel", "PlayButton/FocusRing")) << "the focus shows";
    player.Tap(KeyCode::Return);
    ASSERT_TRUE(AdService::Current().showing()) << "play's interstitial";
    player.Tap(KeyCode::Escape);
    EXPECT_FALSE(AdService::Current().showing()) << "Esc closes the advert";
    EXPECT_TRUE(Open("GaragePanel")) << "and nothing else";

    player.Tap(KeyCode::RightArrow);
    player.Tap(KeyCode::RightArrow);
    EXPECT_EQ(Focused(), "G_Next");
    player.Tap(KeyCode::Return);
    EXPECT_EQ(ScreenPlayer::At("GaragePanel", "BusName/Label")->GetComponent<Text>()->text,
              "Midi 9");
    player.Tap(KeyCode::Escape);
    EXPECT_TRUE(Open("MainMenuPanel"));
    player.Tap(KeyCode::Escape);
    EXPECT_TRUE(Open("ExitDialog"));
    player.Tap(KeyCode::Escape);
    EXPECT_FALSE(Open("ExitDialog")) << "Esc on the exit dialog is its no";
}

TEST_F(Navigation, TheGamepadPadMovesAPressesAndBGoesBack) {
    Input::SetGamepadConnected(true);
    player.Press(GamepadButton::A);
    EXPECT_EQ(Focused(), "PlayButton") << "the first press only shows the focus";
    player.Press(GamepadButton::A);
    ASSERT_TRUE(AdService::Current().showing());
    player.Press(GamepadButton::B);
    ASSERT_TRUE(Open("GaragePanel"));
    player.Run(0.7f);
    player.Press(GamepadButton::DPadRight);
    player.Press(GamepadButton::DPadRight);
    player.Press(GamepadButton::DPadDown);
    EXPECT_EQ(Focused(), "G_Play_btn");
    player.Press(GamepadButton::A);
    EXPECT_TRUE(Open("ModeSelectionPanel"));
    player.Press(GamepadButton::B);
    EXPECT_TRUE(Open("GaragePanel"));
    Input::SetGamepadConnected(false);
}

}  // namespace
}  // namespace kerbside
