#pragma once

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace kerbside::testing {

// A new, empty folder for the running test, unique to the process and the test.
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        (prefix + "-" + std::to_string(getpid()) + "-" +
         std::to_string(std::hash<std::string>{}(
             ::testing::UnitTest::GetInstance()->current_test_info()->name())));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace kerbside::testing
