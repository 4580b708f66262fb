#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace kerbside {
namespace {

namespace fs = std::filesystem;

struct GameRun {
    int status = 0;
    std::string log;
};

// The game run on a copy of its data in which `change` has edited the data file `file`.
GameRun RunOnChangedData(const std::string& file,
                         const std::function<void(nlohmann::json&)>& change,
                         const std::string& arguments) {
    const fs::path dir =
        fs::temp_directory_path() / ("kerbside-baddata-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(KERBSIDE_SOURCE_DIR) / "data", dir / "data", fs::copy_options::recursive);
    nlohmann::json data;
    {
        std::ifstream in(fs::path(KERBSIDE_SOURCE_DIR) / "data" / file);
        data = nlohmann::json::parse(in);
    }
    change(data);
    std::ofstream(dir / "data" / file) << data.dump(2);

    const fs::path out = dir / "run.out";
    const std::string command = std::string(KERBSIDE_BINARY) + " --headless " + arguments +
                                " --data-dir '" + (dir / "state").string() + "' --data '" +
                                (dir / "data").string() + "' > '" + out.string() + "' 2>&1";
    GameRun run;
    run.status = std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream log;
    log << in.rdbuf();
    run.log = log.str();
    fs::remove_all(dir);
    return run;
}

TEST(BadDataTest, ABrokenBusFileStopsStartUpWithOneLineNamingTheField) {
    const GameRun run = RunOnChangedData(
        "buses.json",
        [](nlohmann::json& j) {
            j["buses"][1]["SpeedForGears"] = {30, 10};
        },
        "--scene 2 --frames 5");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.log;  // stopped, not crashed
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_NE(run.log.find("buses.json: buses[1].SpeedForGears: must hold at least two whole "
                           "numbers from 0 to 400 in strictly ascending order"),
              std::string::npos)
        << run.log;
    EXPECT_EQ(run.log.find("Scene 2"), std::string::npos) << "the game went on starting";
}

// Levels name the city's places, so a level naming one the city lacks is a load error.
TEST(BadDataTest, ALevelNamingAPlaceTheCityLacksStopsStartUp) {
    const GameRun run = RunOnChangedData(
        "levels/pickdrop.json",
        [](nlohmann::json& j) { j["levels"][0]["stops"][0]["place"] = "stop:nowhere"; },
        "--scene 2 --frames 5");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.log;
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_NE(run.log.find("pickdrop.json: levels[0].stops[0].place: \"stop:nowhere\" is not a "
                           "place on the map"),
              std::string::npos)
        << run.log;
}

// A damaged city file is not fatal: the game names the field and plays on the starter streets
// instead, with their own levels, which the hands-free driver still finishes.
TEST(BadDataTest, ABrokenCityFileFallsBackToTheStarterStreetsAndTheirLevels) {
    const GameRun run = RunOnChangedData(
        "city.json", [](nlohmann::json& j) { j["tunnel"]["to"] = "j5-5"; },
        "--autodrive --mode 1 --level 1 --frames 20000 --dt 0.02");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.log;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.log;
    for (const char* line :
         {"city.json: tunnel.to: must be a neighbour of tunnel.from",
          "building the starter streets instead", "Level complete: mode 1 level 1"}) {
        EXPECT_NE(run.log.find(line), std::string::npos) << line << "\n" << run.log;
    }
}

}  // namespace
}  // namespace kerbside
