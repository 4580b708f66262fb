#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/DrawingTest.h"

namespace kerbside {

bool displayUnavailable = false;

namespace {

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
        std::string full = (dir.empty() ? "." : dir) + "/" + program;
        if (access(full.c_str(), X_OK) == 0) {
            return true;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace
}  // namespace kerbside

// The X11, D-Bus and Mesa libraries keep allocations until the process ends (some from
// drivers already unloaded, so no suppression can name them); the sanitizer build checks
// leaks in the tests that do not draw.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

// Drawing needs an X display: without one the program runs itself again under Xvfb.
int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) {
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    }
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !listing) {
        if (kerbside::OnPath("xvfb-run")) {
            std::vector<char*> args;
            // The real path: /proc/self/exe would name xvfb-run's own shell once it runs.
            char buffer[4096] = {};
            ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
            std::string self = n > 0 ? std::string(buffer, n) : std::string(argv[0]);
            char xvfb[] = "xvfb-run", auto_[] = "-a", server[] = "-s",
                 screen[] = "-screen 0 1280x720x24";
            args = {xvfb, auto_, server, screen, self.data()};
            for (int i = 1; i < argc; ++i) {
                args.push_back(argv[i]);
            }
            args.push_back(nullptr);
            execvp("xvfb-run", args.data());
            perror("xvfb-run");
            return 1;
        }
        kerbside::displayUnavailable = true;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
