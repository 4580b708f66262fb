/*
 * Appends each event to the sink file as one line of JSON, opening and closing the file on every
 * call; without a sink, only the debug log sees it.
 */
#include "platform/services/Analytics.h"

#include <fstream>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "platform/time/Time.h"

namespace kerbside {

std::filesystem::path Analytics::sink_;

void Analytics::SetSink(const std::filesystem::path& file) {
    sink_ = file;
}

void Analytics::LogEvent(const std::string& name) {
    spdlog::debug("Analytics event '{}'", name);
    if (sink_.empty()) {
        return;
    }
    std::ofstream out(sink_, std::ios::app);
    if (!out) {
        spdlog::warn("Analytics: cannot write {}", sink_.string());
        return;
    }
    // Compact dump() escapes line breaks, so a name containing one still takes one line.
    nlohmann::json line = {{"event", name},
                           {"params", nlohmann::json::object()},
                           {"realtime", Time::realtimeAsDouble()}};
    out << line.dump() << '\n';
}

}  // namespace kerbside
