/*
 * Replaces the whole set of pending reminders on each pause, so that repeated pauses never pile up
 * duplicates, and leaves none pending on resume.
 */
#include "ads/Notify.h"

#include <algorithm>

#include "platform/services/LocalNotifications.h"

namespace kerbside {

namespace {
constexpr double kDaySeconds = 24.0 * 60.0 * 60.0;
const Vector4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
}  // namespace

void Notify::Start() {
    LocalNotifications::CancelAll();
}

void Notify::OnApplicationPause(bool paused) {
    LocalNotifications::CancelAll();
    if (!paused) {
        return;
    }
    // With fewer messages configured, only those days get a reminder.
    const int days = std::min<int>(kDays, static_cast<int>(Content.size()));
    for (int k = 1; k <= days; ++k) {
        // Delays count from the pause: Content[0] is due after 86400 seconds, Content[6] after
        // 604800.
        LocalNotifications::Schedule(k * kDaySeconds, title, Content[k - 1], kBlue,
                                     SmallIcon::Bell);
    }
}

}  // namespace kerbside
