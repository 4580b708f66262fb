/*
 * Keeps the latest level outcome in one process-wide slot and logs the same line it stores. Each
 * new result replaces the one before, and Clear empties the slot so an old result is not read as a
 * new one.
 */
#include "level/LevelReport.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace kerbside {
namespace {

std::optional<LevelOutcome>& Last() {
    static std::optional<LevelOutcome> last;
    return last;
}

}  // namespace

void LevelReport::Completed(GameMode mode, int level, float seconds, int crashes, int coins) {
    Last() =
        LevelOutcome{true, fmt::format("Level complete: mode {} level {} time {:.1f} s "
                                       "crashes {} coins +{}",
                                       static_cast<int>(mode), level, seconds, crashes, coins)};
    spdlog::info("{}", Last()->line);
}

void LevelReport::Failed(GameMode mode, int level, const std::string& reason) {
    Last() = LevelOutcome{false, fmt::format("Level failed: mode {} level {} reason {}",
                                             static_cast<int>(mode), level, reason)};
    spdlog::info("{}", Last()->line);
}

// Returns the slot itself, so a held reference sees later results and Clear.
const std::optional<LevelOutcome>& LevelReport::last() {
    return Last();
}

void LevelReport::Clear() {
    Last().reset();
}

}  // namespace kerbside
