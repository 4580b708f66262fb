/*
 * Keeps a schedule of notifications and works out from the clock, not from a timer, which have
 * been shown. Each query or change starts with Current, which loads the whole schedule and moves
 * due entries from pending to shown. Schedule and CancelAll then write everything back through
 * Store, while Pending and Shown only read, so the moves they see are worked out afresh next time.
 * The schedule lives in the file, or in `memory` when no path is set. These globals have no lock,
 * so calls must not overlap between threads.
 */
#include "platform/services/LocalNotifications.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

namespace kerbside {
namespace {

using json = nlohmann::json;

struct ScheduleFile {
    // Saved with the lists, so ids keep rising after CancelAll instead of being reused.
    std::int64_t nextId = 1;
    std::vector<LocalNotification> pending;
    std::vector<LocalNotification> shown;
};

std::filesystem::path file;
ScheduleFile memory;
std::function<std::int64_t()> clock;

std::int64_t Now() {
    if (clock) {
        return clock();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

json ToJson(const LocalNotification& n) {
    return {{"id", n.id},
            {"fireAt", n.fireAt},
            {"title", n.title},
            {"message", n.message},
            {"smallIconColor",
             {n.smallIconColor.r, n.smallIconColor.g, n.smallIconColor.b, n.smallIconColor.a}},
            {"smallIcon", n.smallIcon == SmallIcon::Bell ? "bell" : "default"},
            {"largeIcon", "app"}};
}

// at() throws on a missing key, which Load treats as damage. Only smallIcon may be absent, and it
// then reads as the default icon.
LocalNotification FromJson(const json& j) {
    LocalNotification n;
    n.id = j.at("id").get<std::int64_t>();
    n.fireAt = j.at("fireAt").get<std::int64_t>();
    n.title = j.at("title").get<std::string>();
    n.message = j.at("message").get<std::string>();
    const json& c = j.at("smallIconColor");
    n.smallIconColor = Vector4(c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(),
                               c.at(3).get<float>());
    n.smallIcon = j.value("smallIcon", "default") == "bell" ? SmallIcon::Bell : SmallIcon::Default;
    return n;
}

// A damaged schedule file is set aside and the schedule starts empty.
ScheduleFile Load() {
    if (file.empty()) {
        return memory;
    }
    ScheduleFile s;
    std::ifstream in(file);
    // A file that cannot be opened, as before the first save, gives an empty schedule and is not
    // treated as damaged.
    if (!in) {
        return s;
    }
    try {
        json j = json::parse(in);
        s.nextId = j.at("nextId").get<std::int64_t>();
        for (const json& n : j.at("pending")) {
            s.pending.push_back(FromJson(n));
        }
        for (const json& n : j.at("shown")) {
            s.shown.push_back(FromJson(n));
        }
    } catch (const std::exception& e) {
        // Closed first because some systems refuse to rename an open file.
        in.close();
        std::filesystem::path aside = file;
        aside += ".damaged";
        std::error_code ec;
        std::filesystem::rename(file, aside, ec);
        spdlog::warn("Reminder schedule {} is damaged ({}); moved to {} and started empty",
                     file.string(), e.what(), aside.string());
        // Returns a fresh schedule because s may already hold some of the entries read before the
        // error.
        return ScheduleFile{};
    }
    return s;
}

void Store(const ScheduleFile& s) {
    if (file.empty()) {
        memory = s;
        return;
    }
    json j = {{"nextId", s.nextId}, {"pending", json::array()}, {"shown", json::array()}};
    for (const auto& n : s.pending) {
        j["pending"].push_back(ToJson(n));
    }
    for (const auto& n : s.shown) {
        j["shown"].push_back(ToJson(n));
    }
    // The new text is written beside the real file and then renamed over it, so a stop during
    // writing leaves the previous schedule in place.
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        // The inner braces close the stream, which flushes its buffer before the rename.
        std::ofstream out(temp, std::ios::trunc);
        out << j.dump(2) << '\n';
        if (!out) {
            spdlog::warn("Cannot write the reminder schedule {}", temp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        spdlog::warn("Cannot replace the reminder schedule {}: {}", file.string(), ec.message());
    }
}

// Notifications whose time has come have been shown.
ScheduleFile Current() {
    ScheduleFile s = Load();
    const std::int64_t now = Now();
    // An entry is due once fireAt equals now. With now at 100 and times 90, 150 and 100, 150 stays
    // pending while 90 and 100 move to shown. The stable partition keeps both groups in the order
    // they were scheduled.
    auto due = std::stable_partition(s.pending.begin(), s.pending.end(),
                                     [now](const LocalNotification& n) { return n.fireAt > now; });
    s.shown.insert(s.shown.end(), due, s.pending.end());
    s.pending.erase(due, s.pending.end());
    return s;
}

}  // namespace

void LocalNotifications::SetFile(const std::filesystem::path& path) {
    file = path;
    memory = ScheduleFile{};
}

std::int64_t LocalNotifications::Schedule(double delaySeconds, const std::string& title,
                                          const std::string& message, const Vector4& smallIconColor,
                                          SmallIcon smallIcon) {
    auto s = Current();
    LocalNotification n;
    n.id = s.nextId++;
    // Rounded to whole seconds: 2.5 becomes 3, while 0.4 becomes 0 and so counts as shown at the
    // next look.
    n.fireAt = Now() + static_cast<std::int64_t>(std::llround(delaySeconds));
    n.title = title;
    n.message = message;
    n.smallIconColor = smallIconColor;
    n.smallIcon = smallIcon;
    s.pending.push_back(n);
    Store(s);
    return n.id;
}

void LocalNotifications::CancelAll() {
    auto s = Current();
    // Current has already moved the due entries to shown, so they survive the cancelling.
    s.pending.clear();
    Store(s);
}

std::vector<LocalNotification> LocalNotifications::Pending() {
    return Current().pending;
}

std::vector<LocalNotification> LocalNotifications::Shown() {
    return Current().shown;
}

// An empty function brings back the system clock.
void LocalNotifications::SetClock(std::function<std::int64_t()> c) {
    clock = std::move(c);
}

}  // namespace kerbside
