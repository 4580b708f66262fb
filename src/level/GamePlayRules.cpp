// The level controller's rules: setting a level going, crashes, failing and finishing.
#include <string>

#include "audio/AudioManager.h"
#include "bus/SimpleCarController.h"
#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "level/CrashShake.h"
#include "level/GamePlay.h"
#include "level/GamePlayParts.h"
#include "level/LevelInitializer.h"
#include "level/LevelReport.h"
#include "passengers/MyPassengerSystem.h"
#include "platform/audio/AudioListener.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Application.h"
#include "platform/time/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace kerbside {

// Set in Awake and cleared in OnDestroy, so code that reaches the controller through it has to
// check for null.
GamePlay* GamePlay::instance = nullptr;

using gameplay::Show;
using gameplay::Showing;

namespace {

AudioManager* Audio() {
    return AudioManager::instance;
}

void SetFuel(Slider* bar, float value) {
    if (bar) {
        bar->SetValue(value);
    }
}

}  // namespace

void GamePlay::Awake() {
    instance = this;
    Time::SetTimeScale(1.0f);
    camIndex = OrbitCamIndex;
    // The key is written as soon as it is found missing, so the controller choice opens by itself
    // only on the first run, with the paddle button marked.
    if (!PlayerPrefs::HasKey(keys::FirstTime)) {
        PlayerPrefs::SetInt(keys::FirstTime, 1);
        Show(SelectControllerPanel, true);
        MarkChoice(Paddle_button);
    }
    Time::SetTimeScale(1.0f);
    Screen::SetSleepTimeout(Screen::NeverSleep);
    if (PlayerPrefs::GetInt(keys::SoundEnabled, 0) == 0) {
        AudioListener::SetPause(true);
    }
}

void GamePlay::OnEnable() {
    hidebanner();
    showbanner();
}

void GamePlay::OnDestroy() {
    // Only the controller that still holds the pointer clears it and restores the sleep setting;
    // if a newer one has already run Awake, its registration stays.
    if (instance == this) {
        instance = nullptr;
        Screen::SetSleepTimeout(Screen::SystemSetting);
    }
}

// Mode, level, allowance and time have to be settled first, because the crash counter, the clock,
// the fuel bar and the fog are all set from them.
void GamePlay::Start() {
    Control_Index = PlayerPrefs::GetInt(keys::ControlIndex, 0);
    // This has the last word over Awake: with nothing saved the default here is 1, so the listener
    // runs even though Awake, whose default is 0, paused it.
    AudioListener::SetPause(PlayerPrefs::GetInt(keys::SoundEnabled, 1) == 0);
    SilenceCarriedOverSounds();
    SetFuel(FuelBar, 5.0f);
    mode = static_cast<GameMode>(PlayerPrefs::GetInt(keys::Mode, 0));
    const LevelInitializer* setup = LevelInitializer::Instance;
    // Every per-level list is read at the index the set-up built.
    const int built = setup ? setup->level : 0;
    switch (mode) {
        case GameMode::FreeMode:
            CollisionAmountAllowed = 5;
            break;
        case GameMode::PickDrop: {
            level = built;
            const MyPassengerSystem* mission = MyPassengerSystem::Instance;
            const MyPassengerSystem::Levels* record = mission ? mission->CurrentLevel() : nullptr;
            if (record) {
                LevelTime = record->LevelTime;
                // The time must be in place before StartClock, since LevelClock treats 1 or less
                // as run out on its very first step.
                time = LevelTime;
                CollisionAmountAllowed = record->CollisionChances;
            }
            StartClock();
            break;
        }
        case GameMode::Parking:
            level = built;
            if (level == 5) {
                Show(handTutorial, true);
            }
            break;
        case GameMode::LongRoute:
            level = built;
            // The level is used as an index into the checkpoint list, so it is checked against the
            // list's size first.
            if (setup && level < static_cast<int>(setup->CheckPoint_Obj.size())) {
                time = setup->CheckPoint_Obj[level].StartTime;
            }
            CollisionAmountAllowed = 20;
            StartClock();
            break;
    }
    // Free mode does not set the level, so it lands here together with the first level of the
    // other modes: the bar starts at 1 instead of 5.
    if (level == 0) {
        SetFuel(FuelBar, 1.0f);
    }
    // Draws the starting count, such as 0/20 on a route level, so it has to follow the switch that
    // sets the allowance.
    CrashOccur();
    SwitchControl();
    if (AudioManager* audio = Audio()) {
        audio->ToggleFootSteps(false);
        audio->Engine(true);
        audio->ToggleMusic(false);
    }
    // Odd level indexes get fog and even ones do not: 1 and 3 are foggy, 0 and 2 clear.
    RenderSettings::fog = level % 2 == 1;
    levelStartTime_ = Time::time();
}

// The audio manager outlives the scene: a reload must not inherit a reversing beeper or a
// ticking indicator from the level before.
void GamePlay::SilenceCarriedOverSounds() {
    AudioManager* audio = Audio();
    if (!audio) {
        return;
    }
    audio->ToggleReverseSound(false);
    audio->isReverseSoundOn = false;
    audio->ToggleIndicatorSound(false);
    audio->isIndicatorSoundOn = false;
    audio->ToggleBrakeSound(false);
    audio->ToggleHorn(false);
}

float GamePlay::levelSeconds() const {
    return Time::time() - levelStartTime_;
}

// Reads the saved number afresh, with 1 when none is stored and 0 for a mode that has no level
// key. It is separate from the level index the set-up built.
int GamePlay::storedLevel() const {
    const char* key = CurrentLevelKey(mode);
    return key ? PlayerPrefs::GetInt(key, 1) : 0;
}

// Only redraws the counter text; whoever changes CollisionAmountDone or CollisionAmountAllowed
// must call this afterwards.
void GamePlay::CrashOccur() {
    if (Crash) {
        Crash->text =
            std::to_string(CollisionAmountDone) + "/" + std::to_string(CollisionAmountAllowed);
    }
}

void GamePlay::CrashFelt() {
    if (MainCam) {
        if (auto* shake = MainCam->GetComponentInChildren<CrashShake>(true)) {
            shake->Shake();
        }
    }
    if (CrashFlash) {
        if (auto* flash = CrashFlash->GetComponent<Animator>()) {
            flash->Play("Flash");
        }
    }
}

// The outcome is read from the panels themselves, with no flag behind it, so hiding both would let
// the level be decided again.
bool GamePlay::OutcomeShown() const {
    return Showing(Fail_Panel) || Showing(CompletePanel);
}

// The first reason wins: later calls return before the advert counter and the report, so one
// failure is counted and reported once.
void GamePlay::FailLevel(const char* reason) {
    if (OutcomeShown()) {
        return;
    }
    Show(RevivePanel, false);
    PauseEvent();
    Show(GamePlayCanvas, false);
    Show(Fail_Panel, true);
    if (AudioManager* audio = Audio()) {
        audio->Engine(false);
        if (audio->IndicatorSound) {
            audio->IndicatorSound->Stop();
        }
    }
    if (_currentCar) {
        _currentCar->PauseAllSounds();
    }
    PriorityAd();
    LevelReport::Failed(mode, storedLevel(), reason);
}

void GamePlay::FinishLevel() {
    if (_currentCar) {
        _currentCar->FinishLevel();
    }
    if (AudioManager* audio = Audio()) {
        audio->Engine(false);
    }
    // Stopping game time also holds LevelClock in its one-second wait, so the clock cannot run out
    // behind a finished level. Leaving the scene has to set the scale back to 1.
    Time::SetTimeScale(0.0f);
}

}  // namespace kerbside
