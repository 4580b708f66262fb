/*
 * Plays levels through LevelScene and checks the rules around them: the countdown, pausing,
 * reviving, moving on, skipping and restarting. A test typically names a mode and a level, opens
 * the scene, sets the state it needs on the GamePlay it gets back, calls one method and lets time
 * run. Scene changes need that run to take place, and they replace the GamePlay object, so checks
 * after one go through GamePlay::instance and the stored preferences.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/AudioManager.h"
#include "bus/SimpleCarController.h"
#include "level/LevelInitializer.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdService.h"
#include "platform/services/Application.h"
#include "platform/ui/Text.h"
#include "support/LevelScene.h"

namespace kerbside {
namespace {

using test::LevelScene;

// Both parts are padded to two digits: 754 is 12 times 60 plus 34, and 9 has no full minute and
// reads 00:09.
TEST(GamePlayClock, TextIsMinutesColonTwoDigitSeconds) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{75, "01:15"},  {60, "01:00"},  {9, "00:09"},  {0, "00:00"},
                 {599, "09:59"}, {600, "10:00"}, {754, "12:34"}};
    for (const auto& c : cases) {
        EXPECT_EQ(GamePlay::ClockText(c.seconds), c.text) << c.seconds;
    }
}

TEST(GamePlayClock, CountsDownOncePerSecondAndShowsTheCountdownUnderTen) {
    LevelScene scene(1, 1, false);
    GamePlay& g = scene.Open();
    g.time = 11;
    // The extra tenth of a second keeps the checks clear of the tick: one tick has passed at 1.1 s
    // and two at 2.1 s, so 11 becomes 10, where the countdown is still hidden, and then 9.
    scene.Run(1.1f);
    EXPECT_EQ(g.TimeDisplay->text, "00:10");
    EXPECT_FALSE(LevelScene::Shown(g.CountDownTime));
    scene.Run(1.0f);
    EXPECT_EQ(g.TimeDisplay->text, "00:09");
    EXPECT_TRUE(LevelScene::Shown(g.CountDownTime));
}

TEST(GamePlayClock, PauseFreezesTheClockAndResumeLetsGoOfHeldPedals) {
    LevelScene scene(1, 1, false);
    GamePlay& g = scene.Open();
    g.time = 8;
    scene.Run(1.1f);
    g.Accelerate = g.Left = true;
    g.Pause();
    EXPECT_TRUE(LevelScene::Shown(g.Pause_Panel));
    EXPECT_FALSE(LevelScene::Shown(g.GamePlayCanvas));
    const int frozen = g.time;
    scene.Run(3.0f);
    EXPECT_EQ(g.time, frozen);

    g.Resume();
    EXPECT_FALSE(g.Accelerate || g.Brake || g.Left || g.Right);
    EXPECT_FALSE(LevelScene::Shown(g.Pause_Panel));
    EXPECT_TRUE(LevelScene::Shown(g.GamePlayCanvas));
    // The pause came about 0.1 s into a second, so one more second of play holds exactly one tick,
    // and the three paused seconds count for nothing.
    scene.Run(1.0f);
    EXPECT_EQ(g.time, frozen - 1);
}

TEST(GamePlayRevive, WithTimeLeftAddsTwentySecondsToTheRunningClock) {
    LevelScene scene(1, 1, false);
    GamePlay& g = scene.Open();
    g.time = 100;
    g.CollisionAmountDone = 2;
    g.TakeReward_Revive();
    EXPECT_EQ(g.time, 120);
    EXPECT_EQ(g.Crash->text, "1/" + std::to_string(g.CollisionAmountAllowed));
    EXPECT_TRUE(g.OnceSpawn);
    // One clock ticks twice in 2.1 s and takes 120 to 118; another running beside it would have
    // taken the time down to 116.
    scene.Run(2.1f);
    EXPECT_EQ(g.time, 118) << "one clock, not a second one started";
}

TEST(GamePlayRevive, DecliningTheOfferFailsTheLevelUnlessItHasEnded) {
    LevelScene scene(3, 1, false);
    GamePlay& g = scene.Open();
    g.CompletePanel->SetActive(true);
    g.HideRevivefunction();
    EXPECT_FALSE(LevelScene::Shown(g.Fail_Panel));
    g.CompletePanel->SetActive(false);
    g.RevivePanel->SetActive(true);
    g.HideRevivefunction();
    EXPECT_TRUE(LevelScene::Shown(g.Fail_Panel));
    EXPECT_FALSE(LevelScene::Shown(g.RevivePanel));
}

// Next and SkipLevel at the ends of a mode's levels.
TEST(GamePlayNext, PickAndDropReturnsToTheLevelListWithTheLevelUnchanged) {
    LevelScene scene(1, 7, false);
    GamePlay& g = scene.Open();
    g.Next();
    scene.Run(0.2f);
    EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CameFromScene), 2);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::PD_CurrentLevel), 7);
}

TEST(GamePlayNext, ParkingFifteenGoesOnToSixteenBuiltAsTheLastLevelThenToTheMenu) {
    LevelScene scene(2, 15, false);
    scene.Open().Next();
    scene.Run(0.2f);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::Parking_CurrentLevel), 16);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CameFromScene), 3);
    ASSERT_NE(LevelInitializer::Instance, nullptr);
    const LevelInitializer& setup = *LevelInitializer::Instance;
    EXPECT_EQ(setup.level, static_cast<int>(setup.ParkingLevels.size()) - 1)
        << "a stored level above the data builds the last level";
    EXPECT_TRUE(setup.ParkingLevels.back()->activeSelf());

    // The first Next built a new scene with a new controller, so this call goes through the
    // instance and not through what Open returned.
    GamePlay::instance->Next();
    scene.Run(0.2f);
    EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CameFromScene), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::Parking_CurrentLevel), 16);
}

TEST(GamePlayNext, SkipLevelPastTheLastRouteLevelDoesNothing) {
    LevelScene scene(3, 16, false);
    GamePlay& g = scene.Open();
    // A freshly built level starts with no collisions, so finding the 2 still there shows that the
    // scene was not loaded again.
    g.CollisionAmountDone = 2;
    g.SkipLevel();
    scene.Run(0.2f);
    ASSERT_NE(GamePlay::instance, nullptr);
    EXPECT_EQ(GamePlay::instance->CollisionAmountDone, 2) << "the scene stays";
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CheckPoint_CurrentLevel), 16);
}

// The level played is 4. A count of 4 or 3 goes up by one, so 3 becomes 4 and doesn't jump to 5,
// while a count of 6, already past this level, is left as it is.
TEST(GamePlayNext, SkipRewardRaisesTheUnlockedCountOnlyAtTheFrontier) {
    const struct {
        int unlocked;
        int after;
    } cases[] = {{4, 5}, {3, 4}, {6, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unlocked);
        LevelScene scene(2, 4, false);
        // Set before Open, so the level is built with the count already in place.
        scene.engine.prefs().SetInt(keys::Parking_LevelsUnlocked_s, c.unlocked);
        GamePlay& g = scene.Open();
        g.TakeReward_SkipLevel();
        EXPECT_EQ(PlayerPrefs::GetInt(keys::Parking_LevelsUnlocked_s), c.after);
        EXPECT_TRUE(LevelScene::Shown(g.SkipCongratesPanel));
        EXPECT_TRUE(LevelScene::Shown(g.Fail_Next_btn));
        EXPECT_FALSE(LevelScene::Shown(g.Fail_Skip_btn));
    }
}

// The skip offer pays only when its rewarded advert has run its course; with no advert to show
// the offer pays nothing.
TEST(GamePlayOffers, SkipIsPaidByTheRewardedAdvert) {
    for (bool fill : {true, false}) {
        SCOPED_TRACE(fill);
        LevelScene scene(2, 4, false);
        scene.engine.prefs().SetInt(keys::Parking_LevelsUnlocked_s, 4);
        scene.engine.Module<AdService>().SetFill(fill);
        GamePlay& g = scene.Open();
        scene.Run(1.5f);  // the rewarded unit fills
        g.WatchRewardedForSkipLevel();
        scene.Run(0.1f);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::Parking_LevelsUnlocked_s), 4) << "not before the end";
        EXPECT_EQ(AdService::Current().showing().has_value(), fill);
        // The same steps run when there was nothing to show, so the count then stays at 4 for want
        // of an advert and not for want of time.
        scene.Run(AdService::kAdvertSeconds + 0.5f);
        AdService::Current().Close();
        scene.Run(0.1f);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::Parking_LevelsUnlocked_s), fill ? 5 : 4);
        EXPECT_EQ(LevelScene::Shown(g.SkipCongratesPanel), fill);
    }
}

TEST(GamePlayScene, ARunningLevelKeepsTheScreenAwakeWithLayersEightAndTwelveApart) {
    LevelScene scene(0, 0, false);
    scene.Open();
    EXPECT_EQ(Screen::sleepTimeout(), Screen::NeverSleep);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 12));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

// The audio manager outlives the scene; the level after a restart must not inherit the
// reversing beeper or the indicator tick.
TEST(GamePlayScene, ARestartedLevelStartsSilent) {
    LevelScene scene(2, 1, false);
    GamePlay& g = scene.Open();
    AudioManager* audio = AudioManager::instance;
    ASSERT_NE(audio, nullptr);
    // Playing a sound and setting its flag are separate steps, so both are done here to give the
    // new level something to clear.
    audio->ToggleReverseSound(true);
    audio->isReverseSoundOn = true;
    audio->ToggleIndicatorSound(true);
    audio->isIndicatorSoundOn = true;
    // The 2 is a mark on the old level. Reading 0 afterwards proves that a new one was built, and
    // the same audio pointer proves that the manager was carried over, so the silence checked
    // below is not just that of a fresh manager.
    g.CollisionAmountDone = 2;
    g.Restart();
    scene.Run(0.2f);
    ASSERT_NE(GamePlay::instance, nullptr);
    ASSERT_EQ(GamePlay::instance->CollisionAmountDone, 0) << "the level was built again";
    ASSERT_EQ(AudioManager::instance, audio);
    EXPECT_FALSE(audio->Reverse->isPlaying());
    EXPECT_FALSE(audio->IndicatorSound->isPlaying());
    EXPECT_FALSE(audio->isReverseSoundOn || audio->isIndicatorSoundOn);
}

}  // namespace
}  // namespace kerbside
