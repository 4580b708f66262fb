/*
 * Checks how the city file is read: the shipped data/city.json must parse with known counts, and
 * damaged versions of it must be refused with an exact message. The damaged versions are made by
 * editing the parsed JSON in memory and dumping it back to text, so each differs from a good file
 * in one respect. Text that is not a city at all, and a path that cannot be read, are tried
 * separately.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "content/city/CityData.h"

namespace kerbside {
namespace {

using nlohmann::json;

// Reads the file anew on each call, so a caller may change the result freely. json::parse throws
// if the file is missing or malformed, which fails the test that called it.
json GameCityJson() {
    std::ifstream in(std::filesystem::path(KERBSIDE_SOURCE_DIR) / "data" / "city.json");
    return json::parse(in);
}

TEST(CityData, TheGameCityReads) {
    std::string error;
    const auto city = ParseCity(GameCityJson().dump(), "city.json", error);
    // Stops here when parsing failed, with the parser's message, since the lines below dereference
    // the result.
    ASSERT_TRUE(city) << error;
    // Eight columns by six rows give the 48 crossings. The ranges in the messages below agree:
    // rows are numbered 0 to 5, and the blocks between eight columns 0 to 6.
    EXPECT_EQ(city->columns.size() * city->rows.size(), 48u);
    EXPECT_EQ(city->stops.size(), 24u);
    EXPECT_EQ(city->starts.size(), 14u);
    EXPECT_EQ(city->checkpoints.size(), 38u);
    EXPECT_EQ(city->finishes.size(), 18u);
}

// One way to break the good file: what labels the case in a failure, edit makes the damage in
// place, and message is the whole line expected back.
struct BadCase {
    const char* what;
    std::function<void(json&)> edit;
    const char* message;
};

TEST(CityData, EachBrokenFieldIsNamedInOneLine) {
    // The edits rely on what the shipped file holds, such as stop "market-east", checkpoint
    // "depot-road" and start "docks", and on the order of its lists. Changing city.json can
    // therefore mean changing cases here.
    const BadCase cases[] = {
        {"rows too close",
         [](json& j) {
             // There are enough numbers, but the first step, 0 to 30, is under 60; the second,
             // 170, would pass.
             j["grid"]["rows"] = {0, 30, 200};
         },
         "city.json: grid.rows: must hold at least 3 numbers rising by 60 or more"},
        {"too few columns",
         [](json& j) {
             // The step of 100 is wide enough, so it is the count of two that breaks the rule.
             j["grid"]["columns"] = {0, 100};
         },
         "city.json: grid.columns: must hold at least 3 numbers rising by 60 or more"},
        {"lane width", [](json& j) { j["laneWidth"] = 9; },
         "city.json: city.laneWidth: 9 is outside 2.8 to 4.5"},
        {"avenue off the grid", [](json& j) { j["avenues"]["rows"] = {6}; },
         "city.json: avenues.rows: must list grid lines from 0 to 5"},
        {"gap far apart",
         [](json& j) {
             // The two names differ by 2 in their first number, so another junction lies between
             // them.
             j["gaps"][0] = {"j1-1", "j3-1"};
         },
         "city.json: gaps[0]: \"j1-1\" and \"j3-1\" are not neighbours on the grid"},
        {"unknown style", [](json& j) { j["districts"][1]["style"] = "castle"; },
         "city.json: districts[1].style: \"castle\" is not one of downtown, shops, residential, "
         "industrial"},
        {"district not an object", [](json& j) { j["districts"][0] = 3; },
         "city.json: districts[0]: must be an object"},
        {"semaphore off the grid", [](json& j) { j["semaphores"][1] = "j9-9"; },
         "city.json: semaphores[1]: must name a junction of the grid"},
        {"stop on a missing junction", [](json& j) { j["stops"][2]["to"] = "j12-3"; },
         "city.json: stops[2].to: \"j12-3\" is not a junction of the grid"},
        {"stop on a left-out road",
         [](json& j) { j["stops"][0]["from"] = "j1-1", j["stops"][0]["to"] = "j2-1"; },
         "city.json: stops[0]: lies on a road left out by gaps"},
        {"stop named twice", [](json& j) { j["stops"][1]["name"] = "market-east"; },
         "city.json: stops[1].name: \"market-east\" is used by another stop"},
        {"checkpoint named twice",
         [](json& j) { j["checkpoints"][3]["name"] = j["checkpoints"][0]["name"]; },
         "city.json: checkpoints[3].name: \"depot-road\" is used by another checkpoint"},
        {"finish across a gap",
         [](json& j) { j["finishes"][1]["from"] = "j6-1", j["finishes"][1]["to"] = "j6-2"; },
         "city.json: finishes[1]: lies on a road left out by gaps"},
        {"starts not a list", [](json& j) { j["starts"] = 4; },
         "city.json: starts: must be a list"},
        {"no stops", [](json& j) { j["stops"] = json::array(); },
         "city.json: stops: must list at least one bus stop"},
        {"stop at the junction", [](json& j) { j["stops"][0]["at"] = 1.0; },
         "city.json: stops[0].at: 1 is outside 0.15 to 0.85"},
        {"side", [](json& j) { j["start"]["side"] = "middle"; },
         "city.json: city.start.side: must be \"right\" or \"left\""},
        {"tunnel across the grid", [](json& j) { j["tunnel"]["to"] = "j1-3"; },
         "city.json: tunnel.to: must be a neighbour of tunnel.from"},
        {"car park off the grid", [](json& j) { j["carParks"][0]["column"] = 7; },
         "city.json: carParks[0].column: 7 is outside 0 to 6"},
        {"two car parks in one block",
         [](json& j) { j["carParks"][1]["row"] = 0, j["carParks"][1]["column"] = 4; },
         "city.json: carParks[1].column: the block already holds a car park"},
        {"coach in a bay that is not there", [](json& j) { j["carParks"][1]["parked"][0] = 21; },
         "city.json: carParks[1].parked[0]: must be a bay number from 1 to 20"},
        {"kerb bay too short for a bus", [](json& j) { j["carParks"][1]["kerbBays"][1] = 12; },
         "city.json: carParks[1].kerbBays[1]: 12 is outside 16 to 26"},
        {"start named twice", [](json& j) { j["starts"][1]["name"] = "docks"; },
         "city.json: starts[1].name: \"docks\" is used by another start"},
        {"missing boundary", [](json& j) { j.erase("boundary"); },
         "city.json: city.boundary: missing"},
        {"seed as text", [](json& j) { j["seed"] = "1729"; },
         "city.json: city.seed: must be a whole number"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that edits do not pile up and hide one another.
        json j = GameCityJson();
        c.edit(j);
        std::string error;
        EXPECT_FALSE(ParseCity(j.dump(), "city.json", error));
        // Compares the full text, so a second complaint after the first, or a different field
        // path, fails the case.
        EXPECT_EQ(error, c.message);
    }
}

TEST(CityData, AFileThatIsNotACityIsRefused) {
    // start is just the beginning of the expected message, because what follows it is not pinned
    // down here.
    struct Case {
        const char* text;
        const char* start;
    };
    for (const Case& c :
         {Case{"{\"seed\": 1,", "city.json:1:12: not valid JSON: "},
          Case{"", "city.json:1:1: not valid JSON: "}, Case{"[1, 2, 3]", "city.json: (file): "}}) {
        // The first text is 11 characters long and breaks off there, so the fault is placed at
        // column 12, one past its end. Empty text gives 1:1. The list is valid JSON but not an
        // object, so the complaint is about the file as a whole and carries no position.
        std::string error;
        EXPECT_FALSE(ParseCity(c.text, "city.json", error)) << c.text;
        EXPECT_EQ(error.rfind(c.start, 0), 0u) << error;
    }
    std::string error;
    // A file that cannot be opened is reported through error as well, in the same form and with
    // the path as given.
    EXPECT_FALSE(LoadCity("/nonexistent/city.json", error));
    EXPECT_EQ(error, "/nonexistent/city.json: (file): cannot be read");
}

}  // namespace
}  // namespace kerbside
