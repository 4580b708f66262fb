/*
 * Checks the reading of the bus list from the shipped file, from damaged copies of it and from
 * paths that are missing or of the wrong kind. ParseBuses takes text plus a name for its messages,
 * LoadBuses takes a file and LoadBusCatalog a folder; a refusal gives a false result and a message
 * in the error string. The damaged copies start from the shipped file, so that file has to be
 * valid for a case to fail on its own fault alone.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "content/BusData.h"

namespace kerbside {
namespace {

// Parses the file without the loader under test and returns a new copy on each call, so one case's
// damage never reaches the next.
nlohmann::json ShippedFile() {
    std::ifstream in(GameDataDir() / "buses.json");
    return nlohmann::json::parse(in);
}

TEST(BusData, TheShippedListHasSixDrivableBusesWithFivePaintsEach) {
    std::string error;
    auto buses = LoadBuses(GameDataDir() / "buses.json", error);
    ASSERT_TRUE(buses) << error;
    ASSERT_EQ(buses->size(), 6u);
    for (const BusDesign& b : *buses) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.paints.size(), 5u);
        // Asserted rather than expected, because back() below must not be called on an empty list.
        ASSERT_GE(b.SpeedForGears.size(), 2u);
        // This check accepts equal neighbours; that gears must rise strictly is covered by the {0,
        // 20, 20} case further down.
        EXPECT_TRUE(std::is_sorted(b.SpeedForGears.begin(), b.SpeedForGears.end()));
        EXPECT_GT(b.MaxSpeed, 0);
        // Under its own power a bus stays below its last gear (it has no next threshold).
        EXPECT_LT(b.MaxSpeed, b.SpeedForGears.back());
    }
}

// One way to spoil the list: damage edits the parsed JSON in place, while field and problem are
// pieces of text that the message must contain.
struct BadCase {
    const char* what;
    std::function<void(nlohmann::json&)> damage;
    const char* field;
    const char* problem;
};

TEST(BusData, ABadFileIsRefusedWithTheFieldAndTheProblem) {
    // Indices count from zero, so erasing bus 5 leaves five buses, and buses[2] in a message is
    // the third bus.
    const BadCase cases[] = {
        {"five buses", [](auto& j) { j["buses"].erase(5); }, "buses", "exactly 6 buses"},
        {"no torque", [](auto& j) { j["buses"][2].erase("MotorForce"); }, "buses[2].MotorForce",
         "missing"},
        {"gears not ascending",
         [](auto& j) {
             j["buses"][1]["SpeedForGears"] = {0, 20, 20};
         },
         "buses[1].SpeedForGears", "strictly ascending"},
        {"one gear", [](auto& j) { j["buses"][0]["SpeedForGears"] = {0}; },
         "buses[0].SpeedForGears", "at least two"},
        {"zero top speed", [](auto& j) { j["buses"][3]["MaxSpeed"] = 0; }, "buses[3].MaxSpeed",
         "outside"},
        {"text for a number", [](auto& j) { j["buses"][4]["mass"] = "heavy"; }, "buses[4].mass",
         "must be a number"},
        {"bad colour", [](auto& j) { j["buses"][5]["paints"][2]["base"] = "red"; },
         "buses[5].paints[2].base", "#RRGGBB"},
        {"four paints", [](auto& j) { j["buses"][0]["paints"].erase(0); }, "buses[0].paints",
         "exactly 5 paints"},
        {"unknown style", [](auto& j) { j["buses"][0]["style"] = "tram"; }, "buses[0].style",
         "not one of"},
        {"axle outside", [](auto& j) { j["buses"][0]["wheelbase"] = 8.9; }, "buses[0].wheelbase",
         "inside the body"},
        {"wheel not an object", [](auto& j) { j["buses"][0]["wheel"] = 3; }, "buses[0].wheel",
         "must be an object"},
        {"centre of mass far off", [](auto& j) { j["buses"][0]["centerOfMass"][1] = 1e308; },
         "buses[0].centerOfMass[1]", "outside 0 to 3.05"},
        {"centre of mass above the roof", [](auto& j) { j["buses"][2]["centerOfMass"][1] = 500; },
         "buses[2].centerOfMass[1]", "500 is outside"},
        {"centre of mass beside the bus", [](auto& j) { j["buses"][0]["centerOfMass"][0] = -1.5; },
         "buses[0].centerOfMass[0]", "outside -1.275 to 1.275"},
        {"centre of mass behind the bus", [](auto& j) { j["buses"][0]["centerOfMass"][2] = 6.5; },
         "buses[0].centerOfMass[2]", "outside -6 to 6"},
        {"centre of mass as text", [](auto& j) { j["buses"][0]["centerOfMass"][2] = "back"; },
         "buses[0].centerOfMass[2]", "must be a number"},
        {"gear past 32 bits",
         [](auto& j) {
             // The last value does not fit in 32 bits. It has to be refused by its range and not
             // be narrowed into some other number first.
             j["buses"][1]["SpeedForGears"] = {0, 10, 99999999999};
         },
         "buses[1].SpeedForGears", "from 0 to 400"},
        {"negative gear",
         [](auto& j) {
             // The list ascends and has two entries, so only the lower limit of the range can
             // refuse it.
             j["buses"][1]["SpeedForGears"] = {-10, 10};
         },
         "buses[1].SpeedForGears", "from 0 to 400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json j = ShippedFile();
        c.damage(j);
        std::string error;
        EXPECT_FALSE(ParseBuses(j.dump(), "data/buses.json", error));
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(error.rfind("data/buses.json: ", 0), 0u) << error;
        // The colon and space make the match end at the full path: "buses: " is not found in a
        // message about "buses[2].MotorForce: ".
        EXPECT_NE(error.find(std::string(c.field) + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

TEST(BusData, BrokenJsonAndAMissingFileAreReportedNotThrown) {
    std::string error;
    EXPECT_FALSE(ParseBuses("{\"buses\": [", "data/buses.json", error));
    EXPECT_NE(error.find("not valid JSON"), std::string::npos);
    EXPECT_FALSE(
        ParseBuses("{\n  \"buses\": [\n    {\"name\": x}\n  ]\n}", "data/buses.json", error));
    // The position counts lines and columns from 1. The stray x is on the third line after four
    // spaces and the nine characters of {"name": with its following space, which makes it column
    // 14.
    EXPECT_EQ(error.rfind("data/buses.json:3:14: not valid JSON: syntax error", 0), 0u) << error;
    EXPECT_FALSE(ParseBuses("nope", "data/buses.json", error));
    EXPECT_EQ(error.rfind("data/buses.json:1:", 0), 0u) << error;
    // This is valid JSON, but its top level is an array and so has no "buses" entry.
    EXPECT_FALSE(ParseBuses("[1, 2]", "data/buses.json", error));
    EXPECT_NE(error.find("\"buses\""), std::string::npos);
    EXPECT_FALSE(LoadBuses("/nonexistent/buses.json", error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
    EXPECT_FALSE(LoadBusCatalog("/nonexistent", error));
}

TEST(BusData, AFolderOrFileInTheWrongPlaceIsNamedAsSuch) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kerbside-busdata-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    // Makes a folder with the name of the data file, which is the first of the two mix-ups tested.
    std::filesystem::create_directories(dir / "data" / "buses.json");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loader looks at it.
    std::ofstream(dir / "notes") << "not a data folder";
    std::string error;
    EXPECT_FALSE(LoadBusCatalog(dir / "data", error));
    EXPECT_NE(error.find("buses.json: (file): is a folder, not a file"), std::string::npos)
        << error;
    EXPECT_FALSE(LoadBusCatalog(dir / "notes", error));
    EXPECT_NE(error.find("notes: is a file, not a folder of data files"), std::string::npos)
        << error;
    // The checks above are all EXPECTs, which carry on after a failure, so the folder is removed
    // even then.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kerbside
