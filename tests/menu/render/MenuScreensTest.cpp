/*
 * Drives the menu scene with clicks and key presses, and judges the result from drawn pixels, the
 * objects on show and the saved preferences. One long test walks from the main menu through
 * adverts, garage, mode, level and weather pages and back by Esc. Its steps depend on one another,
 * since a colour and a bus won early on are used further along. A short second test boots the same
 * menu with adverts switched off. Where no window could be opened there is no renderer, and both
 * tests return at once and pass.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/BuildList.h"
#include "content/MenuSettings.h"
#include "core/PrefKeys.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/AdService.h"
#include "platform/services/Application.h"
#include "platform/ui/Text.h"
#include "support/DrawingTest.h"
#include "support/ScreenPlayer.h"

namespace kerbside {
namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

// The menu scene drawn in a window and walked page by page with clicks. Each page is checked
// where it shows what it is for; with KERBSIDE_SCREENSHOTS naming a folder, every page is also
// written there as a PNG to be looked at.
class MenuScreens : public DrawingTest {
protected:
    void SetUp() override { OpenWindow(kWidth, kHeight); }

    // Preferences go in before Boot so that the scene starts up with them. Later checks follow
    // from these numbers: 6500 coins pay for bus 1 and leave 2500, but fall short of the 9000 for
    // bus 2.
    void OpenMenu() {
        RegisterScenes(engine.scenes());
        QualitySettings::SetQualityLevel(0);
        // What a player who has played a little has: some coins, two levels, a bus of their own.
        PlayerPrefs::SetInt(keys::Coins, 6500);
        // The level list check depends on this 3: Level_3 is expected to be open and Level_4
        // veiled.
        PlayerPrefs::SetInt(keys::LevelsUnlocked_s, 3);
        PlayerPrefs::SetString(keys::Vehicle(0), keys::Unlocked);
        PlayerPrefs::SetInt(keys::ColorUnlocked(0), 1);
        engine.Boot(1);
        player.Run(1.5f);
    }

    // The colour on screen (0..1) at the centre of `root`/`path`, moved by `offset` in the
    // object's own units.
    Vector3 ColourAt(const std::string& root, const std::string& path, Vector2 offset = {}) {
        GameObject* o = ScreenPlayer::At(root, path);
        EXPECT_NE(o, nullptr) << root << "/" << path;
        if (!o) {
            // The missing object has already failed the test above; this stands for no real colour
            // and only spares the code below a null pointer.
            return Vector3(-1.0f);
        }
        auto* rt = o->GetComponent<RectTransform>();
        const Vector2 at = rt->LocalToScreenPoint(rt->rect().center() + offset);
        int w = 0, h = 0;
        const auto pixels = renderer->ReadPixels(w, h);
        const int x = std::clamp(static_cast<int>(at.x), 0, w - 1);
        // Screen points count y from the bottom while the pixels start with the top row, so y is
        // turned over: in a frame 540 high, y = 100 reads row 439. The clamps make a point outside
        // the window read an edge pixel rather than memory outside the buffer.
        const int row = std::clamp(h - 1 - static_cast<int>(at.y), 0, h - 1);
        // Four bytes a pixel with rows packed: at w = 960, row 1 and x 2 give byte (960 + 2) * 4 =
        // 3848.
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(row) * w + x) * 4];
        return Vector3(p[0], p[1], p[2]) / 255.0f;
    }

    void Shot(const std::string& name) {
        if (const char* folder = std::getenv("KERBSIDE_SCREENSHOTS")) {
            std::filesystem::create_directories(folder);
            renderer->SaveScreenshot(std::filesystem::path(folder) / (name + ".png"));
        }
    }

    // Needs an advert on screen. The wait after the click outlasts the load time, so that another
    // advert can be ready before a later step asks for one.
    void CloseAdvert() {
        player.Click("AdCanvas", "DemoAdvert/Card/CloseAdvert");
        player.Run(AdService::kLoadSeconds + 0.2f);
    }

    ScreenPlayer player{engine, 0.1f};
};

// The weights add up to 1, so white gives 1 and black 0, and the limits in the tests read as
// fractions of full brightness.
float Luma(const Vector3& c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

TEST_F(MenuScreens, EveryPageDrawsWhatItIsFor) {
    if (!renderer) {
        return;
    }
    OpenMenu();
    Shot("01-main-menu");
    const Vector3 play = ColourAt("MainMenuPanel", "PlayButton", {-100.0f, -30.0f});
    EXPECT_GT(play.g, play.r + 0.2f) << "a green play button";

    // Sharing on a desktop: the message goes on the clipboard and a toast says so.
    player.Click("MainMenuPanel", "ShareButton");
    player.Run(0.4f);
    Shot("01-share-toast");
    // SDL hands over a string that the caller must release with SDL_free.
    char* clip = SDL_GetClipboardText();
    EXPECT_NE(std::string(clip).find(GameMenuSettings().shareMessage), std::string::npos);
    SDL_free(clip);
    EXPECT_EQ(ScreenPlayer::At("Toast", "Label")->GetComponent<Text>()->text,
              "Message copied - paste it to share Kerbside");

    player.Click("MainMenuPanel", "PlayButton");
    player.Run(0.5f);
    Shot("02-interstitial");
    EXPECT_LT(Luma(ColourAt("AdCanvas", "DemoAdvert", {0.0f, 480.0f})), 0.15f)
        << "the advert covers the menu";
    CloseAdvert();
    player.Run(0.5f);
    Shot("03-garage-owned-bus");
    EXPECT_EQ(ScreenPlayer::At("GaragePanel", "BusPricePanel"), nullptr);
    // Kept to compare with the same spot of the button once a locked bus is shown.
    const Vector3 ownedDrive = ColourAt("GaragePanel", "G_Play_btn", {-120.0f, -30.0f});

    player.Click("GaragePanel", "G_Next");
    player.Run(0.4f);
    Shot("04-garage-locked-bus");
    ASSERT_NE(ScreenPlayer::At("GaragePanel", "G_UnlockBtn"), nullptr);
    const Vector3 lockedDrive = ColourAt("GaragePanel", "G_Play_btn", {-120.0f, -30.0f});
    EXPECT_LT(lockedDrive.g, ownedDrive.g - 0.15f) << "a locked bus cannot be driven: Drive fades";

    // OpenMenu unlocked colour 0 and no other, so choosing colour 3 brings up the offer.
    player.Click("GaragePanel", "Paints/Color_3");
    player.Run(0.3f);
    Shot("05-colour-offer");
    ASSERT_NE(ScreenPlayer::At("GaragePanel", "GetColorPanel"), nullptr);
    player.Click("GaragePanel", "GetColorPanel/WatchForColor");
    player.Run(1.0f);
    Shot("06-rewarded-advert");
    // Added to the second already run, this outlasts the advert, so closing it earns the colour.
    player.Run(AdService::kAdvertSeconds);
    CloseAdvert();
    Shot("07-colour-unlocked");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::ColorUnlocked(3), 0), 1);

    // Bus 2 costs 9000: with too few coins the unlock button offers the advert at once, and
    // skipping it leaves the bus locked and the coins as they were.
    player.Click("GaragePanel", "G_Next");
    player.Click("GaragePanel", "G_UnlockBtn");
    player.Run(1.0f);
    Shot("08-too-few-coins-advert");
    ASSERT_TRUE(AdService::Current().showing().has_value());
    // Closed without running kAdvertSeconds first, unlike the colour advert, which is what makes
    // this a skip.
    CloseAdvert();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::Coins, 0), 6500);
    EXPECT_NE(ScreenPlayer::At("GaragePanel", "G_UnlockBtn"), nullptr);

    player.Click("GaragePanel", "G_Previous");
    player.Click("GaragePanel", "G_UnlockBtn");
    player.Run(0.3f);
    Shot("09-bus-bought");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::Coins, 0), 2500);
    EXPECT_EQ(ScreenPlayer::At("GaragePanel", "G_UnlockBtn"), nullptr);

    // Colour 3 was earned by the advert earlier, so the walk goes straight on to Drive with no
    // offer to answer.
    player.Click("GaragePanel", "Paints/Color_3");
    player.Click("GaragePanel", "G_Play_btn");
    player.Run(0.25f);
    Shot("10-mode-selection-intro");
    player.Run(1.0f);
    Shot("11-mode-selection");
    player.Click("ModeSelectionPanel", "ParkingCard");
    player.Run(0.3f);
    Shot("12-mode-chosen-mid-animation");
    player.Run(1.0f);
    Shot("13-level-list-parking");
    player.Click("LevelSelectionPanel", "Back");
    player.Run(1.0f);
    player.Click("ModeSelectionPanel", "PickDropCard");
    player.Run(1.5f);
    Shot("14-level-list-pick-and-drop");
    // Both buttons are read at the same offset, up and to the left of centre, so the colours
    // differ by state and not by place.
    const Vector3 open = ColourAt("LevelSelectionPanel", "Grid/Level_3", {-80.0f, 55.0f});
    const Vector3 locked = ColourAt("LevelSelectionPanel", "Grid/Level_4", {-80.0f, 55.0f});
    EXPECT_GT(open.r, 0.8f) << "an open level is a yellow button";
    EXPECT_LT(Luma(locked), 0.3f) << "a locked level lies under a dark veil";

    player.Click("LevelSelectionPanel", "Back");
    player.Run(1.0f);
    player.Click("ModeSelectionPanel", "FreeModeCard");
    player.Run(1.2f);
    // An advert may or may not come up on the way to this page; the walk accepts either.
    if (AdService::Current().showing()) {
        CloseAdvert();
    }
    player.Run(0.8f);
    Shot("15-weather");
    ASSERT_NE(ScreenPlayer::At("WeatherSelectionPanel"), nullptr);

    // One press for each page back: weather to modes, modes to garage, garage to main menu. The
    // run after each lets the page change finish before the next key.
    player.Tap(KeyCode::Escape);
    player.Run(0.8f);
    player.Tap(KeyCode::Escape);
    player.Run(0.8f);
    player.Tap(KeyCode::Escape);
    player.Run(0.5f);
    ASSERT_NE(ScreenPlayer::At("MainMenuPanel"), nullptr) << "Esc walks back to the main menu";
    player.Tap(KeyCode::Escape);
    player.Run(0.3f);
    Shot("16-exit-dialog");
    ASSERT_NE(ScreenPlayer::At("ExitDialog"), nullptr);
    player.Tap(KeyCode::Tab);
    player.Run(0.2f);
    Shot("17-exit-dialog-focus");
}

// With no advert to be had (`--ads none`), the coin button brings the notice instead.
TEST_F(MenuScreens, WithoutAdvertsTheCoinButtonSaysThereIsNoVideo) {
    if (!renderer) {
        return;
    }
    // Comes before OpenMenu, so that no advert can get ready while the menu boots and runs.
    engine.Module<AdService>().SetFill(false);
    OpenMenu();
    player.Click("TopBar", "CoinBalance/RewardsCoin");
    player.Run(0.3f);
    Shot("no-video");
    ASSERT_NE(ScreenPlayer::At("noVideo"), nullptr);
    EXPECT_GT(Luma(ColourAt("noVideo", "Card", {0.0f, 150.0f})), 0.8f) << "a light card";
    player.Click("noVideo", "Card/OK");
    // Nothing runs between the click and this check, so the notice must be gone by the time Click
    // returns.
    EXPECT_EQ(ScreenPlayer::At("noVideo"), nullptr);
}

}  // namespace
}  // namespace kerbside
