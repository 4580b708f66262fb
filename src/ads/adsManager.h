#pragma once

#include <functional>

#include "platform/object/Behaviour.h"

namespace kerbside {

class AdUnit;
class GameObject;

// The game's one door to the advertising service: the banner, interstitials and rewarded
// adverts whose reward action runs only when the reward is reported, at most once. It lives
// for the whole run; while an advert shows, the game stands still and is silent.
class adsManager : public Behaviour {
public:
    static adsManager* instance;

    bool IsUsedIntersitial = true;
    bool isUsedRewarded = true;
    bool isUsedBanner = true;
    AdUnit* inter = nullptr;
    AdUnit* rewardedAd = nullptr;
    AdUnit* bannerAd = nullptr;

    void ShowIntersitial();
    bool IsRewardedLoaded() const;
    void ShowRewarded(std::function<void()> reward);
    void RewardeGiven();
    void ShowBanner();
    void HideBanner();
    void InilizationComplete();

    void Awake() override;
    void OnDestroy() override;

private:
    static bool Usable(const AdUnit* unit, bool used);
    void AdOpened();
    void AdClosed();
    std::function<void()> rewardback;
    bool holding_ = false;
    float heldTimeScale_ = 1.0f;
    bool heldAudioPause_ = false;
};

}  // namespace kerbside
