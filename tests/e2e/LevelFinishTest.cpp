#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "content/LevelData.h"
#include "level/AutoDriver.h"
#include "level/LevelInitializer.h"
#include "passengers/MyPassengerSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/LevelScene.h"

namespace kerbside {
namespace {

using test::LevelScene;

struct LevelCase {
    int mode;
    int level;
};

std::string CaseName(const ::testing::TestParamInfo<LevelCase>& info) {
    return fmt::format("{}{}", info.param.mode == 1 ? "PickDrop" : "Route", info.param.level);
}

// Every pick-and-drop and route level of the city, played from its start by the hands-free
// driver: it ends in the complete panel inside the level's clock without the revive, within
// its crash allowance and keeping to red lines, and pays its coins and unlocks the next level.
class LevelFinish : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelFinish, TheDriverFinishesInTimeWithinTheCrashAllowance) {
    const auto [mode, level] = GetParam();
    const bool pickDrop = mode == 1;
    const char* unlocked = pickDrop ? keys::LevelsUnlocked_s : keys::CheckPoint_LevelsUnlocked_s;
    LevelScene scene(mode, level, true);
    scene.engine.prefs().SetInt(keys::Coins, 100);
    scene.engine.prefs().SetInt(unlocked, level);
    GamePlay& g = scene.Open();
    ASSERT_TRUE(Levels().onCity);
    const auto* driver = GameObject::Find("LevelInitializer")->GetComponent<AutoDriver>();
    ASSERT_NE(driver, nullptr);
    // Driving up to the revive shows as a failure below; the clock caps the wait.
    ASSERT_TRUE(scene.RunUntil([&] { return g.OutcomeShown() || g.OnceSpawn; }, 1200.0f));

    EXPECT_FALSE(g.OnceSpawn) << "the revive was needed";
    ASSERT_TRUE(LevelScene::Shown(g.CompletePanel));
    EXPECT_GT(g.time, 0) << "inside the clock";
    EXPECT_LE(g.CollisionAmountDone, g.CollisionAmountAllowed);
    // It enters a line only when it can leave it before the line closes, and the bikes and
    // overtaking cars, which heed no signals, ride ways of their own that meet no junction.
    EXPECT_EQ(g.signalViolations, 0) << "red lines left";
    const int reward = pickDrop ? Levels().pickDrop[level - 1].LevelReward : 1000;
    EXPECT_EQ(PlayerPrefs::GetInt(keys::Coins), 100 + reward);
    EXPECT_EQ(PlayerPrefs::GetInt(unlocked), level + 1);
    if (!pickDrop) {
        EXPECT_EQ(LevelInitializer::Instance->CheckPointsReached,
                  static_cast<int>(Levels().route[level - 1].checkpoints.size()))
            << "every arch passed";
    }
    RecordProperty("seconds", fmt::format("{:.1f}", g.levelSeconds()));
    RecordProperty("crashes", g.CollisionAmountDone);
    RecordProperty("signal_violations", g.signalViolations);
    RecordProperty("metres", fmt::format("{:.0f}", driver->distanceDriven()));
}

std::vector<LevelCase> Cases(int mode, int count) {
    std::vector<LevelCase> cases;
    for (int level = 1; level <= count; ++level) {
        cases.push_back({mode, level});
    }
    return cases;
}

constexpr int kPickDropLevels = 15;
constexpr int kRouteLevels = 10;

INSTANTIATE_TEST_SUITE_P(PickDrop, LevelFinish, ::testing::ValuesIn(Cases(1, kPickDropLevels)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Route, LevelFinish, ::testing::ValuesIn(Cases(3, kRouteLevels)), CaseName);

TEST(LevelFinish, EveryLevelOfTheFilesHasACase) {
    EXPECT_EQ(static_cast<int>(Levels().pickDrop.size()), kPickDropLevels);
    EXPECT_EQ(static_cast<int>(Levels().route.size()), kRouteLevels);
}

}  // namespace
}  // namespace kerbside
