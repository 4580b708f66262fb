// The ways out of a level's scene: on to the next level, a skipped level, a restart, the menu.
#include "audio/AudioManager.h"
#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "level/GamePlay.h"
#include "level/GamePlayParts.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace kerbside {

using gameplay::Show;

// The advert is only queued here: StartInterstitial waits 0.3 real seconds before showing it,
// while GoOn asks for the next scene at once.
void GamePlay::Next() {
    Show(RevivePanel, false);
    StartInterstitial();
    GoOn(true);
}

void GamePlay::SkipLevel() {
    Show(RevivePanel, false);
    GoOn(false);
}

// Pick-and-drop returns to the menu without changing the stored level, while parking and route
// levels raise it and load gameplay again. Free mode matches no case, so the call does nothing.
void GamePlay::GoOn(bool menuPastLastLevel) {
    switch (mode) {
        case GameMode::PickDrop:
            PlayerPrefs::SetInt(keys::CameFromScene, camefrom::PickDropList);
            PlayerPrefs::Save();
            Time::SetTimeScale(1.0f);
            SceneManager::LoadSceneAsync(scenes::Menu);
            break;
        case GameMode::Parking:
        case GameMode::LongRoute: {
            PlayerPrefs::SetInt(keys::CameFromScene, mode == GameMode::Parking
                                                         ? camefrom::ParkingList
                                                         : camefrom::RouteList);
            const char* key = CurrentLevelKey(mode);
            const int current = PlayerPrefs::GetInt(key, 0);
            // With 15 stored, 16 is written and gameplay loads again; with 16 stored, Next goes to
            // the menu and SkipLevel returns without loading.
            if (current > 15) {
                if (menuPastLastLevel) {
                    MainMenu();
                }
                return;
            }
            PlayerPrefs::SetInt(key, current + 1);
            PlayerPrefs::Save();
            Time::SetTimeScale(1.0f);
            SceneManager::LoadSceneAsync(scenes::Gameplay);
            break;
        }
        default:
            break;
    }
}

void GamePlay::Restart() {
    // Pause and FinishLevel leave the time scale at 0, so it must be put back before the scene
    // runs again.
    Time::SetTimeScale(1.0f);
    if (AudioManager* audio = AudioManager::instance) {
        audio->Engine(false);
    }
    SceneManager::LoadSceneAsync(SceneManager::GetActiveSceneBuildIndex());
    StartInterstitial();
}

void GamePlay::MainMenu() {
    if (AudioManager* audio = AudioManager::instance) {
        audio->Engine(false);
        audio->ToggleAmbient(false);
    }
    Time::SetTimeScale(1.0f);
    Show(Loading, true);
    SceneManager::LoadSceneAsync(scenes::Menu);
    // Replaces the list value GoOn has already stored when Next hands over here past the last
    // level.
    PlayerPrefs::SetInt(keys::CameFromScene, camefrom::MainPanel);
    PlayerPrefs::Save();
    StartInterstitial();
}

}  // namespace kerbside
