/*
 * Mirrors the advert service's state onto the screen once a frame. LateUpdate first handles the
 * closing keys, then reads what the service is showing, switches the panel and banner to match,
 * and fills in the texts. It keeps no state of its own, and a widget that is not set is skipped.
 */
#include "ads/DemoAdvert.h"

#include <cmath>
#include <string>

#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/services/AdService.h"
#include "platform/ui/Text.h"

namespace kerbside {

void DemoAdvert::Close() {
    AdService::Current().Close();
}

void DemoAdvert::LateUpdate() {
    AdService& service = AdService::Current();
    // Esc or B closes the advert like its button. Late in the frame, so the screens under it,
    // which see the advert still up, leave the key alone.
    if (service.showing() &&
        (Input::GetKeyDown(KeyCode::Escape) || Input::GetGamepadButtonDown(GamepadButton::B))) {
        service.Close();
    }
    const auto& showing = service.showing();
    if (advertPanel && advertPanel->activeSelf() != showing.has_value()) {
        advertPanel->SetActive(showing.has_value());
    }
    if (banner) {
        // The banner gives way while a full-screen advert shows.
        const bool shown = service.bannerVisible() && !showing && service.fill();
        if (banner->activeSelf() != shown) {
            banner->SetActive(shown);
        }
    }
    if (!showing) {
        return;
    }
    const bool rewarded = showing->format == AdFormat::Rewarded;
    // Rounded up, so 4.2 seconds reads 5 and zero appears only once the time is up.
    const int left = static_cast<int>(std::ceil(service.SecondsLeft()));
    if (headline) {
        headline->text = rewarded ? "DEMO REWARDED ADVERT" : "DEMO ADVERT";
    }
    if (countdown) {
        if (rewarded) {
            // The reward report decides this text, not the clock.
            countdown->text = showing->rewardEarned ? "Reward earned!"
                                                    : "Reward in " + std::to_string(left) + " s";
        } else {
            countdown->text = left > 0 ? "Ends in " + std::to_string(left) + " s" : "Done";
        }
    }
    if (closeCaption) {
        closeCaption->text = rewarded && !showing->rewardEarned ? "Skip (no reward)" : "Close";
    }
}

}  // namespace kerbside
