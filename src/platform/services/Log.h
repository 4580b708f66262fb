#pragma once

#include <filesystem>

namespace kerbside {

// Console logging, plus kerbside.log in `dir` when one is given.
void InitLogging(const std::filesystem::path& dir, bool verbose);

}  // namespace kerbside
