/*
 * Drives the Endless controller through pausing, resuming, restarting, moving on and leaving, both
 * by direct calls and by touches on its panel buttons. The fixture boots a four-scene build list
 * into scene 2, and every build of a drive scene counts itself and points the fixture at the new
 * controls and controller. Tests then step frames and read the panels, the time scale, the active
 * scene and the build counts. Time scale matters throughout: a stopped clock also stops the waits
 * that run on game time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "content/TestDriveHud.h"
#include "core/PrefKeys.h"
#include "level/Endless.h"
#include "platform/audio/AudioListener.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Application.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kerbside {
namespace {

// The bar shows progress divided by 0.9, while the text shows the progress itself cut to a whole
// percent. So 0.5 fills 5/9 of the bar but reads "50%", and the text jumps from "89%" to "100%"
// when 0.9 is reached.
TEST(Endless, LoadingPanelShowsTheProgressAndCountsNineTenthsAsDone) {
    struct Case {
        float progress;
        float fill;
        const char* text;
        bool release;
    };
    const Case cases[] = {
        {0.0f, 0.0f, "0%", false},
        {0.5f, 5.0f / 9.0f, "50%", false},
        {0.456f, 0.456f / 0.9f, "45%", false},  // truncated, not rounded
        {0.89f, 0.89f / 0.9f, "89%", false},
        {0.9f, 1.0f, "100%", true},
    };
    for (const Case& c : cases) {
        const LoadingShow show = ShowLoading(c.progress);
        EXPECT_FLOAT_EQ(show.fill, c.fill) << c.progress;
        EXPECT_EQ(show.text, c.text) << c.progress;
        EXPECT_EQ(show.release, c.release) << c.progress;
    }
}

// A build list whose scenes 2 and 3 are an endless drive: a bus and the driving controls both
// tagged "Player", the test drive's panels under the UI root, and the controller. Each scene
// counts its builds; scene 3's content is prepared on a worker that waits for the test.
class EndlessScene : public ::testing::Test {
protected:
    // The order of the AddScene calls gives the build indices used throughout: 0 start-up, 1 menu,
    // 2 drive, 3 prepared drive.
    void SetUp() override {
        Input::Reset();
        Screen::SetSize(1920, 1080);
        engine.scenes().AddScene({"Startup", [this] { ++startupBuilds; }, {}});
        engine.scenes().AddScene({"Menu", [] {}, {}});
        engine.scenes().AddScene({"Drive", [this] { BuildDrive(); }, {}});
        engine.scenes().AddScene({"PreparedDrive", [this] { BuildDrive(); },
                                  [this] {
                                      // Keeps the worker busy in short sleeps until the test
                                      // lowers the flag, which holds the load at its beginning for
                                      // as long as the test needs.
                                      while (holdPreparation) {
                                          std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                      }
                                  }});
        engine.Boot(2);
    }
    void TearDown() override {
        // A test that stops early on a failed assertion may leave the flag up, and the worker
        // would then loop for good.
        holdPreparation = false;
        Input::Reset();
    }

    // The bus is made first and has no Canvas, so taking the first object tagged "Player" would
    // give the wrong one. The panels are built before the controller, which looks for them.
    void BuildDrive() {
        ++driveBuilds;
        GameObject::Create("Bus")->SetTag("Player");
        controls = GameObject::Create("Controls");
        controls->SetTag("Player");
        controls->AddComponent<RectTransform>();
        controls->AddComponent<Canvas>();
        BuildTestDrivePanels();
        endless = GameObject::Create("Endless")->AddComponent<Endless>();
    }

    // Steps whole frames of 0.02 s and rounds up, so 0.05 takes three. The frames go on while the
    // time scale is 0, though game time then stands still.
    void Seconds(float s) {
        for (float t = 0.0f; t < s; t += 0.02f) {
            engine.Step(0.02f);
        }
    }
    // Panels are found by their place under the UI root, so reordering them changes what every
    // index in these tests means. Index 4 is the loading panel.
    GameObject* Panel(int index) {
        return endless->gamePlayCanvas()->transform()->GetChild(index)->gameObject();
    }
    // Found by place like the panels: child 2 of the loading panel is the text, and child 0 is the
    // bar.
    Text* Percentage() {
        return endless->loading()->transform()->GetChild(2)->gameObject()->GetComponent<Text>();
    }
    Image* Bar() {
        return endless->loading()->transform()->GetChild(0)->gameObject()->GetComponent<Image>();
    }
    // A finger on the middle of child `child` of panel `panel`, as a player presses it.
    void Press(int panel, int child) {
        auto* rect =
            Panel(panel)->transform()->GetChild(child)->gameObject()->GetComponent<RectTransform>();
        const Vector2 at = rect->LocalToScreenPoint(rect->rect().center());
        Input::InjectTouch(1, TouchPhase::Began, at);
        // The press and the release each get a frame of their own, so the UI sees the finger go
        // down before it sees it lift.
        engine.Step(0.02f);
        Input::InjectTouch(1, TouchPhase::Ended, at);
        engine.Step(0.02f);
    }

    Engine engine;
    // Atomic because the test's thread writes it while the preparing worker reads it.
    std::atomic<bool> holdPreparation{false};
    int startupBuilds = 0;
    int driveBuilds = 0;
    // Both pointers are replaced at every drive build, so a test that needs the old scene's
    // objects has to copy them first.
    GameObject* controls = nullptr;
    Endless* endless = nullptr;
};

TEST_F(EndlessScene, FindsTheControlsCanvasAmongThePlayerTagsAndTheLoadingPanelByPlace) {
    EXPECT_EQ(endless->controlCanvas(), controls);
    EXPECT_EQ(endless->gamePlayCanvas(), GameObject::FindWithTag("UI"));
    EXPECT_EQ(endless->loading(), Panel(4));
    EXPECT_FALSE(endless->loading()->activeSelf());
    EXPECT_EQ(Screen::sleepTimeout(), Screen::NeverSleep);
}

TEST_F(EndlessScene, PauseStopsTimeAndResumeBringsTheControlsBackATenthLater) {
    struct Case {
        bool soundSaved;
        int sound;
        bool paused;
    };
    // Sound comes back on resume only when it was saved as 1. An absent key leaves the listener
    // paused, and that case must be first, since the later ones write the key and nothing removes
    // it.
    const Case cases[] = {{false, 0, true}, {true, 0, true}, {true, 1, false}};
    for (const Case& c : cases) {
        if (c.soundSaved) {
            PlayerPrefs::SetInt(keys::SoundEnabled, c.sound);
        }
        endless->Pause();
        EXPECT_FALSE(controls->activeSelf());
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_TRUE(AudioListener::pause());
        // A long wait while paused shows that the controls return because of Resume and not merely
        // because frames pass.
        Seconds(1.0f);
        EXPECT_FALSE(controls->activeSelf());

        endless->Resume();
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(AudioListener::pause(), c.paused) << c.sound;
        EXPECT_FALSE(controls->activeSelf());
        // The controls come back a tenth of a second after Resume: 0.06 is too early, and a second
        // 0.06 makes 0.12, which is past it.
        Seconds(0.06f);
        EXPECT_FALSE(controls->activeSelf());
        Seconds(0.06f);
        EXPECT_TRUE(controls->activeSelf());
    }
}

TEST_F(EndlessScene, NextWhilePausedNeverFiresAndOtherwiseRestartsWithoutTheLoadingPanel) {
    endless->Pause();
    endless->Next();
    // The wait started by Next runs on game time, which is stopped, so even three seconds of
    // frames do not finish it.
    Seconds(3.0f);
    EXPECT_EQ(driveBuilds, 1);
    EXPECT_EQ(Time::timeScale(), 0.0f);

    endless->Resume();
    Seconds(0.2f);
    EXPECT_EQ(driveBuilds, 1);  // the first press still waits on game time
    endless->Next();
    EXPECT_FALSE(endless->loading()->activeSelf());
    Seconds(1.0f);
    // One build came from Boot and one from here, so the two presses of Next together restart the
    // drive once.
    EXPECT_EQ(driveBuilds, 2);
}

TEST_F(EndlessScene, RestartShowsTheLoadingPanelUntilTheSceneIsReadyThenSwitches) {
    // Moves to the scene with the held preparation first, because Restart loads the active scene
    // again.
    SceneManager::LoadScene(3);
    engine.Step(0.02f);
    ASSERT_EQ(driveBuilds, 2);
    // Raised only after scene 3 is up, so it holds back the restart and not the load above.
    holdPreparation = true;
    endless->Pause();
    endless->Restart();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(endless->loading()->activeSelf());
    // The panel is up and frames go by, but the drive is not built again while the worker is held.
    Seconds(0.6f);
    EXPECT_EQ(Percentage()->text, "0%");
    EXPECT_FLOAT_EQ(Bar()->fillAmount(), 0.0f);
    EXPECT_EQ(driveBuilds, 2);

    // The worker finishes in its own time; frames go on until the scene switches.
    holdPreparation = false;
    // The limit is in real time because the worker is. If the switch never comes, the loop ends
    // and the check below fails instead of the test hanging.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (driveBuilds == 2 && std::chrono::steady_clock::now() < giveUp) {
        engine.Step(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(driveBuilds, 3);
    EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), 3);
    EXPECT_FALSE(endless->loading()->activeSelf());  // the new scene's controller
}

// Boot went straight to scene 2, so the single start-up build counted here comes from MainMenu.
TEST_F(EndlessScene, MainMenuGoesBackToTheStartUpScene) {
    endless->Pause();
    endless->MainMenu();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(endless->loading()->activeSelf());
    Seconds(0.5f);
    EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), 0);
    EXPECT_EQ(startupBuilds, 1);
}

// Reaches the operations through real touches, which also checks that each button lies where it is
// drawn and is wired to the right call.
TEST_F(EndlessScene, EachPanelButtonPressedWhereItIsCallsItsOperation) {
    struct Case {
        int panel;
        int child;
        int scene;          // active after the press and a second
        bool loading;       // the loading panel came up
        bool controlsBack;  // a paused drive's controls came back
    };
    const Case cases[] = {
        {0, 1, 2, false, true},   // Resume
        {0, 2, 2, true, false},   // Restart
        {0, 3, 0, true, false},   // MainMenu
        {1, 1, 2, true, false},   // Restart
        {1, 2, 0, true, false},   // MainMenu
        {2, 1, 2, false, false},  // Next
        {2, 2, 2, true, false},   // Restart
        {2, 3, 0, true, false},   // MainMenu
    };
    for (const Case& c : cases) {
        // Every case starts from a newly built drive, since the case before may have ended in
        // scene 0 or left a panel open.
        SceneManager::LoadScene(2);
        engine.Step(0.02f);
        const int builds = driveBuilds;
        const bool resume = c.panel == 0 && c.child == 1;
        if (resume) {
            endless->Pause();
        } else {
            // Hides the controls without pausing. Time has to keep running here, or the wait
            // behind Next would never end.
            controls->SetActive(false);
        }
        Panel(c.panel)->SetActive(true);
        // Kept from before the press, because a restart builds a new scene and points the
        // fixture's members at its objects.
        Endless* pressed = endless;
        GameObject* loading = endless->loading();
        GameObject* pressedControls = controls;
        Press(c.panel, c.child);
        // Checked right after the press, before the second of frames in which the scene may be
        // replaced.
        EXPECT_EQ(loading->activeSelf(), c.loading) << c.panel << "/" << c.child;
        Seconds(1.0f);
        EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), c.scene) << c.panel << "/" << c.child;
        if (resume) {
            EXPECT_EQ(endless, pressed);
            EXPECT_TRUE(pressedControls->activeSelf());
            EXPECT_FALSE(Panel(0)->activeSelf());
            EXPECT_EQ(driveBuilds, builds);
        } else if (c.scene == 2) {
            // A restart ends in the same scene number as doing nothing, so only the build count
            // shows that it happened.
            EXPECT_EQ(driveBuilds, builds + 1) << c.panel << "/" << c.child;
        }
    }
}

}  // namespace
}  // namespace kerbside
