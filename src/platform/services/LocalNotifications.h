#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/object/Math.h"

namespace kerbside {

enum class SmallIcon { Default, Bell };

struct LocalNotification {
    std::int64_t id = 0;
    std::int64_t fireAt = 0;  // seconds since the epoch
    std::string title;
    std::string message;
    Vector4 smallIconColor{1.0f};
    SmallIcon smallIcon = SmallIcon::Default;
    bool largeIconIsAppIcon = true;
};

// The local-notification stand-in: the schedule is a JSON file in the data folder (or memory
// when there is none). A notification whose time has come counts as shown; nothing is posted
// to the desktop.
class LocalNotifications {
public:
    // The file the schedule lives in; empty keeps it in memory.
    static void SetFile(const std::filesystem::path& file);
    // Returns the new notification's id.
    static std::int64_t Schedule(double delaySeconds, const std::string& title,
                                 const std::string& message, const Vector4& smallIconColor,
                                 SmallIcon smallIcon);
    // Cancels every notification not yet shown.
    static void CancelAll();
    static std::vector<LocalNotification> Pending();
    static std::vector<LocalNotification> Shown();

    // The wall clock in seconds since the epoch; tests move it.
    static void SetClock(std::function<std::int64_t()> clock);
};

}  // namespace kerbside
