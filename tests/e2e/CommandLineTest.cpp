/*
 * Runs the game binary with bad --frames and --dt values and checks that each is refused with a
 * message and a failing exit code. The data folder doubles as evidence: it must not exist
 * afterwards, since a started game would have made it.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>

namespace kerbside {
namespace {

namespace fs = std::filesystem;

TEST(CommandLineTest, FrameCountsAndFrameTimesThatCannotRunAreRefusedBeforeStarting) {
    struct Case {
        const char* args;
        const char* message;
    };
    const char* frames = "--frames: must be a whole number of frames, 0 to run until stopped";
    const char* dt = "--dt: must be a finite number of seconds above 0, like 0.016";
    // 99999999999 does not fit a 32-bit int, 1e39 is beyond the largest float (about 3.4e38), and
    // 16ms has text after the number.
    const Case cases[] = {
        {"--frames -1", frames}, {"--frames 2.5", frames}, {"--frames 99999999999", frames},
        {"--dt 0", dt},          {"--dt -0.016", dt},      {"--dt nan", dt},
        {"--dt inf", dt},        {"--dt -inf", dt},        {"--dt 1e39", dt},
        {"--dt 16ms", dt},
    };
    const fs::path dir =
        fs::temp_directory_path() / ("kerbside-options-" + std::to_string(getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Cleared before each run, so a folder found afterwards can only come from this case.
        fs::remove_all(dir);
        const std::string command = std::string(KERBSIDE_BINARY) + " --headless --data-dir '" +
                                    dir.string() + "' " + c.args + " 2>&1";
        FILE* out = popen(command.c_str(), "r");
        ASSERT_NE(out, nullptr);
        std::string text;
        char buf[512];
        // The output is read to its end before pclose, so the game cannot stall on a full pipe.
        while (std::fgets(buf, sizeof buf, out)) {
            text += buf;
        }
        const int status = pclose(out);
        ASSERT_TRUE(WIFEXITED(status)) << text;
        EXPECT_NE(WEXITSTATUS(status), 0) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_FALSE(fs::exists(dir)) << "the game did not start";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kerbside
