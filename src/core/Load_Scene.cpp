/*
 * Prepares the saved data and the quality level when the game starts, then goes on to the menu.
 * Start does the setup in one go and hands over to a coroutine, which waits eight seconds, starts
 * loading the menu scene by name and yields each frame until the load is done.
 */
#include "core/Load_Scene.h"

#include "core/GameMode.h"
#include "core/PlayerSettings.h"
#include "core/PrefKeys.h"
#include "platform/object/Math.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"

namespace kerbside {

namespace {
constexpr int kBusCount = 6;
constexpr int kColourCount = 5;
}  // namespace

void Load_Scene::Start() {
    Analytics::LogEvent(Application::version());
    PlayerPrefs::SetInt(keys::GameStarted, 5);
    Initialize_SavedKeys();
    QualitySettings::SetQualityLevel(QualityLevelFor(CurrentSettings().quality));
    StartCoroutine(LoadingRoutine());
}

int Load_Scene::QualityForDevice() {
    return SystemInfo::systemMemorySize() >= kHighQualityMemoryMb ? 5 : 0;
}

void Load_Scene::Initialize_SavedKeys() {
    // These two are written on every start: the first bus is always unlocked, and a panel choice
    // left from an earlier run is dropped.
    PlayerPrefs::SetString(keys::Vehicle(0), keys::Unlocked);
    PlayerPrefs::SetInt(keys::CameFromScene, camefrom::MainPanel);
    // This one key stands for the whole colour group. Once it exists, none of these rows is
    // written again, so the player's colours survive; a row added here later would not reach
    // existing saves.
    if (!PlayerPrefs::HasKey(keys::ColorUnlocked(0))) {
        PlayerPrefs::SetInt(keys::ColorIndex, 0);
        PlayerPrefs::SetInt(keys::ColorUnlocked(0), 1);
        for (int k = 1; k < kColourCount; ++k) {
            PlayerPrefs::SetInt(keys::ColorUnlocked(k), 0);
        }
        for (int b = 0; b < kBusCount; ++b) {
            PlayerPrefs::SetInt(keys::BusColor(b), 0);
        }
    }
    if (!PlayerPrefs::HasKey(keys::Coins)) {
        PlayerPrefs::SetInt(keys::Coins, 1000);
    }
    for (const char* unlocked : {keys::Parking_LevelsUnlocked_s, keys::CheckPoint_LevelsUnlocked_s,
                                 keys::LevelsUnlocked_s}) {
        // Checked one by one, so a missing mode starts at 1 without resetting progress in the
        // others.
        if (!PlayerPrefs::HasKey(unlocked)) {
            PlayerPrefs::SetInt(unlocked, 1);
        }
    }
}

Routine Load_Scene::LoadingRoutine() {
    co_await WaitForSeconds{8.0f};
    auto load = SceneManager::LoadSceneAsync(scenes::MenuName);
    while (!load->isDone()) {
        // Computed as the loading screens do, though this scene shows no bar for it.
        [[maybe_unused]] float progress = Mathf::Clamp01(load->progress() / 0.9f);
        co_await NextFrame{};
    }
}

}  // namespace kerbside
