/*
 * Simulates adverts with timers driven by unscaled frame time. An interstitial or rewarded unit
 * counts down to ready, Present passes it to Begin, PollEvents ages the advert on show, and Close
 * ends it and starts the unit loading again. Banners skip all this and are only listed while
 * enabled. Reports to the game wait in a queue that PollEvents drains, so Begin and Close never
 * call the game directly. The mutex guards that queue alone; the other state has no lock.
 */
#include "platform/services/AdService.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "platform/object/GameObject.h"
#include "platform/time/Time.h"

namespace kerbside {

void AdUnit::Present() {
    if (format == AdFormat::Banner) {
        return;
    }
    if (!ready_) {
        spdlog::info("Advert not ready; nothing shown");
        return;
    }
    AdService::Current().Begin(this);
}

void AdUnit::OnEnable() {
    if (format == AdFormat::Banner) {
        AdService::Current().BannerShown(this, true);
    } else if (!ready_) {
        Reload();
    }
}

void AdUnit::OnDisable() {
    // The engine may already be gone when a unit is switched off, and Current needs one.
    if (format == AdFormat::Banner && Engine::HasCurrent()) {
        AdService::Current().BannerShown(this, false);
    }
}

void AdUnit::Update() {
    // Without fill the countdown pauses where it is; a unit that is already ready stays ready.
    if (format == AdFormat::Banner || ready_ || !AdService::Current().fill()) {
        return;
    }
    loadLeft_ -= Time::unscaledDeltaTime();
    if (loadLeft_ <= 0.0f) {
        ready_ = true;
    }
}

void AdUnit::Reload() {
    ready_ = false;
    loadLeft_ = AdService::kLoadSeconds;
}

AdService& AdService::Current() {
    return Engine::Current().Module<AdService>();
}

float AdService::SecondsLeft() const {
    // After 2 seconds on screen this gives 3; after 7 it gives 0, as an advert stays on show until
    // Close.
    return showing_ ? std::max(0.0f, kAdvertSeconds - showing_->elapsed) : 0.0f;
}

bool AdService::bannerVisible() const {
    return std::any_of(banners_.begin(), banners_.end(),
                       [](const Ref<AdUnit>& unit) { return unit.Get() != nullptr; });
}

void AdService::Begin(AdUnit* unit) {
    // One advert at a time: a second unit is turned away and keeps its ready state.
    if (showing_) {
        return;
    }
    unit->ready_ = false;
    showing_ = Showing{unit->format};
    showingUnit_ = Ref<AdUnit>(unit);
    const AdFormat format = unit->format;
    spdlog::info("Demo {} advert shown",
                 format == AdFormat::Rewarded ? "rewarded" : "interstitial");
    // The format is captured by value because showing_ may have changed by the time the report
    // runs.
    Post([this, format] {
        if (onAdOpened) {
            onAdOpened(format);
        }
    });
}

void AdService::Close() {
    if (!showing_) {
        return;
    }
    const AdFormat format = showing_->format;
    showing_.reset();
    if (AdUnit* unit = showingUnit_.Get()) {
        unit->Reload();
    }
    showingUnit_ = {};
    Post([this, format] {
        if (onAdClosed) {
            onAdClosed(format);
        }
    });
}

void AdService::BannerShown(AdUnit* unit, bool shown) {
    // Removing the unit's own entry first means that showing it twice still lists it once; entries
    // whose object is gone are dropped along the way.
    std::erase_if(banners_, [unit](const Ref<AdUnit>& u) { return !u.Get() || u.Get() == unit; });
    if (shown) {
        banners_.push_back(Ref<AdUnit>(unit));
    }
}

void AdService::Post(std::function<void()> report) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(report));
}

void AdService::PollEvents() {
    const float dt = Time::unscaledDeltaTime();
    if (!initialized_) {
        initLeft_ -= dt;
        if (initLeft_ <= 0.0f) {
            initialized_ = true;
            Post([this] {
                if (onInitializationComplete) {
                    onInitializationComplete();
                }
            });
        }
    }
    if (showing_) {
        showing_->elapsed += dt;
        // The flag limits the reward to one per showing, although elapsed keeps growing past the
        // limit.
        if (showing_->format == AdFormat::Rewarded && !showing_->rewardEarned &&
            showing_->elapsed >= kAdvertSeconds) {
            showing_->rewardEarned = true;
            Post([this] {
                if (onRewardEarned) {
                    onRewardEarned();
                }
            });
        }
    }
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        // The queue is emptied under the lock but run outside it, because a report may call Close,
        // which posts again and would lock the same mutex. Such new reports wait for the next
        // frame.
        due.swap(posted_);
    }
    for (auto& report : due) {
        report();
    }
}

}  // namespace kerbside
