/*
 * Checks what the start-up scene does to the stored progress, how it picks the quality level, how
 * long it keeps the menu back, and how the loading bar fills. The start-up tests register the
 * scenes, boot the first one and step frames by hand, so game time is exactly what the test feeds
 * in. The bar's tests need no scene: they build a panel with a fill image in an engine's world and
 * switch the panel off and on to restart it.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/BuildList.h"
#include "core/GameMode.h"
#include "core/Load_Scene.h"
#include "core/PrefKeys.h"
#include "core/loadingScreen.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"
#include "platform/ui/Image.h"

namespace kerbside {
namespace {

// Scenes are registered before each test because Boot looks for the start-up scene among them. The
// memory override is process-wide, so it is put back afterwards.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterScenes(engine.scenes()); }
    void TearDown() override { SystemInfo::OverrideMemorySize(-1); }

    // Runs frames of `dt` until the menu is active; returns the game time it became active.
    double RunUntilMenu(float dt, int maxFrames) {
        // The scene is checked after each step, so the time returned is that of the first frame
        // with the menu active. If the frames run out the answer is -1, which fails a check for at
        // least 8 seconds.
        for (int i = 0; i < maxFrames; ++i) {
            engine.Step(dt);
            if (SceneManager::GetActiveSceneBuildIndex() == scenes::Menu) {
                return Time::timeAsDouble();
            }
        }
        return -1.0;
    }

    Engine engine;
};

TEST_F(StartupTest, FreshInstallGetsExactlyTheFirstRunValues) {
    engine.Boot(scenes::Startup);
    engine.Step(0.016f);
    PrefsStore& p = engine.prefs();
    EXPECT_EQ(p.GetString("Vehicle0"), "Unlocked");
    // The fallback of -1 is a value that no key here should hold, so a missing key fails instead
    // of passing as 0.
    EXPECT_EQ(p.GetInt("GameStarted", -1), 5);
    EXPECT_EQ(p.GetInt("CameFromScene", -1), 0);
    EXPECT_EQ(p.GetInt("ColorIndex", -1), 0);
    EXPECT_EQ(p.GetInt("ColorUnlocked_0", -1), 1);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(p.GetInt("ColorUnlocked_" + std::to_string(k), -1), 0) << k;
    }
    for (int b = 0; b <= 5; ++b) {
        EXPECT_EQ(p.GetInt("Bus_" + std::to_string(b) + "_Color_", -1), 0) << b;
    }
    // The next number after each group must be absent: buses run from 0 to 5 and colours from 0 to
    // 4.
    EXPECT_FALSE(p.HasKey("Bus_6_Color_"));
    EXPECT_FALSE(p.HasKey("ColorUnlocked_5"));
    EXPECT_EQ(p.GetInt("Coins", -1), 1000);
    for (const char* key :
         {"LevelsUnlocked_s", "Parking_LevelsUnlocked_s", "CheckPoint_LevelsUnlocked_s"}) {
        EXPECT_EQ(p.GetInt(key, -1), 1) << key;
    }
    for (const char* key : {"Mode", "PD_CurrentLevel", "Parking_CurrentLevel",
                            "CheckPoint_CurrentLevel", "SoundEnabled", "Weather"}) {
        EXPECT_FALSE(p.HasKey(key)) << key;
    }
}

// Progress such as coins and unlocked levels is filled in only where its key is missing, while
// Vehicle0 and CameFromScene are overwritten whatever they held.
TEST_F(StartupTest, LaterStartKeepsProgressButRewritesTheEveryStartKeys) {
    PrefsStore& p = engine.prefs();
    p.SetInt("Coins", 0);  // spent down to nothing: only a missing key gets the first-run 1000
    p.SetInt("Parking_LevelsUnlocked_s", 7);
    // This key makes the colour group count as already set up, which is why no other colour key is
    // filled in below.
    p.SetInt("ColorUnlocked_0", 1);
    p.SetInt("ColorUnlocked_3", 1);
    p.SetInt("Bus_2_Color_", 3);
    p.SetString("Vehicle0", "Locked");
    p.SetInt("CameFromScene", 3);
    engine.Boot(scenes::Startup);
    engine.Step(0.016f);
    EXPECT_EQ(p.GetInt("Coins", -1), 0);
    EXPECT_EQ(p.GetInt("Parking_LevelsUnlocked_s"), 7);
    EXPECT_EQ(p.GetInt("ColorUnlocked_3"), 1);
    EXPECT_EQ(p.GetInt("Bus_2_Color_"), 3);
    EXPECT_EQ(p.GetString("Vehicle0"), "Unlocked");
    EXPECT_EQ(p.GetInt("CameFromScene", -1), 0);
    // The colour group is decided by "ColorUnlocked_0" alone: missing members stay missing.
    EXPECT_FALSE(p.HasKey("Bus_0_Color_"));
    EXPECT_FALSE(p.HasKey("ColorIndex"));
}

// The limit is inclusive: 2300 MB gives level 5 and 2299 gives 0. This holds while the quality
// preset is Auto, since Low or High would set the level regardless of memory.
TEST_F(StartupTest, QualityFollowsMemorySize) {
    struct Case {
        int memoryMb;
        int quality;
    };
    for (Case c : {Case{2300, 5}, Case{2299, 0}, Case{16000, 5}, Case{512, 0}}) {
        SystemInfo::OverrideMemorySize(c.memoryMb);
        Engine local;
        RegisterScenes(local.scenes());
        local.Boot(scenes::Startup);
        local.Step(0.016f);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.quality) << c.memoryMb << " MB";
    }
}

TEST_F(StartupTest, MenuNeverOpensBeforeEightSecondsOfGameTime) {
    struct Case {
        float dt;
    };
    for (Case c : {Case{0.016f}, Case{0.1f}, Case{0.3f}, Case{1.0f / 60.0f}}) {
        Engine local;
        RegisterScenes(local.scenes());
        local.Boot(scenes::Startup);
        double activeAt = -1.0;
        // The loop ends at the menu or after 2000 frames, which is 32 seconds even at the shortest
        // step. If the menu never opens, activeAt stays at -1 and the first check fails.
        for (int i = 0; i < 2000 && activeAt < 0; ++i) {
            local.Step(c.dt);
            if (SceneManager::GetActiveSceneBuildIndex() == scenes::Menu) {
                activeAt = Time::timeAsDouble();
            }
        }
        EXPECT_GE(activeAt, 8.0) << "dt " << c.dt;
        // The menu may be late by one frame at most. With steps of 0.3, 26 frames make 7.8 seconds
        // and 27 make 8.1, inside the window from 8.0 to 8.3.
        EXPECT_LE(activeAt, 8.0 + c.dt + 1e-4) << "dt " << c.dt;
    }
}

TEST_F(StartupTest, PausedClockHoldsTheMenuBack) {
    engine.Boot(scenes::Startup);
    engine.Step(0.1f);
    Time::SetTimeScale(0.0f);
    // These 200 frames would add 20 seconds at normal speed, far past the eight needed, but at a
    // time scale of 0 they add none.
    for (int i = 0; i < 200; ++i) {
        engine.Step(0.1f);
    }
    EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), scenes::Startup);
    Time::SetTimeScale(1.0f);
    EXPECT_GE(RunUntilMenu(0.1f, 200), 8.0);
}

class LoadingBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::BuildScope scope(engine.world());
        GameObject* panel = GameObject::Create("LoadingPanel");
        fill = GameObject::Create("Fill", panel->transform())->AddComponent<Image>();
        // Half full to begin with, so that finding 0 in the first test proves the bar cleared it.
        fill->SetFillAmount(0.5f);
        bar = panel->AddComponent<loadingScreen>();
        bar->fillbar = fill;
    }
    Engine engine;
    Image* fill = nullptr;
    loadingScreen* bar = nullptr;
};

TEST_F(LoadingBarTest, StartsEmptyEasesUpAndStopsJustPastNineTenths) {
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0f);
    for (float dt : {0.016f, 0.05f, 0.2f}) {
        // Switching the panel off and on starts the bar again from empty, so each step length gets
        // a full run. Even coarse steps of 0.2 must not carry the fill to 1.
        bar->gameObject()->SetActive(false);
        bar->gameObject()->SetActive(true);
        EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0f);
        float previous = 0.0f;
        for (int i = 0; i < 300; ++i) {
            engine.Step(dt);
            EXPECT_GE(fill->fillAmount(), previous);
            previous = fill->fillAmount();
        }
        EXPECT_GE(fill->fillAmount(), 0.9f) << dt;
        EXPECT_LT(fill->fillAmount(), 1.0f) << dt;
    }
}

TEST_F(LoadingBarTest, ReachesNineTenthsWithinASecondAtDefaultSpeed) {
    for (int i = 0; i < 60; ++i) {
        engine.Step(1.0f / 60.0f);
    }
    EXPECT_GE(fill->fillAmount(), 0.9f);
}

// Enabling the bar has to set the time scale back to 1 by itself, as nothing else in the test does
// before the check.
TEST_F(LoadingBarTest, EnablingFromAPausedGameRestoresTimeScaleAndStillFills) {
    bar->gameObject()->SetActive(false);
    Time::SetTimeScale(0.0f);
    bar->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    Time::SetTimeScale(0.0f);  // even paused again, the bar runs on unscaled time
    for (int i = 0; i < 120; ++i) {
        engine.Step(1.0f / 60.0f);
    }
    EXPECT_GE(fill->fillAmount(), 0.9f);
}

}  // namespace
}  // namespace kerbside
