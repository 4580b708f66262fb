/*
 * Plays levels inside the test process and checks the end panel, the saved coins and unlocks, and
 * the level report. A LevelScene takes the mode, the level and whether the hands-free driver is at
 * the wheel; prefs a test needs go in before Open, which hands back the GamePlay state that
 * RunUntil then steps towards an outcome. Callbacks given to RunUntil gather what the final state
 * no longer shows, such as who walked or when the clock rose. The last two tests go without the
 * driver and bring on their failures by hand, through the clock and the collision handler.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "bus/SimpleCarController.h"
#include "content/LevelData.h"
#include "level/LevelInitializer.h"
#include "passengers/MyPassengerSystem.h"
#include "platform/object/PathFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "support/LevelScene.h"

namespace kerbside {
namespace {

using test::LevelScene;

// Each mode played from the scene's opening to its end panel by the hands-free driver, the
// way a player's fingers would: pedals and paddles only.

TEST(LevelPlay, PickAndDropIsDrivenStopToStopWithPassengersWalkingOnAndOff) {
    LevelScene scene(1, 1, true);
    scene.engine.prefs().SetInt(keys::Coins, 250);
    scene.engine.prefs().SetInt(keys::LevelsUnlocked_s, 1);
    GamePlay& g = scene.Open();
    MyPassengerSystem* mission = MyPassengerSystem::Instance;
    ASSERT_NE(mission, nullptr);

    // Sets, because the callback meets the same figure on many steps and it must count once.
    std::set<GameObject*> boarded, alighted, seated;
    const auto watch = [&] {
        for (GameObject* figure : mission->Passengers) {
            auto* mover = figure->GetComponent<PathFollower>();
            if (figure->activeSelf() && mover->moving()) {
                boarded.insert(figure);
            }
            // A passenger rides by being parented to the bus, so the transform's parent tells a
            // seated figure from one still walking.
            if (figure->transform()->parent() == g._currentCar->transform()) {
                seated.insert(figure);
            }
        }
        for (GameObject* figure : mission->DropPassengers) {
            if (figure->activeSelf() && figure->GetComponent<PathFollower>()->moving()) {
                alighted.insert(figure);
            }
        }
    };
    ASSERT_TRUE(scene.RunUntil([&] { return g.OutcomeShown(); }, 420.0f, watch));

    const PickDropLevelPlan& level = Levels().pickDrop[0];
    EXPECT_TRUE(LevelScene::Shown(g.CompletePanel));
    EXPECT_FALSE(LevelScene::Shown(g.Fail_Panel));
    EXPECT_EQ(mission->stopCompleted(), static_cast<int>(level.stops.size()));
    // The expected totals come from the level's own plan, so a change to its stops needs no change
    // here.
    int picked = 0, dropped = 0;
    for (const StopPlan& stop : level.stops) {
        picked += stop.ToPick;
        dropped += stop.ToDrop;
    }
    EXPECT_EQ(static_cast<int>(boarded.size()), picked) << "every boarding passenger walked";
    EXPECT_EQ(static_cast<int>(seated.size()), picked) << "and rode in the bus";
    EXPECT_EQ(static_cast<int>(alighted.size()), dropped) << "every alighting passenger walked";
    EXPECT_EQ(PlayerPrefs::GetInt(keys::Coins), 250 + level.LevelReward);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::LevelsUnlocked_s), 2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << "a finished pick-and-drop level stands still";
    ASSERT_TRUE(LevelReport::last());
    EXPECT_TRUE(LevelReport::last()->completed);
    // Just the start of the line is compared, as the time that follows depends on the drive.
    EXPECT_NE(LevelReport::last()->line.find("Level complete: mode 1 level 1 time "),
              std::string::npos)
        << LevelReport::last()->line;
}

TEST(LevelPlay, ParkingEndsInTheBay) {
    LevelScene scene(2, 1, true);
    scene.engine.prefs().SetInt(keys::Parking_LevelsUnlocked_s, 1);
    GamePlay& g = scene.Open();
    ASSERT_TRUE(scene.RunUntil([&] { return g.OutcomeShown(); }, 120.0f));

    EXPECT_TRUE(LevelScene::Shown(g.CompletePanel));
    // No balance is set beforehand, so 500 is the level's whole payment.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::Coins), 500);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::Parking_LevelsUnlocked_s), 2);
    EXPECT_EQ(g.CollisionAmountDone, 0);
}

TEST(LevelPlay, RouteGainsCheckpointSecondsInOrderAndEndsAtTheFinish) {
    LevelScene scene(3, 1, true);
    GamePlay& g = scene.Open();
    const RouteLevelPlan& level = Levels().route[0];
    EXPECT_EQ(g.time, level.StartTime - 1) << "the clock shows one second less at once";

    std::vector<int> gains;
    int last = g.time;
    const auto watch = [&] {
        // The clock counts down, so a rise between two steps is a checkpoint's bonus: 30 followed
        // by 45 records 15. The previous reading has to be renewed on every step, or the seconds
        // lost since would shrink the gain.
        if (g.time > last) {
            gains.push_back(g.time - last);
        }
        last = g.time;
    };
    ASSERT_TRUE(scene.RunUntil([&] { return g.OutcomeShown(); }, 150.0f, watch));

    EXPECT_TRUE(LevelScene::Shown(g.CompletePanel));
    // Comparing whole vectors checks the number of bonuses and their order as well as their sizes.
    EXPECT_EQ(gains, level.CP_Reward_time);
    EXPECT_EQ(LevelInitializer::Instance->CheckPointsReached,
              static_cast<int>(level.checkpoints.size()));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::Coins), 1000);
    // The unlock count is not set beforehand either, so finishing the level takes it to 1 rather
    // than 2.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CheckPoint_LevelsUnlocked_s), 1);
}

TEST(LevelPlay, ClockRunsOutTheReviveIsTakenOnceAndTheSecondTimeTheLevelFails) {
    LevelScene scene(1, 1, false);
    GamePlay& g = scene.Open();
    // Cuts the wait short: the clock is nearly out, and the revive panel must come within ten
    // seconds.
    g.time = 4;
    ASSERT_TRUE(scene.RunUntil([&] { return LevelScene::Shown(g.RevivePanel); }, 10.0f));
    EXPECT_EQ(g.TimeDisplay->text, "00:00");
    EXPECT_FALSE(LevelScene::Shown(g.Fail_Panel));

    // The revive control: the advert is watched, then its reward delivered.
    g.WatchRewardedVideo();
    g.TakeReward_Revive();
    EXPECT_FALSE(LevelScene::Shown(g.RevivePanel));
    scene.Run(1.0f);
    // The revive takes the count from 1 to 21, and the second just run brings it down to 20.
    EXPECT_EQ(g.time, 20) << "20 s added to a clock at 1, which runs again";

    // 25 s outlasts the 20 left on the clock, so the time runs out again with the revive already
    // spent.
    ASSERT_TRUE(scene.RunUntil([&] { return g.OutcomeShown(); }, 25.0f));
    EXPECT_TRUE(LevelScene::Shown(g.Fail_Panel));
    EXPECT_FALSE(LevelScene::Shown(g.RevivePanel)) << "no second revive";
    EXPECT_FALSE(LevelScene::Shown(g.GamePlayCanvas));
    ASSERT_TRUE(LevelReport::last());
    EXPECT_FALSE(LevelReport::last()->completed);
    EXPECT_EQ(LevelReport::last()->line, "Level failed: mode 1 level 1 reason time up");
}

TEST(LevelPlay, FreeDriveAllowsFiveCrashesAndOffersTheReviveOnTheSixth) {
    LevelScene scene(0, 0, false);
    GamePlay& g = scene.Open();
    EXPECT_EQ(g.Crash->text, "0/5");
    GameObject* wall = GameObject::Create("Wall");
    wall->AddComponent<BoxCollider>();
    SimpleCarController* bus = g._currentCar;
    // Calls the bus's collision handler directly with a made-up contact, so the number and timing
    // of crashes do not hang on physics. Nobody is driving, so the speed is set anew before each
    // hit.
    const auto crash = [&] {
        Collision contact;
        contact.gameObject = wall;
        contact.collider = wall->GetComponent<BoxCollider>();
        bus->CurrentSpeed = 20.0f;
        bus->OnCollisionEnter(contact);
    };

    for (int i = 1; i <= 5; ++i) {
        crash();
        crash();  // inside the grace period: not counted
        EXPECT_EQ(g.CollisionAmountDone, i);
        // Has to outlast the grace period, or the next round's first crash would go uncounted and
        // the total would fall behind i.
        scene.Run(2.1f);
    }
    EXPECT_EQ(g.Crash->text, "5/5");
    EXPECT_FALSE(LevelScene::Shown(g.RevivePanel)) << "at 5/5 the bus still drives";

    crash();
    EXPECT_TRUE(LevelScene::Shown(g.RevivePanel));
    g.WatchRewardedVideo();
    g.TakeReward_Revive();
    // The revive leaves the count at 4, one below the allowance, although six crashes were made.
    EXPECT_EQ(g.Crash->text, "4/5");
    EXPECT_EQ(g.TimeDisplay->text, "00:19") << "free drive's revive starts a 20 s clock";

    // This crash follows the revive with no time run in between and still has to count, bringing
    // the total to 5. The one after the pause goes past the allowance, and with the revive used up
    // the level fails. Barely two of the clock's 20 s have gone, so time is not the cause.
    crash();
    scene.Run(2.1f);
    crash();
    EXPECT_TRUE(LevelScene::Shown(g.Fail_Panel));
    EXPECT_FALSE(LevelScene::Shown(g.RevivePanel));
}

}  // namespace
}  // namespace kerbside
