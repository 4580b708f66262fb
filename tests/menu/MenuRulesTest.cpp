/*
 * Checks the rules behind the mode, level, sound and free drive buttons: which levels are open,
 * which preferences are written and when a load begins. Initialize takes the number of a mode
 * button and has to come before LoadLevelNo, unless the menu opened straight on a level list,
 * because the mode decides which keys are used. The button number is not the stored "Mode": button
 * 3 stores 0 and button 4 stores 3.
 */
#include <string>

#include "menu/AnimationCompleted.h"
#include "menu/MenuFixture.h"
#include "platform/audio/AudioListener.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace kerbside {
namespace {

using MenuRules = MenuFixture;

TEST_F(MenuRules, EachModeOpensItsLevelsUpToItsOwnCap) {
    struct Case {
        int modeButton;
        const char* key;
        int unlocked;
        int open;
    };
    // The stored count is capped by mode: 20 opens 15 levels for button 1 but 14 for button 2, and
    // 15 opens 14 for button 4. A count of 0 opens none.
    const Case cases[] = {
        {1, "LevelsUnlocked_s", 1, 1},
        {1, "LevelsUnlocked_s", 15, 15},
        {1, "LevelsUnlocked_s", 20, 15},
        {2, "Parking_LevelsUnlocked_s", 14, 14},
        {2, "Parking_LevelsUnlocked_s", 20, 14},
        {2, "Parking_LevelsUnlocked_s", 0, 0},
        {4, "CheckPoint_LevelsUnlocked_s", 3, 3},
        {4, "CheckPoint_LevelsUnlocked_s", 15, 14},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.unlocked));
        PlayerPrefs::SetInt(c.key, c.unlocked);
        ui->Initialize(c.modeButton);
        EXPECT_EQ(OpenLevels(), c.open);
        // Index 14 is the fifteenth level, which the modes of buttons 2 and 4 keep locked whatever
        // the count.
        EXPECT_TRUE(Shown(ui->Level_Locks[14]) || c.modeButton == 1);
        // The open ones are the first ones.
        for (int i = 0; i < c.open; ++i) {
            EXPECT_FALSE(Shown(ui->Level_Locks[i])) << i;
        }
    }
    // Left by the last case, which pressed button 4.
    EXPECT_EQ(PlayerPrefs::GetInt("Mode", -1), 3);
    EXPECT_EQ(ui->LevelS_mode_txt->text, "Racing");
}

TEST_F(MenuRules, AMissingPickAndDropCountIsCreatedAndSavedWhenAModeIsChosen) {
    Open();
    ASSERT_FALSE(PlayerPrefs::HasKey("LevelsUnlocked_s"));
    // Button 2 is parking, yet the missing count it creates is the pick and drop one. "mode11"
    // keeps the button's number, 2.
    ui->Initialize(2);
    EXPECT_EQ(SavedInt("LevelsUnlocked_s"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("mode11"), 2);
    EXPECT_EQ(OpenLevels(), 0) << "no parking count yet: every parking level locked";
}

TEST_F(MenuRules, LevelButtonsWriteTheirWeatherAndLoadOnlyTheFifteenLevels) {
    // Indexed by level number from 0 to 16. The run 2, 0, 1 repeats up to index 12 and then breaks
    // off, so the values cannot be worked out from the level number by a remainder.
    const int weather[] = {2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 1, 2, 0, 2};
    Open();
    ui->Initialize(4);
    for (int lvl = 0; lvl <= 16; ++lvl) {
        SCOPED_TRACE(lvl);
        // Hidden on each pass, so a panel found shown below comes from this call and not from the
        // one before.
        ui->LoadingPanel->SetActive(false);
        ui->LoadLevelNo(lvl);
        EXPECT_EQ(PlayerPrefs::GetInt("Weather", -1), weather[lvl]);
        EXPECT_EQ(PlayerPrefs::GetInt("level11", -1), lvl);
        // Levels 0 to 15 load. 16 still writes its weather and its number but starts nothing,
        // which is why the current level checked after the loop stays at 15.
        EXPECT_EQ(Shown(ui->LoadingPanel), lvl <= 15);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("CheckPoint_CurrentLevel", -1), 15);
}

TEST_F(MenuRules, ALevelButtonBeforeAnyModeLoadsNothing) {
    Open();
    ui->Initialize(3);  // free drive saves its mode but is no level mode
    EXPECT_EQ(PlayerPrefs::GetInt("Mode", -1), 0);
    ui->LoadLevelNo(4);
    EXPECT_FALSE(Shown(ui->LoadingPanel));
    // The weather for level 4 is written even though no level mode has been chosen and nothing
    // loads.
    EXPECT_EQ(PlayerPrefs::GetInt("Weather", -1), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("PD_CurrentLevel"));
    // One step gives a load that was wrongly asked for the chance to happen before the active
    // scene is checked.
    engine.Step(0.02f);
    EXPECT_NE(SceneManager::GetActiveSceneBuildIndex(), 2);
}

TEST_F(MenuRules, BackFromALevelOpensStraightOnItsList) {
    struct Case {
        int cameFrom;
        const char* key;
        const char* title;
    };
    for (const Case& c :
         {Case{2, "PD_CurrentLevel", "Pick And Drop"}, Case{3, "Parking_CurrentLevel", "Parking"},
          Case{4, "Parking_CurrentLevel", "Parking"}}) {
        SCOPED_TRACE(c.cameFrom);
        // Has to be set before Open, since the controller picks its first panel from it. Scenes 3
        // and 4 both lead back to the parking list.
        PlayerPrefs::SetInt("CameFromScene", c.cameFrom);
        PlayerPrefs::SetInt("LevelsUnlocked_s", 5);
        PlayerPrefs::SetInt("Parking_LevelsUnlocked_s", 5);
        Open();
        EXPECT_TRUE(Shown(ui->LevelSelectionPanel));
        EXPECT_FALSE(Shown(ui->MainMenuPanel));
        EXPECT_TRUE(Shown(ui->NoTouchPanel)) << "touches wait for the list's animation";
        EXPECT_EQ(ui->LevelS_mode_txt->text, c.title);
        EXPECT_EQ(OpenLevels(), 5);
        // Initialize is not called in this test, so opening on the list must have set the mode as
        // well.
        ui->LoadLevelNo(3);  // works without choosing the mode again
        EXPECT_TRUE(Shown(ui->LoadingPanel));
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 3);
        // Removes this controller and steps once, so the next pass opens without the old one.
        Destroy(ui->gameObject());
        engine.Step(0.02f);
    }
}

TEST_F(MenuRules, TheMainMenuOpensAfterAFreshStartWithTheBalance) {
    PlayerPrefs::SetInt("Coins", 1234);
    Open();
    EXPECT_TRUE(Shown(ui->MainMenuPanel));
    EXPECT_FALSE(Shown(ui->LevelSelectionPanel));
    EXPECT_FALSE(Shown(ui->NoTouchPanel));
    EXPECT_EQ(ui->MM_Coins->text, "1234");
    // The test does not store this key; opening the menu fills in the default.
    EXPECT_EQ(PlayerPrefs::GetString("DOB"), "1990/1/1");
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(MenuRules, SoundSwitchRoundTripsFromAnOffStart) {
    // Starting from off shows that the stored switch is applied on opening, and the two toggles
    // then cover both directions.
    PlayerPrefs::SetInt("SoundEnabled", 0);
    Open();
    EXPECT_TRUE(AudioListener::pause());
    ui->ToggleSound();
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(PlayerPrefs::GetInt("SoundEnabled", -1), 1);
    ui->ToggleSound();
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_EQ(PlayerPrefs::GetInt("SoundEnabled", -1), 0);
    // The pause belongs to the listener and not to this controller, so it is put back for whatever
    // runs next.
    AudioListener::SetPause(false);
}

TEST_F(MenuRules, ModeAnimationEndOpensTheNextPanelByTheButtonPressed) {
    Open();
    ui->MainMenuPanel->SetActive(false);
    // Sits on the controller's own object. The test calls its methods by hand, where in the game
    // the end of an animation would.
    auto* hooks = ui->gameObject()->AddComponent<AnimationCompleted>();
    hooks->CallMethod();  // no mode button yet: nothing changes
    EXPECT_TRUE(Shown(ui->ModeSelectionPanel));
    EXPECT_FALSE(Shown(ui->LevelSelectionPanel));

    // Open leaves both panels shown, so they are hidden first; otherwise the checks below could
    // not tell which one the call opened.
    ui->LevelSelectionPanel->SetActive(false);
    ui->WeatherSelectionPanel->SetActive(false);
    ui->Initialize(3);
    hooks->CallMethod();
    EXPECT_FALSE(Shown(ui->ModeSelectionPanel));
    EXPECT_TRUE(Shown(ui->WeatherSelectionPanel));
    EXPECT_FALSE(Shown(ui->LevelSelectionPanel));

    // The call before hid this panel, so it is shown again to see it hidden a second time, now for
    // the level list.
    ui->ModeSelectionPanel->SetActive(true);
    ui->Initialize(2);
    hooks->CallMethod();
    EXPECT_TRUE(Shown(ui->LevelSelectionPanel));
    EXPECT_FALSE(Shown(ui->ModeSelectionPanel));

    ui->NoTouchPanel->SetActive(true);
    hooks->DisableNoTouch();
    EXPECT_FALSE(Shown(ui->NoTouchPanel));
}

TEST_F(MenuRules, FreeDriveWritesItsWeatherAndModeThenLoads) {
    Open();
    // Goes straight from the menu without Initialize, so LoadFreeRun has to store the mode itself.
    // Its argument is stored as the weather unchanged.
    ui->LoadFreeRun(2);
    EXPECT_EQ(PlayerPrefs::GetInt("Weather", -1), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Mode", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("MAP", -1), 0);
    EXPECT_TRUE(Shown(ui->LoadingPanel));
}

}  // namespace
}  // namespace kerbside
