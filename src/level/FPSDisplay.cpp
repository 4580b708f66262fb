/*
 * Divides all frames by all real seconds so far, so late in a run a brief slowdown hardly shows.
 */
#include "level/FPSDisplay.h"

#include <string>

#include "platform/time/Time.h"
#include "platform/ui/Text.h"

namespace kerbside {

void FPSDisplay::Update() {
    const float seconds = Time::realtimeSinceStartup();
    avgFrameRate = seconds > 0.0f ? static_cast<int>(Time::frameCount() / seconds) : 0;
    if (display_Text) {
        display_Text->text = std::to_string(avgFrameRate) + " FPS";
    }
}

}  // namespace kerbside
