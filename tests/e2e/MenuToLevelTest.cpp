/*
 * Takes the game from boot in an empty data folder to a loaded level in one process, acting on it
 * through ScreenPlayer's clicks and timed runs. After a step it checks the saved prefs, what is on
 * the screen, or both, so a value that is stored but not displayed is noticed. The steps lean on
 * one another: advert coins pay for the bus, the paint is put on that bus, and the level must then
 * open with both. The fixture owns the folder, the engine and the player for the length of the
 * test.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "bus/BusLivery.h"
#include "bus/SimpleCarController.h"
#include "content/BuildList.h"
#include "core/PrefKeys.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdService.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "support/ScreenPlayer.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;

class MenuToLevel : public ::testing::Test {
protected:
    MenuToLevel()
        : dir(fs::temp_directory_path() / ("kerbside-menu-e2e-" + std::to_string(getpid()))),
          engine(Prepare(dir)) {
        RegisterScenes(engine.scenes());
    }
    ~MenuToLevel() override { fs::remove_all(dir); }

    // Runs inside the constructor's initializer list, before the engine exists, so it is static
    // and works from its argument alone. Emptying the folder matters because saves left from an
    // earlier run would spoil the new player's starting balance.
    static EngineConfig Prepare(const fs::path& dir) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        return EngineConfig{true, dir};
    }

    int Coins() const { return PlayerPrefs::GetInt(keys::Coins, -1); }
    std::string CoinText() const {
        GameObject* o = ScreenPlayer::At("TopBar", "CoinBalance/MM_Coins/Label");
        // A missing label yields a text no balance can equal, so a comparison fails with a
        // readable message instead of a null dereference.
        return o ? o->GetComponent<Text>()->text : "(hidden)";
    }

    // Sits through the demo advert on show and closes it once it has paid.
    void WatchAdvert() {
        // A failed ASSERT returns from this helper alone, and the macro needs the function to
        // return void.
        ASSERT_TRUE(AdService::Current().showing().has_value()) << "an advert is on screen";
        player.Run(AdService::kAdvertSeconds + 0.3f);
        player.Click("AdCanvas", "DemoAdvert/Card/CloseAdvert");
        // The next one has to load before the button can show it.
        player.Run(AdService::kLoadSeconds + 0.2f);
    }

    // Members are built in the order declared here: the folder path must exist before the engine
    // is prepared from it, and the engine before the player that refers to it.
    fs::path dir;
    Engine engine;
    ScreenPlayer player{engine};
};

// A new player's first run, only through what is on the screen: the splash, the menu and its
// interstitial, two coin adverts to afford the second bus, buying it, a paint unlocked by an
// advert, the mode and the first level, which then starts with that bus in that paint.
TEST_F(MenuToLevel, ANewPlayerBuysABusPaintsItAndDrivesItIntoTheFirstLevel) {
    engine.Boot(0);
    float menuAt = -1.0f;
    ASSERT_TRUE(player.RunUntil(
        [&] {
            // Notes the time of the first step on which scene 1 is active; -1 stands for not yet
            // reached.
            if (menuAt < 0.0f && SceneManager::GetActiveSceneBuildIndex() == 1) {
                menuAt = Time::time();
            }
            return menuAt >= 0.0f;
        },
        12.0f));
    EXPECT_GE(menuAt, 8.0f) << "the splash stays its eight seconds";
    player.Run(1.0f);
    EXPECT_EQ(CoinText(), "1000");

    player.Click("MainMenuPanel", "PlayButton");
    ASSERT_TRUE(AdService::Current().showing().has_value()) << "play brings an interstitial";
    EXPECT_EQ(AdService::Current().showing()->format, AdFormat::Interstitial);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the game stands still under an advert";
    // Closed without waiting out its length, unlike the rewarded adverts that go through
    // WatchAdvert.
    player.Click("AdCanvas", "DemoAdvert/Card/CloseAdvert");
    player.Run(0.8f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    ASSERT_NE(ScreenPlayer::At("GaragePanel"), nullptr);
    player.Click("GaragePanel", "G_Next");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::SelectedVehicle, -1), 1);
    EXPECT_NE(ScreenPlayer::At("GaragePanel", "G_UnlockBtn"), nullptr) << "bus 1 is for sale";

    // Each advert adds 2000: 1000 becomes 3000, still short of the bus's 4000, and then 5000.
    for (int coins : {3000, 5000}) {
        player.Click("TopBar", "CoinBalance/RewardsCoin");
        WatchAdvert();
        EXPECT_EQ(Coins(), coins);
        EXPECT_EQ(CoinText(), std::to_string(coins));
    }
    player.Click("GaragePanel", "G_UnlockBtn");
    EXPECT_EQ(Coins(), 1000) << "bus 1 costs 4000";
    EXPECT_EQ(PlayerPrefs::GetString(keys::Vehicle(1), ""), keys::Unlocked);

    player.Click("GaragePanel", "Paints/Color_2");
    ASSERT_NE(ScreenPlayer::At("GaragePanel", "GetColorPanel"), nullptr) << "paint 2 is on offer";
    // While a locked paint is on offer the play button is away, so the level cannot be started
    // with it.
    EXPECT_EQ(ScreenPlayer::At("GaragePanel", "G_Play_btn"), nullptr);
    player.Click("GaragePanel", "GetColorPanel/WatchForColor");
    WatchAdvert();
    // One advert both unlocks the paint and puts it on: the unlock is stored by paint number, the
    // choice by bus.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::ColorUnlocked(2), 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::BusColor(1), -1), 2);

    player.Click("GaragePanel", "G_Play_btn");
    player.Run(1.0f);
    player.Click("ModeSelectionPanel", "PickDropCard");
    ASSERT_TRUE(
        player.RunUntil([] { return ScreenPlayer::At("LevelSelectionPanel") != nullptr; }, 2.0f));
    player.Run(0.7f);
    // Level 2 still shows its lock, since a new player has just the first level open.
    EXPECT_EQ(ScreenPlayer::At("LevelSelectionPanel", "Grid/Level_2/Lock")->activeSelf(), true);
    player.Click("LevelSelectionPanel", "Grid/Level_1/LevelButton");
    ASSERT_TRUE(
        player.RunUntil([] { return SceneManager::GetActiveSceneBuildIndex() == 2; }, 10.0f));
    player.Run(0.1f);

    EXPECT_EQ(PlayerPrefs::GetInt(keys::Mode, -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::PD_CurrentLevel, -1), 1);
    SimpleCarController* bus = SimpleCarController::Instance;
    ASSERT_NE(bus, nullptr);
    // The bus in the level is checked itself, not just the prefs, to prove that the garage's
    // choices survive the change of scene.
    EXPECT_EQ(bus->CarIndex, 1);
    ASSERT_NE(bus->GetComponent<BusLivery>(), nullptr);
    EXPECT_EQ(bus->GetComponent<BusLivery>()->applied(), 2);
}

}  // namespace
}  // namespace kerbside
