// Offers paid with an advert (skip a level, revive, double cash), the rating reward, and the
// advert slots, which the game leaves empty.
#include <algorithm>

#include <spdlog/spdlog.h>

#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "level/GamePlay.h"
#include "level/GamePlayParts.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kerbside {

using gameplay::Show;

namespace {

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

}  // namespace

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
