#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "bus/SimpleCarController.h"
#include "content/LevelData.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/LevelScene.h"

namespace kerbside {
namespace {

using test::LevelScene;

// Every parking level played by the hands-free driver from the menu's level choice to the
// complete panel: it drives to the car park and parks, within the level's crash allowance,
// and the level pays and opens the next one. Each run prints its row of the level table.
class ParkingLevel : public ::testing::TestWithParam<int> {};

TEST_P(ParkingLevel, TheBotParksWithinTheAllowanceAndTheLevelPaysAndUnlocks) {
    const int level = GetParam();
    LevelScene scene(2, level, true);
    scene.engine.prefs().SetInt(keys::Coins, 100);
    scene.engine.prefs().SetInt(keys::Parking_LevelsUnlocked_s, level);
    GamePlay& g = scene.Open();
    const ParkingLevelPlan& plan = Levels().parking.at(level - 1);
    ASSERT_EQ(g.CollisionAmountAllowed, plan.CollisionAmountAllowed);
    // The hint points at the direction switch on the first level that needs reversing.
    EXPECT_EQ(LevelScene::Shown(g.handTutorial), level == 6);

    float driven = 0.0f;
    Vector3 last = g._currentCar->transform()->position();
    const auto measure = [&] {
        const Vector3 now = g._currentCar->transform()->position();
        driven += Vec3::Distance(now * Vector3(1, 0, 1), last * Vector3(1, 0, 1));
        last = now;
    };
    ASSERT_TRUE(scene.RunUntil([&] { return g.OutcomeShown(); }, 240.0f, measure))
        << "still driving";

    EXPECT_TRUE(LevelScene::Shown(g.CompletePanel));
    EXPECT_FALSE(LevelScene::Shown(g.Fail_Panel));
    EXPECT_LE(g.CollisionAmountDone, g.CollisionAmountAllowed);
    // It stands in the bay, along its axis.
    const Transform* bus = g._currentCar->transform();
    const Vector3 off = (bus->position() - plan.bay.position) * Vector3(1, 0, 1);
    EXPECT_LT(std::abs(glm::dot(off, plan.bay.right())), plan.bay.width * 0.5f);
    EXPECT_LT(std::abs(glm::dot(off, plan.bay.forward())), plan.bay.length * 0.5f);
    EXPECT_GT(std::abs(glm::dot(bus->forward(), plan.bay.forward())),
              std::cos(12.0f * Mathf::Deg2Rad));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::Coins), 600);
    // Parking completion opens the next level up to the tenth, and no further.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::Parking_LevelsUnlocked_s), level <= 9 ? level + 1 : level);
    std::printf("parking level %d: route %.0f m, bot %.1f s, crashes %d of %d\n", level, driven,
                Time::time(), g.CollisionAmountDone, g.CollisionAmountAllowed);
}

INSTANTIATE_TEST_SUITE_P(AllTen, ParkingLevel, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace kerbside
