/*
 * Reads a data file into a string and parses JSON text, each giving back a value or one readable
 * line in `error`. The parser's byte position is turned into the line and column an editor shows.
 * On success `error` is left as it was, so callers test the returned optional.
 */
#include "content/DataFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace kerbside::data {

std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const std::filesystem::path folder = file.parent_path();
    // Tested before opening, because some platforms let a stream open a folder and fail only on
    // reading.
    if (std::filesystem::is_directory(file, ec)) {
        error = fmt::format("{}: (file): is a folder, not a file", file.string());
        return std::nullopt;
    }
    if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec)) {
        error = fmt::format("{}: is a file, not a folder of data files", folder.string());
        return std::nullopt;
    }
    std::ifstream in(file);
    if (!in) {
        error = fmt::format("{}: (file): cannot be read", file.string());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<nlohmann::json> ParseDataJson(const std::string& text, const std::string& file,
                                            std::string& error) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The library counts bytes from 1; people count lines and columns.
        const std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        const std::size_t line = std::count(text.begin(), text.begin() + at, '\n') + 1;
        const std::size_t lineStart = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
        const std::size_t column = lineStart == std::string::npos ? at + 1 : at - lineStart;
        const std::string what = e.what();
        const std::size_t colon = what.find(": ");
        error = fmt::format("{}:{}:{}: not valid JSON: {}", file, line, column,
                            colon == std::string::npos ? what : what.substr(colon + 2));
        return std::nullopt;
    }
}

}  // namespace kerbside::data
