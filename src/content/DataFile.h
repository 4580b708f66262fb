#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace kerbside::data {

// The text of a data file, or one line saying why there is none: a folder in the file's
// place, a file in its folder's, or a file that cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string& error);

// The JSON in `text`; a syntax error is reported as "file:line:column: not valid JSON: ...".
std::optional<nlohmann::json> ParseDataJson(const std::string& text, const std::string& file,
                                            std::string& error);

}  // namespace kerbside::data
