#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/object/Ref.h"
#include "platform/scene/Engine.h"

namespace kerbside {

enum class AdFormat { Interstitial, Rewarded, Banner };

// One placement of the advertising stand-in. Interstitial and rewarded units fill a moment
// after they are switched on (and again after each showing); a banner shows while its object
// is on. Nothing is fetched from anywhere: a presented advert is a demo drawn by the game.
class AdUnit : public Behaviour {
public:
    AdFormat format = AdFormat::Interstitial;

    bool ready() const { return ready_; }
    // Shows the advert if it is ready; otherwise does nothing.
    void Present();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class AdService;
    void Reload();
    bool ready_ = false;
    float loadLeft_ = 0.0f;
};

// The advertising stand-in: initialisation, the advert on show, and the reports, which are
// always delivered on the main thread at the start of a frame, whichever thread posts them.
class AdService : public EngineModule {
public:
    static constexpr ModuleSlot kSlot = ModuleSlot::Adverts;
    static constexpr float kLoadSeconds = 1.0f;  // real time until a unit is ready
    static constexpr float kInitSeconds = 0.5f;
    static constexpr float kAdvertSeconds = 5.0f;  // a rewarded advert pays after this

    struct Showing {
        AdFormat format = AdFormat::Interstitial;
        float elapsed = 0.0f;  // real seconds on screen
        bool rewardEarned = false;
    };

    // The running engine's service.
    static AdService& Current();

    // Reports, set by the game; each is called on the main thread.
    std::function<void()> onInitializationComplete;
    std::function<void()> onRewardEarned;  // once per completed rewarded advert
    std::function<void(AdFormat)> onAdOpened;
    std::function<void(AdFormat)> onAdClosed;

    // No fill: no unit ever becomes ready (`--ads none`).
    void SetFill(bool fill) { fill_ = fill; }
    bool fill() const { return fill_; }
    bool initialized() const { return initialized_; }
    const std::optional<Showing>& showing() const { return showing_; }
    float SecondsLeft() const;
    // Ends the advert on show; a rewarded advert closed before its time pays nothing.
    void Close();
    bool bannerVisible() const;

    // Queues a report for the next frame's start (safe from any thread).
    void Post(std::function<void()> report);

    void PollEvents() override;

private:
    friend class AdUnit;
    void Begin(AdUnit* unit);
    void BannerShown(AdUnit* unit, bool shown);

    bool fill_ = true;
    bool initialized_ = false;
    float initLeft_ = kInitSeconds;
    std::optional<Showing> showing_;
    Ref<AdUnit> showingUnit_;
    std::vector<Ref<AdUnit>> banners_;
    std::mutex mutex_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace kerbside
