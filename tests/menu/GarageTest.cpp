/*
 * Drives the garage screen through the controller's own methods and checks what is shown, what
 * PlayerPrefs holds and what has reached the store file. A test that needs a starting state writes
 * PlayerPrefs before Open(), because the controller is built there, and then steps the engine
 * wherever an advert or a scene load needs time. SavedInt and SavedString open the file afresh, so
 * they prove a commit; PlayerPrefs::GetInt proves just the value the running game sees.
 */
#include <csignal>

#include "menu/MenuFixture.h"
#include "platform/audio/AudioListener.h"
#include "platform/time/Time.h"

namespace kerbside {
namespace {

using Garage = MenuFixture;

TEST_F(Garage, BrowsingSavesEveryBusShownAtOnceLockedOrNot) {
    Open();
    EXPECT_FALSE(Shown(ui->G_Previous->gameObject()));
    ui->NextCar();
    // Read from the file, so browsing alone has to commit the choice, even for a bus that cannot
    // be driven yet.
    EXPECT_EQ(SavedInt("SelectedVehicle"), 1);
    EXPECT_TRUE(Shown(ui->G_UnlockBtn->gameObject()));
    EXPECT_FALSE(ui->G_Play_btn->interactable);
    EXPECT_EQ(ui->G_CarPriceText->text, "4000");
    EXPECT_TRUE(Shown(ui->Buses[1].Bus));
    EXPECT_FALSE(Shown(ui->Buses[0].Bus));
    ui->PreviousCar();
    EXPECT_EQ(SavedInt("SelectedVehicle"), 0);
    EXPECT_FALSE(Shown(ui->G_Previous->gameObject()));
}

TEST_F(Garage, TestDriveLoadsTheTestDriveSceneWithTheBusOnShowLockedOrNot) {
    int testDrives = 0;
    // Three scenes that do nothing are registered first, so TestDrive is the fourth one added and
    // a load of the wrong scene leaves the counter at 0.
    for (int i = 0; i < 3; ++i) {
        engine.scenes().AddScene({"Scene" + std::to_string(i), [] {}, {}});
    }
    engine.scenes().AddScene({"TestDrive", [&testDrives] { ++testDrives; }, {}});
    Open();
    ui->NextCar();
    ui->NextCar();
    ui->TestDrive();
    EXPECT_TRUE(Shown(ui->LoadingPanel));
    EXPECT_EQ(SavedInt("SelectedVehicle"), 2);
    // The load happens while the engine steps, not inside TestDrive(); a count of exactly 1 also
    // rules out a second load in that half second.
    Run(0.5f);
    EXPECT_EQ(testDrives, 1);
}

TEST_F(Garage, ReopeningShowsTheSavedLockedBusStillLocked) {
    // No "Vehicle2" value is stored, which is what makes this bus locked.
    PlayerPrefs::SetInt("SelectedVehicle", 2);
    Open();
    EXPECT_TRUE(Shown(ui->Buses[2].Bus));
    EXPECT_FALSE(ui->G_Play_btn->interactable);
    EXPECT_TRUE(Shown(ui->G_Previous->gameObject()));
    EXPECT_TRUE(Shown(ui->G_Next->gameObject()));
}

TEST_F(Garage, ASavedBusOutsideTheListShowsTheFirstAndKeepsTheSavedValue) {
    // The six buses have indices 0 to 5, so 9 matches none of them.
    PlayerPrefs::SetInt("SelectedVehicle", 9);
    Open();
    EXPECT_TRUE(Shown(ui->Buses[0].Bus));
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedVehicle"), 9);
    // The next bus is 1, so browsing counts from the bus on show and not from the stored 9.
    ui->NextCar();
    EXPECT_TRUE(Shown(ui->Buses[1].Bus));
}

TEST_F(Garage, TheLastBusHidesItsPriceOnOpeningAndMovingOntoIt) {
    // Index 5 is the last of the six. The fixture gives it a price of 50000, yet the text must
    // stay empty, while its neighbour, bus 4, shows 30000.
    PlayerPrefs::SetInt("SelectedVehicle", 5);
    Open();
    EXPECT_EQ(ui->G_CarPriceText->text, "");
    EXPECT_FALSE(Shown(ui->BusPricePanel));
    EXPECT_TRUE(Shown(ui->G_UnlockBtn->gameObject()));
    EXPECT_FALSE(Shown(ui->G_Next->gameObject()));
    ui->PreviousCar();
    EXPECT_EQ(ui->G_CarPriceText->text, "30000");
    EXPECT_TRUE(Shown(ui->BusPricePanel));
    EXPECT_TRUE(Shown(ui->G_Next->gameObject()));
    ui->NextCar();
    EXPECT_EQ(ui->G_CarPriceText->text, "");
    EXPECT_FALSE(Shown(ui->BusPricePanel));
}

TEST_F(Garage, BuyingWithExactlyThePriceIsCommittedWithTheCoins) {
    // The boundary case: 4000 coins for a price of 4000 is enough and leaves 0.
    PlayerPrefs::SetInt("Coins", 4000);
    PlayerPrefs::SetInt("SelectedVehicle", 1);
    Open();
    ui->UnlockCar();
    EXPECT_EQ(SavedInt("Coins"), 0);
    EXPECT_EQ(SavedString("Vehicle1"), "Unlocked");
    EXPECT_EQ(ui->MM_Coins->text, "0");
    EXPECT_FALSE(Shown(ui->G_UnlockBtn->gameObject()));
    EXPECT_TRUE(ui->G_Play_btn->interactable);
    EXPECT_EQ(ui->G_CarPriceText->text, "");
}

// The process is killed outright the moment the purchase returns: what the next start reads
// is the purchase the player saw, coins spent and bus owned together.
TEST_F(Garage, AKillRightAfterBuyingKeepsTheCoinsAndTheBusTogether) {
    PlayerPrefs::SetInt("Coins", 5000);
    PlayerPrefs::SetInt("SelectedVehicle", 1);
    // Commits the starting 5000 coins, so the file has a known state before the process that buys
    // is killed.
    PlayerPrefs::Save();
    Open();
    // The statement runs in a child process, so this process's memory does not see the purchase.
    // The checks below must therefore read the file: 5000 - 4000 = 1000 coins, with the bus owned.
    EXPECT_EXIT(
        {
            ui->UnlockCar();
            kill(getpid(), SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(SavedInt("Coins"), 1000);
    EXPECT_EQ(SavedString("Vehicle1"), "Unlocked");
}

TEST_F(Garage, TooFewCoinsWithoutAnAdvertShowsTheNotice) {
    // One coin short of the price of bus 1.
    PlayerPrefs::SetInt("Coins", 3999);
    PlayerPrefs::SetInt("SelectedVehicle", 1);
    Open();
    ui->UnlockCar();
    EXPECT_TRUE(Shown(ui->noVideo));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 3999);
    EXPECT_NE(PlayerPrefs::GetString("Vehicle1"), "Unlocked");
    // Hidden again so that the next check passes only if RewardsCoin shows the notice itself.
    ui->noVideo->SetActive(false);
    ui->RewardsCoin();
    EXPECT_TRUE(Shown(ui->noVideo));
}

TEST_F(Garage, TooFewCoinsUnlocksByAnAdvertOnlyWhenItPays) {
    PlayerPrefs::SetInt("Coins", 100);
    // Bus 3 costs 18000. The advert stands in for the whole price, so the 100 coins are still
    // there afterwards.
    PlayerPrefs::SetInt("SelectedVehicle", 3);
    Open(true);
    ui->UnlockCar();
    ASSERT_TRUE(AdService::Current().showing());
    Run(1.0f);
    EXPECT_NE(PlayerPrefs::GetString("Vehicle3"), "Unlocked") << "not before it has run its time";
    Run(AdService::kAdvertSeconds);
    EXPECT_EQ(SavedString("Vehicle3"), "Unlocked");
    EXPECT_EQ(SavedInt("Coins"), 100);
    EXPECT_FALSE(Shown(ui->BusPricePanel));
    EXPECT_TRUE(ui->G_Play_btn->interactable);
}

TEST_F(Garage, ACoinAdvertPaysOncePerCompletedAdvertAndNothingWhenSkipped) {
    PlayerPrefs::SetInt("Coins", 50);
    Open(true);
    for (int i = 0; i < 2; ++i) {
        ui->RewardsCoin();
        // Half a second over the advert's length completes it; closing it and waiting out the load
        // time makes the next one ready for the second pass.
        Run(AdService::kAdvertSeconds + 0.5f);
        AdService::Current().Close();
        Run(AdService::kLoadSeconds + 0.2f);
    }
    EXPECT_EQ(SavedInt("Coins"), 50 + 2 * 2000);
    EXPECT_EQ(ui->MM_Coins->text, "4050");

    ui->RewardsCoin();
    ASSERT_TRUE(AdService::Current().showing());
    // Closed early, then stepped for longer than a whole advert and load, so a reward that came
    // late would show up here too.
    Run(2.0f);
    AdService::Current().Close();
    Run(AdService::kAdvertSeconds + AdService::kLoadSeconds);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 4050);
}

TEST_F(Garage, TheGameStandsStillAndIsSilentWhileAnAdvertShows) {
    Open(true);
    // Sets a known unpaused start, so the pause seen below must come from the advert.
    AudioListener::SetPause(false);
    ui->RewardsCoin();
    engine.Step(0.05f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(AudioListener::pause());
    // Engine steps go on during the next second, but game time must not move, because the time
    // scale is 0.
    const float gameTime = Time::time();
    Run(1.0f);
    EXPECT_EQ(Time::time(), gameTime);
    AdService::Current().Close();
    engine.Step(0.05f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(AudioListener::pause());
}

TEST_F(Garage, ALockedColourIsPreviewedThenUnlockedForEveryBusByAnAdvert) {
    // Colour 0 is open from the start; colour 2 has no such key and is therefore locked.
    PlayerPrefs::SetInt("ColorUnlocked_0", 1);
    PlayerPrefs::SetInt("SelectedVehicle", 1);
    Open(true);
    ui->ChooseBusColor(2);
    EXPECT_EQ(Paint(1), ui->Buses[1].Textures[2]) << "previewed though locked";
    EXPECT_TRUE(Shown(ui->GetColorPanel));
    EXPECT_FALSE(Shown(ui->G_Play_btn->gameObject()));
    EXPECT_FALSE(PlayerPrefs::HasKey("Bus_1_Color_"));

    ui->NextCar();  // another bus: Play stays hidden
    EXPECT_FALSE(Shown(ui->G_Play_btn->gameObject()));
    // Back on bus 1, the bus that was previewed, so the unlock stores the colour under its key.
    ui->PreviousCar();

    ui->WatchAdForColorUnlock();
    Run(AdService::kAdvertSeconds + 0.2f);
    AdService::Current().Close();
    EXPECT_EQ(SavedInt("ColorUnlocked_2"), 1);
    EXPECT_EQ(SavedInt("Bus_1_Color_"), 2);
    EXPECT_EQ(SavedInt("ColorIndex"), 2);
    // Colour 0 has no badge, so the badge of colour 2 is at index 1.
    EXPECT_FALSE(Shown(ui->ColorADImage[1]));
    EXPECT_TRUE(Shown(ui->G_Play_btn->gameObject()));
    EXPECT_FALSE(Shown(ui->GetColorPanel));

    // Two steps on from bus 1 is bus 3. The unlock is stored by colour and not by bus, so the same
    // colour applies here without the advert panel.
    ui->NextCar();
    ui->NextCar();
    ui->ChooseBusColor(2);
    EXPECT_EQ(PlayerPrefs::GetInt("Bus_3_Color_", -1), 2);
    EXPECT_FALSE(Shown(ui->GetColorPanel));
}

TEST_F(Garage, OpeningPaintsEveryBusInItsSavedColourAndBadgesTheLockedOnes) {
    PlayerPrefs::SetInt("ColorUnlocked_0", 1);
    PlayerPrefs::SetInt("ColorUnlocked_3", 1);
    PlayerPrefs::SetInt("Bus_4_Color_", 3);
    PlayerPrefs::SetInt("Bus_2_Color_", 17);  // no such paint: the first one shows
    Open();
    EXPECT_EQ(Paint(4), ui->Buses[4].Textures[3]);
    EXPECT_EQ(Paint(2), ui->Buses[2].Textures[0]);
    EXPECT_EQ(Paint(0), ui->Buses[0].Textures[0]);
    EXPECT_EQ(PlayerPrefs::GetInt("Bus_2_Color_"), 17) << "the saved value is left alone";
    // Badges for colours 1 to 4; the one at index 2 is off because "ColorUnlocked_3" is set.
    const bool badged[] = {true, true, false, true};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Shown(ui->ColorADImage[k]), badged[k]) << "colour " << k + 1;
    }
}

TEST_F(Garage, ARewardForAGarageThatIsGoneDoesNothing) {
    PlayerPrefs::SetInt("Coins", 10);
    Open(true);
    ui->RewardsCoin();
    // The garage goes after the advert was asked for and before it has run its time, so the reward
    // falls due with no controller left to take it.
    Destroy(ui->gameObject());
    Run(AdService::kAdvertSeconds + 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 10);
}

}  // namespace
}  // namespace kerbside
