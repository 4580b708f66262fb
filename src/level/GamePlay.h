#pragma once

#include <array>
#include <string>
#include <vector>

#include "bus/CameraCycle.h"
#include "core/GameMode.h"
#include "platform/object/Behaviour.h"

namespace kerbside {

class Button;
class GameObject;
class SimpleCarController;
class Slider;
class Text;

// The gameplay scene's controller. It owns a level's rules once the set-up has placed the bus
// (GamePlayRules.cpp: start, crashes, fail, finish; GamePlayExits.cpp: next, skip, restart,
// menu; GamePlayRewards.cpp: the advert offers, revive and rating rewards; GamePlayClock.cpp:
// the level clock; GamePlayStations.cpp: station and fuel stops; GamePlayPanels.cpp: pause,
// resume and the panels) and the driving controls the on-screen buttons call (GamePlay.cpp):
// held pedals and paddles, the steering scheme, direction, camera cycle, indicators,
// headlights, horn, doors, and the speed read-out. The bus polls the flags every physics step.
class GamePlay : public Behaviour {
public:
    enum class GameControl { Paddle = 0, Steering = 1, Tilt = 2 };
    // The scheme a saved or chosen index stands for: 0 buttons, 1 wheel, anything else tilt.
    static GameControl ControlScheme(int index);

    static GamePlay* instance;

    bool Accelerate = false;
    bool Brake = false;
    bool Left = false;
    bool Right = false;
    int Direction = 1;
    GameControl AssignedControl = GameControl::Paddle;

    std::array<GameObject*, 3> ControlUI{};
    kerbside::Button* Paddle_button = nullptr;
    kerbside::Button* Steer_button = nullptr;
    kerbside::Button* Tilt_button = nullptr;
    GameObject* Forward_button = nullptr;
    GameObject* Backward_button = nullptr;
    GameObject* handTutorial = nullptr;
    GameObject* MainCam = nullptr;
    GameObject* OrbitCam = nullptr;
    // The view camIndex names; ChangeCamera goes orbit → follow → hood → orbit.
    static constexpr int OrbitCamIndex = CameraViews::OrbitIndex;
    static constexpr int MainCamIndex = CameraViews::FollowIndex;
    static constexpr int HoodCamIndex = CameraViews::HoodIndex;
    int camIndex = OrbitCamIndex;
    GameObject* rain = nullptr;
    Text* Speed_txt = nullptr;

    GameMode mode = GameMode::FreeMode;
    SimpleCarController* _currentCar = nullptr;

    // Panels and HUD objects.
    GameObject* GamePlayCanvas = nullptr;
    std::vector<GameObject*> PauseOn;
    GameObject* Pause_Panel = nullptr;
    GameObject* Settings_Panel = nullptr;  // opened from the pause panel, in its place
    GameObject* Fail_Panel = nullptr;
    GameObject* RevivePanel = nullptr;
    GameObject* CompletePanel = nullptr;
    GameObject* SkipCongratesPanel = nullptr;
    GameObject* CompleteCongratesPanel = nullptr;
    GameObject* Fail_Next_btn = nullptr;
    GameObject* Fail_Skip_btn = nullptr;
    GameObject* Loading = nullptr;
    Text* TimeDisplay = nullptr;
    GameObject* CountDownTime = nullptr;
    GameObject* RewardTime = nullptr;
    Text* Crash = nullptr;
    Slider* FuelBar = nullptr;
    GameObject* SelectControllerPanel = nullptr;
    GameObject* _TextMore = nullptr;
    GameObject* XP_Panel = nullptr;
    Text* XP_val = nullptr;
    GameObject* Env1 = nullptr;
    GameObject* Env2 = nullptr;
    GameObject* snow = nullptr;
    GameObject* ClockPanel = nullptr;  // shown while a level clock runs
    // Felt on a counted crash: a short shake of the driving view, the counter flashing.
    GameObject* CrashFlash = nullptr;

    // Per-level state.
    int time = 0;
    int CollisionAmountAllowed = 3;
    int CollisionAmountDone = 0;
    bool CanCollide = true;
    bool OnceSpawn = false;
    // Red lines the bus has left this level: no score, only the hands-free runs' report.
    int signalViolations = 0;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Level rules.
    void CrashOccur();
    void CrashFelt();
    void FinishLevel();
    // Ends the level as failed: the fail panel over everything, sounds off.
    void FailLevel(const char* reason);
    // A level's outcome is decided once: after this nothing completes or fails it again.
    bool OutcomeShown() const;

    // Ways out of the level.
    void Next();
    void SkipLevel();
    void Restart();
    void MainMenu();

    // Pause and the panels.
    void Pause();
    void Resume();
    void ResumeGame();
    void OpenSettings();
    void CloseSettings();
    void PauseEvent();
    void ResumeEvent();

    // Advert offers, rewards and advert slots.
    // Shows a rewarded advert whose reward runs `reward` on this controller.
    void OfferRewarded(void (GamePlay::*reward)());
    void WatchRewardedForSkipLevel();
    void TakeReward_SkipLevel();
    void WatchRewardedVideo();
    void TakeReward_Revive();
    void HideRevivefunction();
    void PriorityAd();
    void RateUsFtn(int coins);
    void hideNextButton();
    void WatchRewardedForDoubleCash();
    void TakeReward_DoubleCash();
    void showbanner();
    void hidebanner();
    void showIntersitial();

    // Station and fuel stops.
    void EnablePickCam();
    void DisablePickCam();
    void OpenGate();
    void ActivateFuelWindow();
    void StartFilling();
    void FillComplete();
    void Level6Function();

    // "00:00" style: whole minutes, a colon, two digits of seconds.
    static std::string ClockText(int seconds);
    int levelIndex() const { return level; }
    int levelTime() const { return LevelTime; }
    bool atStop() const { return atStop_; }
    // Game seconds since the level's start step.
    float levelSeconds() const;
    // The level number the menu stored for this mode (1-based, as saved).
    int storedLevel() const;

    void ToogleAccelerate(bool held);
    void ToogleBrake(bool held);
    void Toogleft(bool held);
    void ToogleRight(bool held);
    void ChangeDirection();
    void ChangeControls(int index);
    void SwitchControl();
    void Button();
    void Steering();
    void Tilt();
    void ChangeCamera();
    void ToggleLeftIndicator();
    void ToggleRightIndicator();
    void ToggleDoubleIndicator();
    void ToggleHeadLights();
    void ToggleHorn(bool on);
    void OpenDoors();
    void ButtonSoundClick();
    void hideHand();

    bool isLeftIndicatorOn() const { return IsLeftIndicator; }
    bool isRightIndicatorOn() const { return IsRightIndicator; }
    bool isDoubleIndicatorOn() const { return IsDoubleIndicator; }
    bool headLightsOn() const { return isHeadLights; }

private:
    Routine LevelClock();
    Routine ShowInterstitialDelay();
    void StartClock();
    // Next and SkipLevel: on to the menu's level list or the next level.
    void GoOn(bool menuPastLastLevel);
    void StartInterstitial();
    void SilenceCarriedOverSounds();
    void MarkChoice(kerbside::Button* chosen);
    void ShowBrakeLights();
    void ReadShortcuts();

    int direction_temp = 1;
    int Control_Index = 0;
    bool IsLeftIndicator = false;
    bool IsRightIndicator = false;
    bool IsDoubleIndicator = false;
    bool isHeadLights = false;
    int updatetimer = 0;
    bool keyBrakeHeld_ = false;
    bool hornKeyHeld_ = false;
    int level = 0;
    int LevelTime = 0;
    bool atStop_ = false;
    float levelStartTime_ = 0.0f;
    Coroutine clock_;
};

}  // namespace kerbside
