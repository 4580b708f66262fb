#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace kerbside {
namespace {

namespace fs = std::filesystem;

TEST(BadDataTest, ABrokenBusFileStopsStartUpWithOneLineNamingTheField) {
    const fs::path dir =
        fs::temp_directory_path() / ("kerbside-baddata-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    nlohmann::json buses;
    {
        std::ifstream in(fs::path(KERBSIDE_SOURCE_DIR) / "data" / "buses.json");
        buses = nlohmann::json::parse(in);
    }
    buses["buses"][1]["SpeedForGears"] = {30, 10};
    std::ofstream(dir / "data" / "buses.json") << buses.dump(2);

    const fs::path out = dir / "run.out";
    const std::string command = std::string(KERBSIDE_BINARY) + " --headless --scene 2 --frames 5" +
                                " --data-dir '" + (dir / "state").string() + "' --data '" +
                                (dir / "data").string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream log;
    log << in.rdbuf();
    fs::remove_all(dir);

    ASSERT_TRUE(WIFEXITED(status)) << log.str();  // stopped, not crashed
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(log.str().find("buses.json: buses[1].SpeedForGears: must hold at least two whole "
                             "numbers from 0 to 400 in strictly ascending order"),
              std::string::npos)
        << log.str();
    EXPECT_EQ(log.str().find("Scene 2"), std::string::npos) << "the game went on starting";
}

// A damaged city file is not fatal: the game names the field, drives in the starter streets
// instead, and the saved progress is left as it was.
TEST(BadDataTest, ABrokenCityFileFallsBackToTheStarterStreets) {
    const fs::path dir =
        fs::temp_directory_path() / ("kerbside-badcity-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(KERBSIDE_SOURCE_DIR) / "data", dir / "data", fs::copy_options::recursive);
    nlohmann::json city;
    {
        std::ifstream in(fs::path(KERBSIDE_SOURCE_DIR) / "data" / "city.json");
        city = nlohmann::json::parse(in);
    }
    city["tunnel"]["to"] = "j5-5";
    std::ofstream(dir / "data" / "city.json") << city.dump(2);

    const fs::path out = dir / "run.out";
    const std::string command = std::string(KERBSIDE_BINARY) +
                                " --headless --scene 2 --frames 30 --dt 0.02 --data-dir '" +
                                (dir / "state").string() + "' --data '" + (dir / "data").string() +
                                "' > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream log;
    log << in.rdbuf();
    fs::remove_all(dir);

    ASSERT_TRUE(WIFEXITED(status)) << log.str();
    EXPECT_EQ(WEXITSTATUS(status), 0) << log.str();
    EXPECT_NE(log.str().find("city.json: tunnel.to: must be a neighbour of tunnel.from"),
              std::string::npos)
        << log.str();
    EXPECT_NE(log.str().find("building the starter streets instead"), std::string::npos)
        << log.str();
    EXPECT_NE(log.str().find("Stopped after 30 frames"), std::string::npos) << log.str();
}

}  // namespace
}  // namespace kerbside
