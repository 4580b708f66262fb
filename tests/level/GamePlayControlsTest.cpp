/*
 * Drives the level controller through its public toggles and through injected keys, and checks
 * what it does to the bus, the panels, the cameras, the sounds and the stored preferences. The
 * fixture builds a bare scene by hand, with no level data behind it. Objects exist as soon as
 * SetUp returns, while start-up work such as reading the saved scheme waits for the first engine
 * step, so tests that depend on it step once before acting. Key bindings and input state live
 * outside the fixture's engine, so TearDown puts both back.
 */
#include <gtest/gtest.h>

#include <functional>

#include "audio/AudioManager.h"
#include "bus/SimpleCarController.h"
#include "content/AudioManagerPrefab.h"
#include "core/ControlBindings.h"
#include "core/PrefKeys.h"
#include "level/GamePlay.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace kerbside {
namespace {

// The level controller with its scene references: the three control sets and choice
// buttons, direction faces, the two camera rigs, a bus with lamps and a hood camera.
class Controls : public ::testing::Test {
protected:
    void SetUp() override { Build(); }
    void TearDown() override {
        // The shortcut tests rely on the default keys, so a remap left over from one test would
        // make a later one press the wrong key. Some tests also end with a key still held, as the
        // horn check does with H and J.
        CurrentBindings() = ControlBindings::Defaults();
        Input::Reset();
    }

    // One step with the key down and one with it up. Without the second step, a following Tap of
    // the same key would look like a key still held, not a new press.
    void Tap(KeyCode key) {
        Input::InjectKey(key, true);
        engine.Step(0.02f);
        Input::InjectKey(key, false);
        engine.Step(0.02f);
    }

    void Build() {
        World::BuildScope scope(engine.world());
        CreateAudioManager();
        g = GameObject::Create("GamePlay")->AddComponent<GamePlay>();
        for (int i = 0; i < 3; ++i) {
            g->ControlUI[i] = GameObject::Create("Controls" + std::to_string(i));
        }
        g->Paddle_button = GameObject::Create("Paddle")->AddComponent<kerbside::Button>();
        g->Steer_button = GameObject::Create("Steer")->AddComponent<kerbside::Button>();
        g->Tilt_button = GameObject::Create("Tilt")->AddComponent<kerbside::Button>();
        g->Forward_button = GameObject::Create("Forward");
        g->Backward_button = GameObject::Create("Backward");
        g->Backward_button->SetActive(false);
        g->handTutorial = GameObject::Create("Hand");
        g->MainCam = Rig("MainCam", followCamera);
        g->OrbitCam = Rig("OrbitCam", orbitCamera);
        g->rain = GameObject::Create("Rain");
        g->Speed_txt = GameObject::Create("Speed")->AddComponent<Text>();

        GameObject* busObject = GameObject::Create("Bus");
        bus = busObject->AddComponent<SimpleCarController>();
        for (GameObject** lamp : {&bus->LeftLights, &bus->RightLights, &bus->HeadLights,
                                  &bus->BrakeLights, &bus->ReverseLights}) {
            *lamp = GameObject::Create("Lamp", busObject->transform());
            (*lamp)->SetActive(false);
        }
        GameObject* hood = GameObject::Create("Hood", busObject->transform());
        bus->HoodCam = hood->AddComponent<Camera>();
        hood->SetActive(false);
        g->_currentCar = bus;
    }

    // Returns the rig's root, which is what the controller is given, and hands the child camera
    // back through the reference so that tests can watch it. The camera starts disabled, so a
    // camera found enabled later was switched on by the controller.
    static GameObject* Rig(const char* name, Camera*& camera) {
        GameObject* rig = GameObject::Create(name);
        camera = GameObject::Create("Camera", rig->transform())->AddComponent<Camera>();
        camera->SetEnabled(false);
        return rig;
    }

    AudioManager& audio() { return *AudioManager::instance; }
    // The hood view is shown by activating its object, whereas the follow and orbit views are
    // shown by enabling their Camera components.
    bool hoodShown() const { return bus->HoodCam->gameObject()->activeSelf(); }

    // The pointers below lead to objects in this engine's world and own nothing; one goes stale
    // once its object is destroyed.
    Engine engine;
    GamePlay* g = nullptr;
    SimpleCarController* bus = nullptr;
    Camera* followCamera = nullptr;
    Camera* orbitCamera = nullptr;
};

TEST_F(Controls, InstanceIsSetOnCreationAndClearedWithTheObject) {
    EXPECT_EQ(GamePlay::instance, g);
    Destroy(g->gameObject());
    engine.Step(0.02f);
    EXPECT_EQ(GamePlay::instance, nullptr);
}

// An index handed to ChangeControls, with the scheme it must select and the value that must be
// stored.
struct SchemeCase {
    int index;
    GamePlay::GameControl scheme;
    int stored;
};

TEST_F(Controls, ChangeControlsShowsOneSetStoresTheSchemeAndMarksTheChoice) {
    // The last two rows lie outside 0 to 2: both 5 and -1 end as Tilt, with 2 stored and not the
    // raw index, so a later start reads a valid scheme.
    const SchemeCase cases[] = {
        {0, GamePlay::GameControl::Paddle, 0}, {1, GamePlay::GameControl::Steering, 1},
        {2, GamePlay::GameControl::Tilt, 2},   {5, GamePlay::GameControl::Tilt, 2},
        {-1, GamePlay::GameControl::Tilt, 2},
    };
    kerbside::Button* choices[] = {g->Paddle_button, g->Steer_button, g->Tilt_button};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        g->ChangeControls(c.index);
        EXPECT_EQ(g->AssignedControl, c.scheme);
        // No row expects -7, so a key that was never written fails the check.
        EXPECT_EQ(PlayerPrefs::GetInt(keys::ControlIndex, -7), c.stored);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(g->ControlUI[i]->activeSelf(), i == c.stored);
            EXPECT_EQ(choices[i]->interactable, i != c.stored);
        }
    }
}

TEST_F(Controls, StartAppliesTheSavedScheme) {
    PlayerPrefs::SetInt(keys::ControlIndex, 1);
    engine.Step(0.02f);
    EXPECT_EQ(g->AssignedControl, GamePlay::GameControl::Steering);
    EXPECT_TRUE(g->ControlUI[1]->activeSelf());
    EXPECT_FALSE(g->ControlUI[0]->activeSelf());
}

TEST_F(Controls, HeldButtonsSetTheFlagsAndTheBrakeLamps) {
    g->ToogleAccelerate(true);
    g->Toogleft(true);
    g->ToogleRight(true);
    g->ToogleBrake(true);
    EXPECT_TRUE(g->Accelerate && g->Left && g->Right && g->Brake);
    EXPECT_TRUE(bus->BrakeLights->activeSelf());
    g->ToogleBrake(false);
    g->ToogleAccelerate(false);
    EXPECT_FALSE(g->Brake || g->Accelerate);
    EXPECT_FALSE(bus->BrakeLights->activeSelf());
}

// Two presses make a round trip, 1 to -1 and back to 1, and the faces, lamps and beeper have to
// follow both ways. The tutorial hand goes away on the first press.
TEST_F(Controls, ReverseShowsItsFaceLampsAndBeeperAndForwardUndoesThem) {
    engine.Step(0.02f);
    g->ChangeDirection();
    EXPECT_EQ(g->Direction, -1);
    EXPECT_FALSE(g->Forward_button->activeSelf());
    EXPECT_TRUE(g->Backward_button->activeSelf());
    EXPECT_TRUE(bus->ReverseLights->activeSelf());
    EXPECT_TRUE(audio().Reverse->isPlaying());
    EXPECT_TRUE(audio().isReverseSoundOn);
    EXPECT_FALSE(g->handTutorial->activeSelf());

    g->ChangeDirection();
    EXPECT_EQ(g->Direction, 1);
    EXPECT_TRUE(g->Forward_button->activeSelf());
    EXPECT_FALSE(g->Backward_button->activeSelf());
    EXPECT_FALSE(bus->ReverseLights->activeSelf());
    EXPECT_FALSE(audio().Reverse->isPlaying());
    EXPECT_FALSE(audio().isReverseSoundOn);
}

struct IndicatorCase {
    const char* presses;  // l, r, h for left, right, hazard
    bool left;
    bool right;
    bool sound;
};

// Left, right and hazard are three modes of which at most one is on. A press turns its own mode
// off if it was on, and otherwise replaces whichever mode was. For "rhl" that gives right, then
// both lamps through the hazard mode, then left alone.
TEST_F(Controls, IndicatorsAndHazardExcludeEachOther) {
    const IndicatorCase cases[] = {
        {"l", true, false, true},  {"ll", false, false, false}, {"lr", false, true, true},
        {"h", true, true, true},   {"hh", false, false, false}, {"hl", true, false, true},
        {"hr", false, true, true}, {"lh", true, true, true},    {"rhl", true, false, true},
        {"hlh", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.presses);
        // Back to all off, whatever the last case left: left on alone, then off.
        if (!g->isLeftIndicatorOn()) {
            g->ToggleLeftIndicator();
        }
        g->ToggleLeftIndicator();
        ASSERT_FALSE(g->isLeftIndicatorOn() || g->isRightIndicatorOn() || g->isDoubleIndicatorOn());
        for (const char* p = c.presses; *p; ++p) {
            if (*p == 'l') {
                g->ToggleLeftIndicator();
            } else if (*p == 'r') {
                g->ToggleRightIndicator();
            } else {
                g->ToggleDoubleIndicator();
            }
        }
        EXPECT_EQ(bus->LeftLights->activeSelf(), c.left);
        EXPECT_EQ(bus->RightLights->activeSelf(), c.right);
        EXPECT_EQ(audio().IndicatorSound->isPlaying(), c.sound);
        EXPECT_EQ(audio().isIndicatorSoundOn, c.sound);
        // Hazard lights both lamps yet counts as one mode: after "lh" the left flag is off and the
        // double flag on, so the sum is 1.
        const int modes =
            g->isLeftIndicatorOn() + g->isRightIndicatorOn() + g->isDoubleIndicatorOn();
        EXPECT_EQ(modes, c.sound ? 1 : 0);
    }
}

// The index goes round 1, 2, 0, where 1 is the follow view, 2 the hood and 0 the orbit. The first
// press belongs to the level set-up, and the player's three presses after it give the order in the
// test's name.
TEST_F(Controls, ThreeCameraPressesFromTheLevelStartGiveHoodOrbitFollow) {
    engine.Step(0.02f);
    g->mode = GameMode::PickDrop;  // the rain follows the view
    g->ChangeCamera();             // the level set-up's press
    EXPECT_EQ(g->camIndex, 1);
    EXPECT_TRUE(followCamera->enabled());
    EXPECT_FALSE(orbitCamera->enabled());

    g->ChangeCamera();
    EXPECT_EQ(g->camIndex, 2);
    EXPECT_TRUE(hoodShown());
    EXPECT_FALSE(followCamera->enabled());
    // The hood view hides the rain and swaps the outside engine sound for the inside one; the next
    // press has to undo both.
    EXPECT_FALSE(g->rain->activeSelf());
    EXPECT_TRUE(audio().EngineInternalSound->isPlaying());
    EXPECT_FALSE(audio().EngineSound->isPlaying());

    g->ChangeCamera();
    EXPECT_EQ(g->camIndex, 0);
    EXPECT_FALSE(hoodShown());
    EXPECT_TRUE(orbitCamera->enabled());
    EXPECT_TRUE(g->rain->activeSelf());
    EXPECT_TRUE(audio().EngineSound->isPlaying());
    EXPECT_FALSE(audio().EngineInternalSound->isPlaying());

    g->ChangeCamera();
    EXPECT_EQ(g->camIndex, 1);
    EXPECT_TRUE(followCamera->enabled());
    EXPECT_FALSE(orbitCamera->enabled());
    EXPECT_FALSE(hoodShown());
}

TEST_F(Controls, OutsidePickAndDropTheRainIsLeftAlone) {
    g->mode = GameMode::FreeMode;
    g->rain->SetActive(false);
    // Three presses visit every view once, the hood included, so none of them may switch the
    // hidden rain on.
    for (int i = 0; i < 3; ++i) {
        g->ChangeCamera();
        EXPECT_FALSE(g->rain->activeSelf());
    }
}

TEST_F(Controls, HeadLightsHornAndDoors) {
    engine.Step(0.02f);
    g->ToggleHeadLights();
    EXPECT_TRUE(g->headLightsOn());
    EXPECT_TRUE(bus->HeadLights->activeSelf());
    g->ToggleHeadLights();
    EXPECT_FALSE(bus->HeadLights->activeSelf());

    g->ToggleHorn(true);
    EXPECT_TRUE(audio().HornSound->isPlaying());
    g->ToggleHorn(false);
    EXPECT_FALSE(audio().HornSound->isPlaying());

    // Shown first, so that the hidden state checked below is hideHand's doing.
    g->handTutorial->SetActive(true);
    g->hideHand();
    EXPECT_FALSE(g->handTutorial->activeSelf());
}

TEST_F(Controls, ASecondDoorPressClosesTheDoorsSoFreeDriveNeverStaysFrozen) {
    engine.Step(0.02f);
    g->OpenDoors();
    EXPECT_TRUE(bus->doorsOpen());
    g->OpenDoors();
    EXPECT_FALSE(bus->doorsOpen());
}

TEST_F(Controls, SpeedReadoutRefreshesEveryTenthFrameWithTwiceTheSpeed) {
    engine.Step(0.02f);
    bus->SetEnabled(false);  // no wheels here; the speed is set by hand
    bus->CurrentSpeed = 18.0f;
    // The empty text marks the moment of the next refresh. The test doesn't know where in the
    // ten-frame cycle it begins, so the loop steps until the text is written; the limit of 20 ends
    // it if no refresh comes.
    g->Speed_txt->text = "";
    int frames = 0;
    while (g->Speed_txt->text.empty() && frames < 20) {
        engine.Step(0.02f);
        ++frames;
    }
    EXPECT_EQ(g->Speed_txt->text, "36");
    bus->CurrentSpeed = 7.0f;
    // Counting starts on the refresh frame, so nine more frames keep the old 36 (18 times 2) and
    // the tenth shows 14 (7 times 2).
    for (int i = 0; i < 9; ++i) {
        engine.Step(0.02f);
        EXPECT_EQ(g->Speed_txt->text, "36") << "frame " << i;
    }
    engine.Step(0.02f);
    EXPECT_EQ(g->Speed_txt->text, "14");
}

// Esc (or a gamepad's Start) pauses a drive and resumes it from the pause panel, but does
// nothing while another panel has taken the driving controls away.
TEST_F(Controls, EscapePausesADriveAndResumesIt) {
    g->GamePlayCanvas = GameObject::Create("GamePlayCanvas");
    g->Pause_Panel = GameObject::Create("Pause_Panel");
    g->Pause_Panel->SetActive(false);
    engine.Step(0.02f);
    // The pause sets the time scale to 0, yet a second Tap can still resume the game, because
    // stepping the engine goes on handling keys.
    Tap(KeyCode::Escape);
    EXPECT_TRUE(g->Pause_Panel->activeSelf());
    EXPECT_FALSE(g->GamePlayCanvas->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Tap(KeyCode::Escape);
    EXPECT_FALSE(g->Pause_Panel->activeSelf());
    EXPECT_TRUE(g->GamePlayCanvas->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);

    g->GamePlayCanvas->SetActive(false);  // a finished level's panel is up
    Tap(KeyCode::Escape);
    EXPECT_FALSE(g->Pause_Panel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// The settings take the pause panel's place with the game still paused; Esc, or the pause key
// the player chose, goes back one step at a time. Esc keeps working after a remap.
TEST_F(Controls, SettingsOpenFromThePausePanelAndBackStepsOutOneAtATime) {
    g->GamePlayCanvas = GameObject::Create("GamePlayCanvas");
    g->Pause_Panel = GameObject::Create("Pause_Panel");
    g->Settings_Panel = GameObject::Create("Settings_Panel");
    g->Pause_Panel->SetActive(false);
    g->Settings_Panel->SetActive(false);
    engine.Step(0.02f);
    g->OpenSettings();
    EXPECT_FALSE(g->Settings_Panel->activeSelf()) << "only from the pause panel";

    CurrentBindings().BindKey(DriveAction::Pause, KeyCode::P);
    // Each pass ends with the drive running again, so the second key starts from the same state as
    // the first.
    for (KeyCode back : {KeyCode::Escape, KeyCode::P}) {
        SCOPED_TRACE(static_cast<int>(back));
        Tap(back);
        ASSERT_TRUE(g->Pause_Panel->activeSelf());
        g->OpenSettings();
        EXPECT_TRUE(g->Settings_Panel->activeSelf());
        EXPECT_FALSE(g->Pause_Panel->activeSelf());
        Tap(back);
        EXPECT_FALSE(g->Settings_Panel->activeSelf());
        EXPECT_TRUE(g->Pause_Panel->activeSelf());
        EXPECT_EQ(Time::timeScale(), 0.0f) << "still paused behind them";
        Tap(back);
        EXPECT_FALSE(g->Pause_Panel->activeSelf());
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
}

// Each one-press shortcut follows its binding: the new key acts, the old one no longer does.
TEST_F(Controls, RemappedShortcutsActOnTheirNewKeyOnly) {
    engine.Step(0.02f);
    // Each row carries a check that reads the controller when called: false at the start, true
    // once the action has run. The old keys are the default bindings.
    const struct {
        DriveAction action;
        KeyCode old, chosen;
        std::function<bool()> on;
    } cases[] = {
        {DriveAction::Direction, KeyCode::R, KeyCode::F, [this] { return g->Direction == -1; }},
        {DriveAction::LeftIndicator, KeyCode::Q, KeyCode::A,
         [this] { return g->isLeftIndicatorOn(); }},
        {DriveAction::Headlights, KeyCode::L, KeyCode::Alpha2,
         [this] { return g->headLightsOn(); }},
        {DriveAction::Camera, KeyCode::C, KeyCode::V, [this] { return g->camIndex == 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ActionTitle(c.action));
        ASSERT_EQ(CurrentBindings().BindKey(c.action, c.chosen), std::nullopt);
        // The old key is tapped first, while the effect is still absent; after the new key has
        // acted, a stray response to the old one would be harder to tell apart.
        Tap(c.old);
        EXPECT_FALSE(c.on());
        Tap(c.chosen);
        EXPECT_TRUE(c.on());
    }
    EXPECT_EQ(g->AssignedControl, GamePlay::GameControl::Paddle)
        << "2 is the headlights' now, not the wheel scheme's";

    CurrentBindings().BindKey(DriveAction::Horn, KeyCode::J);
    // The horn sounds while its key is down, so Tap, which releases the key, would hide the
    // result; H and J are held instead.
    Input::InjectKey(KeyCode::H, true);
    engine.Step(0.02f);
    EXPECT_FALSE(audio().HornSound->isPlaying());
    Input::InjectKey(KeyCode::J, true);
    engine.Step(0.02f);
    EXPECT_TRUE(audio().HornSound->isPlaying());
}

}  // namespace
}  // namespace kerbside
