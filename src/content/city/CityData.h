#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/object/Math.h"

namespace kerbside {

// A place beside a road: on the kerb side `side` of the road from junction `from` to `to`,
// a share `at` of the way along it.
struct CityRoadPlace {
    std::string name;
    std::string from;
    std::string to;
    bool rightSide = true;
    float at = 0.5f;
};

struct CityDistrict {
    std::string name;
    std::string style;
    Vector2 min{0.0f};
    Vector2 max{0.0f};
};

// A walled car park filling the block east and north of grid junction (`column`, `row`),
// entered from the road on its west side: two facing rows of nose-in bays and, along its
// south wall, a row of parallel bays between parked cars.
struct CityCarPark {
    std::string name;
    int column = 0;
    int row = 0;
    int bays = 8;
    float bayWidth = 4.5f;
    std::vector<int> parked;      // numbers of the nose-in bays a coach stands in, from 1
    std::vector<float> kerbBays;  // lengths of the parallel bays, west to east
};

inline constexpr const char* kBuildingStyles[] = {"downtown", "shops", "residential", "industrial"};

// data/city.json: the compact description the city is generated from. Junctions stand on a
// grid of columns (x) and rows (z) and are named "j<column>-<row>"; neighbours are joined by
// roads except across a gap.
struct CityDescription {
    unsigned seed = 1;
    std::vector<float> columns;
    std::vector<float> rows;
    float laneWidth = 3.5f;
    std::vector<int> avenueColumns;  // four-lane roads; the others have two lanes
    std::vector<int> avenueRows;
    std::vector<std::pair<std::string, std::string>> gaps;
    std::vector<CityDistrict> districts;
    std::string defaultStyle = "residential";
    std::vector<std::string> semaphores;  // junctions run by the phased semaphore
    std::string tunnelFrom;
    std::string tunnelTo;
    float tunnelLength = 60.0f;
    CityRoadPlace start;  // free drive's; levels may also start here
    std::vector<CityRoadPlace> starts;
    std::vector<CityRoadPlace> stops;
    CityRoadPlace fuel;
    // Arches across the road, facing the traffic of the named side.
    std::vector<CityRoadPlace> checkpoints;
    std::vector<CityRoadPlace> finishes;
    std::vector<CityCarPark> carParks;
    float boundaryMargin = 40.0f;
    float wallHeight = 3.0f;
    float cellSize = 200.0f;
};

std::string JunctionName(int column, int row);

// Parses and checks the description. On a problem, `error` is one line naming the file, the
// field and what is wrong, and nothing is returned.
std::optional<CityDescription> ParseCity(const std::string& text, const std::string& file,
                                         std::string& error);
std::optional<CityDescription> LoadCity(const std::filesystem::path& file, std::string& error);

// The game's city, from the data folder: load once at start-up; a failure says why.
bool LoadCityCatalog(const std::filesystem::path& dataDir, std::string& error);
// The loaded description (loaded from the game's data folder on first use if nobody tried;
// empty columns when loading failed).
const CityDescription& CityCatalog();

}  // namespace kerbside
