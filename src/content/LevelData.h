#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/StreetPlaces.h"
#include "level/ParkingManoeuvre.h"

namespace kerbside {

struct StopPlan {
    StreetPlace place;
    int ToPick = 0;
    int ToDrop = 0;
    bool isFuelStop = false;
};

struct PickDropLevelPlan {
    int LevelTime = 0;
    int LevelReward = 0;
    int CollisionChances = 0;
    StreetPlace start;
    std::vector<StopPlan> stops;
    std::vector<StreetPlace> route;  // the line a driver follows between the stops, in order
};

struct ParkingLevelPlan {
    int CollisionAmountAllowed = 3;
    StreetPlace start;
    StreetPlace bay;
    ParkingKind manoeuvre = ParkingKind::Forward;
    std::vector<StreetPlace> route;  // to the car park; the manoeuvre does the rest
};

struct RouteLevelPlan {
    int StartTime = 0;
    StreetPlace start;
    std::vector<StreetPlace> checkpoints;
    std::vector<int> CP_Reward_time;
    StreetPlace finish;
    std::vector<StreetPlace> route;
};

// data/levels/: one file per mode, one record per level, places named as on the map.
struct LevelCatalog {
    StreetPlace freeStart;
    std::vector<PickDropLevelPlan> pickDrop;
    std::vector<ParkingLevelPlan> parking;
    std::vector<RouteLevelPlan> route;
    bool onCity = false;  // the places are the city's, not the starter streets'
};

// Waiting spots at a shelter and boarding figures in a level's pool.
inline constexpr int kWaitingSpots = 4;
inline constexpr int kPassengerPool = 12;

// Each parser checks its file; on a problem `error` is one line naming the file, the field and
// what is wrong, and nothing is returned.
// The places level files may name.
using PlaceMap = std::vector<StreetPlace>;
struct CityDescription;
PlaceMap CityMap(const CityDescription& city);

std::optional<LevelCatalog> ParseLevels(const std::string& freeDrive, const std::string& pickDrop,
                                        const std::string& parking, const std::string& route,
                                        const PlaceMap& map, const std::filesystem::path& dir,
                                        std::string& error);
std::optional<LevelCatalog> LoadLevels(const std::filesystem::path& dir, const PlaceMap& map,
                                       std::string& error);

class PrefsStore;

// Writes what the menu writes before a level: the mode and, for a level mode, its current
// level. A negative mode writes nothing; a level of 0 leaves the stored level.
void WriteLevelChoice(PrefsStore& prefs, int mode, int level);

// Loaded once at start-up from the game's data folder, after the city: the levels in
// levels/ name the city's places; without a city, those in levels/starter/ the starter
// streets'.
bool LoadLevelCatalog(const std::filesystem::path& dataDir, std::string& error);
const LevelCatalog& Levels();

}  // namespace kerbside
