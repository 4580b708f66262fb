#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bus/SimpleCarController.h"
#include "content/BuildList.h"
#include "core/BindCapture.h"
#include "core/ControlBindings.h"
#include "core/PrefKeys.h"
#include "level/GamePlay.h"
#include "menu/SettingsMenu.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/AdService.h"
#include "platform/ui/Text.h"
#include "support/DrawingTest.h"

namespace kerbside {
namespace {

// A panel or HUD state drawn over the running level, with the part of the screen it must
// change (fractions of width and height from the top left).
struct LevelScreen {
    const char* name;
    std::function<void(GamePlay&)> open;
    float left, top, right, bottom;
    std::function<void(GamePlay&)> close = [](GamePlay&) {};
};

// Each screen opened in turn over one route level, the way play reaches it, must change its
// part of the frame. With KERBSIDE_SCREENS_DIR set each frame is also written there as a PNG
// for looking at.
class LevelScreens : public DrawingTest {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;

    GamePlay& OpenLevel(bool firstPlay) {
        if (!firstPlay) {
            engine.prefs().SetInt(keys::FirstTime, 1);
        }
        // No advert comes up over the screens (pausing and failing start interstitials).
        engine.Module<AdService>().SetFill(false);
        engine.prefs().SetInt(keys::Mode, 3);
        engine.prefs().SetInt(keys::CheckPoint_CurrentLevel, 1);
        RegisterScenes(engine.scenes());
        engine.Boot(2);
        QualitySettings::SetQualityLevel(0);
        Run(0.1f);
        return *GamePlay::instance;
    }

    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            engine.Step(0.02f);
        }
    }

    std::vector<std::uint8_t> Frame() {
        int w = 0, h = 0;
        renderer->DrawFrame(kWidth, kHeight);
        return renderer->ReadPixels(w, h);
    }

    void Check(GamePlay& g, const LevelScreen& s, float settle = 0.3f) {
        SCOPED_TRACE(s.name);
        const std::vector<std::uint8_t> before = Frame();
        s.open(g);
        Run(settle);
        const std::vector<std::uint8_t> after = Frame();
        if (const char* dir = std::getenv("KERBSIDE_SCREENS_DIR")) {
            std::filesystem::create_directories(dir);
            renderer->SaveScreenshot(std::filesystem::path(dir) / (std::string(s.name) + ".png"));
        }
        EXPECT_GT(Change(before, after, s), 0.04f) << "it shows over its part of the frame";
        s.close(g);
        Run(0.1f);
    }

    // Mean colour change over the screen's part, 0..1.
    static float Change(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                        const LevelScreen& s) {
        double sum = 0.0;
        int count = 0;
        for (int row = static_cast<int>(s.top * kHeight);
             row < static_cast<int>(s.bottom * kHeight); ++row) {
            for (int x = static_cast<int>(s.left * kWidth); x < static_cast<int>(s.right * kWidth);
                 ++x) {
                const std::size_t i = (static_cast<std::size_t>(row) * kWidth + x) * 4;
                for (int c = 0; c < 3; ++c) {
                    sum += std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c]));
                }
                ++count;
            }
        }
        return count ? static_cast<float>(sum / (count * 3 * 255.0)) : 0.0f;
    }
};

TEST_F(LevelScreens, WhilePlayingAndOnFailing) {
    if (!OpenWindow(kWidth, kHeight)) {
        return;
    }
    GamePlay& g = OpenLevel(true);
    const auto show = [](GameObject* GamePlay::*panel) {
        return [panel](GamePlay& g) { (g.*panel)->SetActive(true); };
    };
    const auto hide = [](GameObject* GamePlay::*panel) {
        return [panel](GamePlay& g) { (g.*panel)->SetActive(false); };
    };
    // The control choice is up from the first frame of a first play.
    GameObject* choice = g.SelectControllerPanel;
    ASSERT_TRUE(choice->activeSelf());
    choice->SetActive(false);
    Run(0.1f);
    Check(g, {"ControlChoice", [choice](GamePlay&) { choice->SetActive(true); }, 0.2f, 0.25f, 0.8f,
              0.75f, [](GamePlay& g) { g.ChangeControls(0); }});
    choice->SetActive(false);
    Check(g, {"HudWheel", [](GamePlay& g) { g.ChangeControls(1); }, 0.0f, 0.6f, 0.35f, 1.0f});
    Check(g, {"HudTilt", [](GamePlay& g) { g.ChangeControls(2); }, 0.0f, 0.6f, 0.35f, 1.0f,
              [](GamePlay& g) { g.ChangeControls(0); }});
    Check(g, {"SignalMessage",
              [](GamePlay& g) {
                  g.XP_val->text = "Signal Violation\n -150 XP";
                  g.XP_Panel->SetActive(true);
              },
              0.35f, 0.35f, 0.65f, 0.45f, hide(&GamePlay::XP_Panel)});
    Check(g, {"HudCheckpointSeconds", [](GamePlay& g) { g._currentCar->CheckPointReached(); }, 0.6f,
              0.12f, 0.7f, 0.2f});
    Check(g, {"HudCountdown", [](GamePlay& g) { g.time = 9; }, 0.43f, 0.27f, 0.57f, 0.31f}, 1.1f);
    Check(g, {"Pause", [](GamePlay& g) { g.Pause(); }, 0.3f, 0.3f, 0.7f, 0.7f,
              [](GamePlay& g) { g.Resume(); }});
    Check(g, {"StationCamera", [](GamePlay& g) { g.EnablePickCam(); }, 0.0f, 0.0f, 1.0f, 1.0f,
              [](GamePlay& g) { g.DisablePickCam(); }});
    Check(g, {"ReviveOffer", show(&GamePlay::RevivePanel), 0.3f, 0.3f, 0.7f, 0.7f,
              hide(&GamePlay::RevivePanel)});
    Check(g,
          {"Loading", show(&GamePlay::Loading), 0.0f, 0.0f, 1.0f, 1.0f, hide(&GamePlay::Loading)});
    Check(g, {"Fail", [](GamePlay& g) { g.FailLevel("time up"); }, 0.3f, 0.3f, 0.7f, 0.7f});
    Check(g, {"SkipCongratulations", [](GamePlay& g) { g.TakeReward_SkipLevel(); }, 0.3f, 0.3f,
              0.7f, 0.7f});
}

TEST_F(LevelScreens, OnCompletingTheLastLevel) {
    if (!OpenWindow(kWidth, kHeight)) {
        return;
    }
    GamePlay& g = OpenLevel(false);
    PlayerPrefs::SetInt(keys::CheckPoint_CurrentLevel, 15);
    // Level 15 shows the all-levels panel over the complete panel.
    Check(g, {"AllLevelsCongratulations",
              [](GamePlay& g) { g._currentCar->FinishLevel_CheckPoint(); }, 0.3f, 0.3f, 0.7f, 0.7f,
              [](GamePlay& g) {
                  g.CompleteCongratesPanel->SetActive(false);
                  g.CompletePanel->SetActive(false);
              }});
    Check(g, {"Complete", [](GamePlay& g) { g.CompletePanel->SetActive(true); }, 0.3f, 0.3f, 0.7f,
              0.7f});
    EXPECT_EQ(g._TextMore->GetComponentInChildren<Text>(true)->text, "1000");
}

// The settings opened from the pause panel, each page and a bind waiting for its key, drawn at
// a size to read. With KERBSIDE_SCREENSHOT_DIR set each frame is also written there.
TEST_F(LevelScreens, SettingsOverThePausedLevel) {
    constexpr int kReadWidth = 1280;
    constexpr int kReadHeight = 720;
    if (!OpenWindow(kReadWidth, kReadHeight)) {
        return;
    }
    GamePlay& g = OpenLevel(false);
    Run(0.4f);
    g.Pause();
    Run(0.3f);
    g.OpenSettings();
    auto* settings = g.Settings_Panel->GetComponent<SettingsMenu>();
    ASSERT_NE(settings, nullptr);
    const auto shoot = [&](const std::string& name) {
        SCOPED_TRACE(name);
        Run(0.3f);
        int w = 0, h = 0;
        renderer->DrawFrame(kReadWidth, kReadHeight);
        const std::vector<std::uint8_t> px = renderer->ReadPixels(w, h);
        ASSERT_EQ(w, kReadWidth);
        if (const char* dir = std::getenv("KERBSIDE_SCREENSHOT_DIR")) {
            EXPECT_TRUE(renderer->SaveScreenshot(std::filesystem::path(dir) / (name + ".png")));
        }
        // Left of the title the card's dark face lies over the paused level.
        const std::uint8_t* p = &px[(static_cast<std::size_t>(0.17f * h) * w + w / 4) * 4];
        EXPECT_LT(p[0], 60);
        EXPECT_LT(p[2], 70);
    };
    const char* pages[] = {"level-settings-sound", "level-settings-picture",
                           "level-settings-controls", "level-settings-keys"};
    for (int page = 0; page < 4; ++page) {
        settings->ShowPage(page);
        shoot(pages[page]);
    }
    settings->BeginBind(DriveAction::Horn, false);
    shoot("level-settings-bind");
    settings->CancelBind();
    EXPECT_FALSE(BindCapture::waiting());
}

}  // namespace
}  // namespace kerbside
