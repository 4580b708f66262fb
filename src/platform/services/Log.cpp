/*
 * Builds one logger that writes to stderr and, when a folder is given, to a file, then makes it
 * spdlog's default so that plain spdlog calls use it.
 */
#include "platform/services/Log.h"

#include <memory>
#include <vector>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace kerbside {

void InitLogging(const std::filesystem::path& dir, bool verbose) {
    std::vector<spdlog::sink_ptr> sinks;
    sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    if (!dir.empty()) {
        // The error code is not examined, since an unusable folder makes the file sink throw
        // below.
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        try {
            sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(
                (dir / "kerbside.log").string()));
        } catch (const spdlog::spdlog_ex& e) {
            fprintf(stderr, "Logging to the console only: %s\n", e.what());
        }
    }
    auto logger = std::make_shared<spdlog::logger>("kerbside", sinks.begin(), sinks.end());
    logger->set_level(verbose ? spdlog::level::debug : spdlog::level::info);
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    // Debug lines may sit in the buffer until a message of info level or above.
    logger->flush_on(spdlog::level::info);
    spdlog::set_default_logger(logger);
}

}  // namespace kerbside
