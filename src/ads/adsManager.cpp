/*
 * Passes the game's requests to the ad units and the service's reports back to the game. Awake
 * makes the first instance the lasting one and hooks it to the service's four callbacks; a later
 * duplicate switches itself off before touching them. A rewarded advert's action waits in
 * rewardback between ShowRewarded and the reward report. Opening an advert saves the time scale
 * and audio pause, and closing it puts them back.
 */
#include "ads/adsManager.h"

#include "platform/audio/AudioListener.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/services/AdService.h"
#include "platform/time/Time.h"

namespace kerbside {

adsManager* adsManager::instance = nullptr;

bool adsManager::Usable(const AdUnit* unit, bool used) {
    return unit && used;
}

void adsManager::Awake() {
    if (instance && instance != this) {
        gameObject()->SetActive(false);
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    // The service's reports reach this manager only while it lives.
    AdService& service = AdService::Current();
    Ref<adsManager> self(this);
    service.onInitializationComplete = [self] {
        if (adsManager* m = self.Get()) {
            m->InilizationComplete();
        }
    };
    service.onRewardEarned = [self] {
        if (adsManager* m = self.Get()) {
            m->RewardeGiven();
        }
    };
    service.onAdOpened = [self](AdFormat) {
        if (adsManager* m = self.Get()) {
            m->AdOpened();
        }
    };
    service.onAdClosed = [self](AdFormat) {
        if (adsManager* m = self.Get()) {
            m->AdClosed();
        }
    };
}

void adsManager::OnDestroy() {
    // A destroyed duplicate must not clear the pointer to the manager that stays.
    if (instance == this) {
        instance = nullptr;
    }
}

void adsManager::ShowIntersitial() {
    if (Usable(inter, IsUsedIntersitial)) {
        inter->Present();
    }
}

bool adsManager::IsRewardedLoaded() const {
    return Usable(rewardedAd, isUsedRewarded) && rewardedAd->ready();
}

void adsManager::ShowRewarded(std::function<void()> reward) {
    // When no advert is ready the action is dropped without being called.
    if (!IsRewardedLoaded()) {
        return;
    }
    // Stored before presenting, so a report that comes during Present already finds it.
    rewardback = std::move(reward);
    rewardedAd->Present();
}

void adsManager::RewardeGiven() {
    if (!rewardback) {
        return;
    }
    // Cleared before it runs, so a report arriving while it runs finds nothing.
    auto reward = std::move(rewardback);
    rewardback = nullptr;
    reward();
}

void adsManager::ShowBanner() {
    if (Usable(bannerAd, isUsedBanner)) {
        bannerAd->gameObject()->SetActive(true);
    }
}

void adsManager::HideBanner() {
    if (Usable(bannerAd, isUsedBanner)) {
        bannerAd->gameObject()->SetActive(false);
    }
}

void adsManager::InilizationComplete() {
    const std::pair<AdUnit*, bool> units[] = {
        {inter, IsUsedIntersitial}, {rewardedAd, isUsedRewarded}, {bannerAd, isUsedBanner}};
    for (const auto& [unit, used] : units) {
        if (unit) {
            // Units switched off in the settings are deactivated here, not merely left alone.
            unit->gameObject()->SetActive(used);
        }
    }
}

void adsManager::AdOpened() {
    // A second opening must not save the already frozen state, or closing would restore a time
    // scale of 0.
    if (holding_) {
        return;
    }
    holding_ = true;
    heldTimeScale_ = Time::timeScale();
    heldAudioPause_ = AudioListener::pause();
    Time::SetTimeScale(0.0f);
    AudioListener::SetPause(true);
}

void adsManager::AdClosed() {
    if (!holding_) {
        return;
    }
    holding_ = false;
    Time::SetTimeScale(heldTimeScale_);
    AudioListener::SetPause(heldAudioPause_);
}

}  // namespace kerbside
