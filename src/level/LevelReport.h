#pragma once

#include <optional>
#include <string>

#include "core/GameMode.h"

namespace kerbside {

// How the level being played ended, as one log line; the command line's hands-free runs read
// it to choose their exit code.
struct LevelOutcome {
    bool completed = false;
    std::string line;
};

class LevelReport {
public:
    static void Completed(GameMode mode, int level, float seconds, int crashes, int coins);
    static void Failed(GameMode mode, int level, const std::string& reason);
    static const std::optional<LevelOutcome>& last();
    static void Clear();
};

}  // namespace kerbside
