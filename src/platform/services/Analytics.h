#pragma once

#include <filesystem>
#include <string>

namespace kerbside {

// The analytics event service, honest about being local: events are appended as JSON lines to
// analytics.jsonl in the data folder, and nothing leaves the machine.
class Analytics {
public:
    static void LogEvent(const std::string& name);
    static void SetSink(const std::filesystem::path& file);  // empty: events are only logged

private:
    static std::filesystem::path sink_;
};

}  // namespace kerbside
