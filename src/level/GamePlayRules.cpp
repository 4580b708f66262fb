// The level controller's rules: setting a level going, crashes, the revive, failing, and the
// ways out of the scene.
#include <algorithm>
#include <string>

#include <spdlog/spdlog.h>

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
#include "platform/scene/SceneManager.h"
#include "platform/services/Application.h"
#include "platform/time/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace kerbside {

GamePlay* GamePlay::instance = nullptr;

using gameplay::Show;
using gameplay::Showing;

namespace {

AudioManager* Audio() {
    return AudioManager::instance;
}

const char* UnlockedKey(GameMode mode) {
    switch (mode) {
        case GameMode::PickDrop:
            return keys::LevelsUnlocked_s;
        case GameMode::Parking:
            return keys::Parking_LevelsUnlocked_s;
        case GameMode::LongRoute:
            return keys::CheckPoint_LevelsUnlocked_s;
        default:
            return nullptr;
    }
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
    if (instance == this) {
        instance = nullptr;
        Screen::SetSleepTimeout(Screen::SystemSetting);
    }
}

void GamePlay::Start() {
    Control_Index = PlayerPrefs::GetInt(keys::ControlIndex, 0);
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
            if (setup && level < static_cast<int>(setup->CheckPoint_Obj.size())) {
                time = setup->CheckPoint_Obj[level].StartTime;
            }
            CollisionAmountAllowed = 20;
            StartClock();
            break;
    }
    if (level == 0) {
        SetFuel(FuelBar, 1.0f);
    }
    CrashOccur();
    SwitchControl();
    if (AudioManager* audio = Audio()) {
        audio->ToggleFootSteps(false);
        audio->Engine(true);
        audio->ToggleMusic(false);
    }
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

int GamePlay::storedLevel() const {
    const char* key = CurrentLevelKey(mode);
    return key ? PlayerPrefs::GetInt(key, 1) : 0;
}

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

bool GamePlay::OutcomeShown() const {
    return Showing(Fail_Panel) || Showing(CompletePanel);
}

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
    Time::SetTimeScale(0.0f);
}

void GamePlay::Next() {
    Show(RevivePanel, false);
    StartInterstitial();
    GoOn(true);
}

void GamePlay::SkipLevel() {
    Show(RevivePanel, false);
    GoOn(false);
}

void GamePlay::GoOn(bool menuPastLastLevel) {
    switch (mode) {
        case GameMode::PickDrop:
            PlayerPrefs::SetInt(keys::CameFromScene, 2);
            PlayerPrefs::Save();
            Time::SetTimeScale(1.0f);
            SceneManager::LoadSceneAsync(1);
            break;
        case GameMode::Parking:
        case GameMode::LongRoute: {
            PlayerPrefs::SetInt(keys::CameFromScene, mode == GameMode::Parking ? 3 : 4);
            const char* key = CurrentLevelKey(mode);
            const int current = PlayerPrefs::GetInt(key, 0);
            if (current > 15) {
                if (menuPastLastLevel) {
                    MainMenu();
                }
                return;
            }
            PlayerPrefs::SetInt(key, current + 1);
            PlayerPrefs::Save();
            Time::SetTimeScale(1.0f);
            SceneManager::LoadSceneAsync(2);
            break;
        }
        default:
            break;
    }
}

void GamePlay::WatchRewardedForSkipLevel() {
    // No advertising network is wired into the game: the offer pays its reward at once.
    TakeReward_SkipLevel();
}

void GamePlay::TakeReward_SkipLevel() {
    const char* current = CurrentLevelKey(mode);
    const char* unlocked = UnlockedKey(mode);
    if (current && unlocked &&
        PlayerPrefs::GetInt(current, 0) >= PlayerPrefs::GetInt(unlocked, 0)) {
        PlayerPrefs::SetInt(unlocked, PlayerPrefs::GetInt(unlocked, 0) + 1);
        PlayerPrefs::Save();
    }
    Show(Fail_Next_btn, true);
    Show(Fail_Skip_btn, false);
    Show(SkipCongratesPanel, true);
}

void GamePlay::WatchRewardedVideo() {
    OnceSpawn = true;
}

void GamePlay::TakeReward_Revive() {
    OnceSpawn = true;
    Show(RevivePanel, false);
    const bool ranOut = time <= 1;
    time += 20;
    if (ranOut) {
        StartClock();
    }
    CollisionAmountDone = std::max(0, CollisionAmountDone - 1);
    CrashOccur();
}

void GamePlay::HideRevivefunction() {
    if (OutcomeShown()) {
        return;
    }
    FailLevel("revive declined");
    StartInterstitial();
}

void GamePlay::Restart() {
    Time::SetTimeScale(1.0f);
    if (AudioManager* audio = Audio()) {
        audio->Engine(false);
    }
    SceneManager::LoadSceneAsync(SceneManager::GetActiveSceneBuildIndex());
    StartInterstitial();
}

void GamePlay::MainMenu() {
    if (AudioManager* audio = Audio()) {
        audio->Engine(false);
        audio->ToggleAmbient(false);
    }
    Time::SetTimeScale(1.0f);
    Show(Loading, true);
    SceneManager::LoadSceneAsync(1);
    PlayerPrefs::SetInt(keys::CameFromScene, 0);
    PlayerPrefs::Save();
    StartInterstitial();
}

void GamePlay::PriorityAd() {
    if (mode == GameMode::Parking) {
        const int tries = PlayerPrefs::GetInt(keys::AdTry, 0) + 1;
        PlayerPrefs::SetInt(keys::AdTry, tries == 4 ? 0 : tries);
    } else if (mode == GameMode::FreeMode) {
        PlayerPrefs::SetInt(keys::AdTry, PlayerPrefs::GetInt(keys::AdTry, 0) + 1);
    }
}

void GamePlay::RateUsFtn(int coins) {
    PlayerPrefs::SetInt(keys::Coins, PlayerPrefs::GetInt(keys::Coins, 1) + coins);
    PlayerPrefs::Save();
    Show(CompleteCongratesPanel, false);
}

void GamePlay::hideNextButton() {
    Show(_TextMore, true);
}

void GamePlay::WatchRewardedForDoubleCash() {}

void GamePlay::TakeReward_DoubleCash() {}

void GamePlay::showbanner() {}

void GamePlay::hidebanner() {}

void GamePlay::showIntersitial() {
    spdlog::debug("No interstitial: the game has no advertising network");
}

void GamePlay::StartInterstitial() {
    StartCoroutine(ShowInterstitialDelay());
}

Routine GamePlay::ShowInterstitialDelay() {
    co_await WaitForSecondsRealtime{0.3f};
    showIntersitial();
}

}  // namespace kerbside
