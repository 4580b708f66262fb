/*
 * Counts frames and real time over each period, then writes their quotient and starts afresh.
 * Counting goes on while the read-out is hidden.
 */
#include "menu/FrameRateReadout.h"

#include <cmath>
#include <string>

#include "core/PlayerSettings.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

namespace kerbside {

namespace {
constexpr float kAveragePeriod = 0.5f;
}  // namespace

void FrameRateReadout::Update() {
    const bool shown = CurrentSettings().showFrameRate;
    if (pill && pill->activeSelf() != shown) {
        pill->SetActive(shown);
    }
    seconds_ += Time::unscaledDeltaTime();
    ++frames_;
    if (seconds_ < kAveragePeriod) {
        return;
    }
    if (label) {
        // For example, 31 frames in 0.51 s give 60.8, shown as 61.
        const int fps = static_cast<int>(std::lround(static_cast<float>(frames_) / seconds_));
        label->text = std::to_string(fps) + " FPS";
    }
    seconds_ = 0.0f;
    frames_ = 0;
}

}  // namespace kerbside
