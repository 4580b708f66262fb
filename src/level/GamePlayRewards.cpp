// Offers paid with an advert (skip a level, revive, double cash), the rating reward, and the
// banner and interstitial slots, all through the run's advert manager.
#include <algorithm>

#include "ads/adsManager.h"
#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "level/GamePlay.h"
#include "level/GamePlayParts.h"
#include "platform/object/Ref.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kerbside {

using gameplay::Show;

namespace {

// Null for a mode without a list of unlocked levels, such as free mode; the caller must check
// before using the key.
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

void GamePlay::OfferRewarded(void (GamePlay::*reward)()) {
    adsManager* ads = adsManager::instance;
    if (!ads) {
        // A level opened without the run's advert manager (a test scene) pays at once.
        (this->*reward)();
        return;
    }
    // The advert may end after this scene is gone, so the callback holds a Ref and looks the
    // controller up again; if it no longer exists, the reward is dropped.
    Ref<GamePlay> self(this);
    ads->ShowRewarded([self, reward] {
        if (GamePlay* g = self.Get()) {
            (g->*reward)();
        }
    });
}

void GamePlay::WatchRewardedForSkipLevel() {
    // The reward opens the next level and shows the skip panel, whose control moves on.
    OfferRewarded(&GamePlay::TakeReward_SkipLevel);
}

// Unlocks the next level only when the current one is the furthest reached: current 5 with
// unlocked 5 gives 6, current 3 with unlocked 5 changes nothing. The current level itself stays as
// it is until GoOn raises it.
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
    // A revive is offered once per level: with this set, LevelClock fails the level the next time
    // the clock runs out.
    OnceSpawn = true;
    Show(RevivePanel, false);
    // Must be read before the 20 seconds are added. LevelClock ends itself at 1 or less and needs
    // a new start, while a clock still running picks up the longer time at its next step. From 1
    // the time becomes 21, and the restarted clock first shows 00:20.
    const bool ranOut = time <= 1;
    time += 20;
    if (ranOut) {
        StartClock();
    }
    // Takes one crash back, so 3/3 becomes 2/3, and never goes below zero; CrashOccur then redraws
    // the counter.
    CollisionAmountDone = std::max(0, CollisionAmountDone - 1);
    CrashOccur();
}

void GamePlay::HideRevivefunction() {
    // FailLevel makes the same check, but returning here also keeps the interstitial from starting
    // once the outcome is decided.
    if (OutcomeShown()) {
        return;
    }
    FailLevel("revive declined");
    StartInterstitial();
}

void GamePlay::PriorityAd() {
    if (mode == GameMode::Parking) {
        const int tries = PlayerPrefs::GetInt(keys::AdTry, 0) + 1;
        // In parking the counter runs 1, 2, 3 and then back to 0 on the fourth call; in free mode
        // it grows without wrapping.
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

void GamePlay::showbanner() {
    if (adsManager* ads = adsManager::instance) {
        ads->ShowBanner();
    }
}

void GamePlay::hidebanner() {
    if (adsManager* ads = adsManager::instance) {
        ads->HideBanner();
    }
}

void GamePlay::showIntersitial() {
    if (adsManager* ads = adsManager::instance) {
        ads->ShowIntersitial();
    }
}

void GamePlay::StartInterstitial() {
    StartCoroutine(ShowInterstitialDelay());
}

Routine GamePlay::ShowInterstitialDelay() {
    // Counts real seconds because Pause sets the time scale to 0, where a wait in game time would
    // not end.
    co_await WaitForSecondsRealtime{0.3f};
    showIntersitial();
}

}  // namespace kerbside
