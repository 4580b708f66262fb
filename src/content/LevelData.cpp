/*
 * Reads the four level files into one LevelCatalog, turning place names into positions on a map.
 * LoadLevels fetches the texts and ParseLevels runs one reader per file, each with its own
 * Checker; the first failure gives up the whole catalogue. Readers may therefore push half-filled
 * levels after an error, because ParseLevels drops them. LoadLevelCatalog picks the city's or the
 * starter streets' levels and stores the result in shared statics, which Levels() fills on first
 * use.
 */
#include "content/LevelData.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "content/BusData.h"
#include "content/DataChecker.h"
#include "content/DataFile.h"
#include "content/city/CityPlaces.h"
#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kerbside {
namespace {

using data::Checker;
using data::json;

// A place by name; its kind (the text before the colon) must be one of `kinds`.
StreetPlace PlaceValue(Checker& c, const PlaceMap& map, const json* value, const std::string& field,
                       std::initializer_list<const char*> kinds) {
    // After an earlier failure this returns an empty place quietly, so the first error is the one
    // reported.
    if (!c.ok() || !value) {
        return {};
    }
    if (!value->is_string() || value->get<std::string>().empty()) {
        c.Fail(field, "must be a non-empty text");
        return {};
    }
    const std::string name = value->get<std::string>();
    const auto place =
        std::find_if(map.begin(), map.end(), [&](const StreetPlace& p) { return p.name == name; });
    if (place == map.end()) {
        c.Fail(field, fmt::format("\"{}\" is not a place on the map", name));
        return {};
    }
    // "stop:market" gives "stop". A name without a colon gives the whole name, because substr then
    // runs to the end, so plain "start" is of kind "start".
    const std::string kind = name.substr(0, name.find(':'));
    if (std::none_of(kinds.begin(), kinds.end(), [&](const char* k) { return kind == k; })) {
        // Names only the first accepted kind, so `kinds` must not be empty and should begin with
        // the one most useful in a message.
        c.Fail(field, fmt::format("\"{}\" is not a {} place", name, *kinds.begin()));
        return {};
    }
    return *place;
}

StreetPlace Place(Checker& c, const PlaceMap& map, const json& object, const std::string& path,
                  const char* key, std::initializer_list<const char*> kinds) {
    return PlaceValue(c, map, c.Member(object, path, key), path + "." + key, kinds);
}

// Returns null on a missing or short list and also after any earlier failure, so a null check is
// enough for callers to stop. A `least` of 0 accepts an empty list.
const json* List(Checker& c, const json& object, const std::string& path, const char* key,
                 std::size_t least) {
    const json* list = c.Member(object, path, key);
    if (list && (!list->is_array() || list->size() < least)) {
        c.Fail(path + "." + key, least == 0 ? std::string("must be a list")
                                            : fmt::format("must list at least {}", least));
        return nullptr;
    }
    return c.ok() ? list : nullptr;
}

std::vector<StreetPlace> Route(Checker& c, const PlaceMap& map, const json& level,
                               const std::string& path) {
    std::vector<StreetPlace> route;
    // The route is optional: leaving it out gives an empty one without an error, but once present
    // it must be a list of known places.
    if (!level.contains("route")) {
        return route;
    }
    const json* list = List(c, level, path, "route", 0);
    for (std::size_t i = 0; list && i < list->size() && c.ok(); ++i) {
        route.push_back(PlaceValue(c, map, &(*list)[i], fmt::format("{}.route[{}]", path, i),
                                   {"via", "stop", "fuel", "bay", "cp", "finish", "start"}));
    }
    return route;
}

// Overload of the public Levels() for the readers: finds the list in a file's root object and
// insists on at least one level.
const json* Levels(Checker& c, const json& root) {
    if (!root.is_object()) {
        c.Fail("(file)", "must be an object with a \"levels\" list");
        return nullptr;
    }
    return List(c, root, "(file)", "levels", 1);
}

void ReadPickDrop(Checker& c, const PlaceMap& map, const json& root, LevelCatalog& out) {
    const json* levels = Levels(c, root);
    if (!levels) {
        return;
    }
    c.EachObject(*levels, "levels", [&](const json& j, const std::string& path) {
        PickDropLevelPlan level;
        level.LevelTime = c.Integer(j, path, "LevelTime", 10, 3600);
        level.LevelReward = c.Integer(j, path, "LevelReward", 0, 1000000);
        level.CollisionChances = c.Integer(j, path, "CollisionChances", 0, 100);
        level.start = Place(c, map, j, path, "start", {"start"});
        const json* stops = List(c, j, path, "stops", 1);
        // What the passenger mission needs to end every stop: walkers to wait for, spots to
        // wait at, figures to place and passengers on board to let off.
        int onBoard = 0;
        // Counts everyone picked up over the whole level and never falls, while onBoard drops as
        // passengers leave. Picking 4, then dropping 3 and picking 2, leaves 3 on board but 6
        // boarded, and it is the 6 that must fit the passenger pool.
        int boarded = 0;
        if (stops) {
            c.EachObject(*stops, path + ".stops", [&](const json& js, const std::string& sp) {
                StopPlan stop;
                stop.isFuelStop = js.value("isFuelStop", false);
                // The fuel flag is read first because it decides which kind of place the stop may
                // name.
                stop.place = Place(c, map, js, sp, "place", {stop.isFuelStop ? "fuel" : "stop"});
                stop.ToPick = c.Integer(js, sp, "ToPick", 0, kWaitingSpots);
                stop.ToDrop = c.Integer(js, sp, "ToDrop", 0, kPassengerPool);
                // The sums below mean nothing if one of the numbers was refused.
                if (!c.ok()) {
                    return;
                }
                // Drops are compared with the passengers on board before this stop's own pick-ups
                // are added. The first stop can therefore drop nobody, and nobody can get on and
                // off at the same stop.
                if (stop.isFuelStop && stop.ToPick + stop.ToDrop > 0) {
                    c.Fail(sp + ".ToPick", "a fuel stop has no passengers (ToPick and ToDrop 0)");
                } else if (!stop.isFuelStop && stop.ToPick + stop.ToDrop < 1) {
                    c.Fail(sp + ".ToPick", "a stop needs at least one passenger to pick or drop");
                } else if (stop.ToDrop > onBoard) {
                    c.Fail(sp + ".ToDrop", fmt::format("{} is more than the {} passengers on board",
                                                       stop.ToDrop, onBoard));
                } else if (boarded + stop.ToPick > kPassengerPool) {
                    c.Fail(sp + ".ToPick",
                           fmt::format("the level boards more than {} passengers", kPassengerPool));
                }
                // Updated only after the checks, which need the totals as they were on arrival.
                onBoard += stop.ToPick - stop.ToDrop;
                boarded += stop.ToPick;
                level.stops.push_back(stop);
            });
        }
        level.route = Route(c, map, j, path);
        out.pickDrop.push_back(std::move(level));
    });
}

void ReadParking(Checker& c, const PlaceMap& map, const json& root, LevelCatalog& out) {
    const json* levels = Levels(c, root);
    if (!levels) {
        return;
    }
    c.EachObject(*levels, "levels", [&](const json& j, const std::string& path) {
        ParkingLevelPlan level;
        level.CollisionAmountAllowed = c.Integer(j, path, "CollisionAmountAllowed", 0, 10);
        level.start = Place(c, map, j, path, "start", {"start"});
        level.bay = Place(c, map, j, path, "bay", {"bay"});
        const std::string manoeuvre = c.String(j, path, "manoeuvre");
        static const std::pair<const char*, ParkingKind> kKinds[] = {
            {"forward", ParkingKind::Forward},
            {"reverse", ParkingKind::Reverse},
            {"parallel", ParkingKind::Parallel}};
        const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                       [&](const auto& k) { return manoeuvre == k.first; });
        // Checking c.ok() first keeps an earlier error, such as a missing field, from being
        // followed by a misleading one about the manoeuvre.
        if (c.ok() && kind == std::end(kKinds)) {
            c.Fail(path + ".manoeuvre", "must be \"forward\", \"reverse\" or \"parallel\"");
        } else if (c.ok()) {
            level.manoeuvre = kind->second;
        }
        level.route = Route(c, map, j, path);
        out.parking.push_back(std::move(level));
    });
}

void ReadRoute(Checker& c, const PlaceMap& map, const json& root, LevelCatalog& out) {
    const json* levels = Levels(c, root);
    if (!levels) {
        return;
    }
    c.EachObject(*levels, "levels", [&](const json& j, const std::string& path) {
        RouteLevelPlan level;
        level.StartTime = c.Integer(j, path, "StartTime", 10, 3600);
        level.start = Place(c, map, j, path, "start", {"start"});
        const json* checkpoints = List(c, j, path, "checkpoints", 0);
        for (std::size_t i = 0; checkpoints && i < checkpoints->size() && c.ok(); ++i) {
            level.checkpoints.push_back(PlaceValue(
                c, map, &(*checkpoints)[i], fmt::format("{}.checkpoints[{}]", path, i), {"cp"}));
        }
        const json* seconds = List(c, j, path, "CP_Reward_time", 0);
        for (std::size_t i = 0; seconds && i < seconds->size() && c.ok(); ++i) {
            const json& v = (*seconds)[i];
            const std::string field = fmt::format("{}.CP_Reward_time[{}]", path, i);
            // The type is tested before the value is read, so 12.5 or "12" is refused. Reading as
            // long long lets a number too big for int fail the range test instead of being cut
            // down by get<int>().
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 600) {
                c.Fail(field, "must be a whole number of seconds from 0 to 600");
            } else {
                level.CP_Reward_time.push_back(v.get<int>());
            }
        }
        // Seconds belong to checkpoints by index, so 3 checkpoints need exactly 3 entries; two
        // empty lists also agree. The test is skipped after an error, since the loops above stop
        // early and leave the lists short.
        if (c.ok() && level.CP_Reward_time.size() != level.checkpoints.size()) {
            c.Fail(path + ".CP_Reward_time",
                   fmt::format("must give seconds for each of the {} checkpoints, not {}",
                               level.checkpoints.size(), level.CP_Reward_time.size()));
        }
        level.finish = Place(c, map, j, path, "finish", {"finish"});
        level.route = Route(c, map, j, path);
        out.route.push_back(std::move(level));
    });
}

// A static inside a function is built on the first call, so the catalogue is ready however early
// it is asked for.
LevelCatalog& Catalog() {
    static LevelCatalog catalog;
    return catalog;
}

// Kept apart from the catalogue so that an empty one left by a failed load is not taken for a
// loaded one.
bool& Loaded() {
    static bool loaded = false;
    return loaded;
}

}  // namespace

// Parses texts already in memory; `dir` only builds the file names given to the parser and the
// checkers. On failure `error` is set and nothing is returned, even if earlier files were fine.
std::optional<LevelCatalog> ParseLevels(const std::string& freeDrive, const std::string& pickDrop,
                                        const std::string& parking, const std::string& route,
                                        const PlaceMap& map, const std::filesystem::path& dir,
                                        std::string& error) {
    LevelCatalog out;
    // Holds a reference to the caller's text, so the table must not outlive this call.
    struct File {
        const char* name;
        const std::string& text;
        void (*read)(Checker&, const PlaceMap&, const json&, LevelCatalog&);
    };
    // The order decides which error is reported when several files are wrong. The plain functions
    // and the lambda share one pointer type, which works only while the lambda captures nothing.
    const File files[] = {
        {"freedrive.json", freeDrive,
         [](Checker& c, const PlaceMap& map, const json& root, LevelCatalog& o) {
             if (!root.is_object()) {
                 c.Fail("(file)", "must be an object with a \"start\" place");
                 return;
             }
             o.freeStart = Place(c, map, root, "(file)", "start", {"start"});
         }},
        {"pickdrop.json", pickDrop, ReadPickDrop},
        {"parking.json", parking, ReadParking},
        {"route.json", route, ReadRoute},
    };
    for (const File& f : files) {
        const std::string file = (dir / f.name).string();
        auto root = data::ParseDataJson(f.text, file, error);
        if (!root) {
            return std::nullopt;
        }
        Checker c(file);
        f.read(c, map, *root, out);
        if (!c.ok()) {
            error = c.error();
            return std::nullopt;
        }
    }
    return out;
}

std::optional<LevelCatalog> LoadLevels(const std::filesystem::path& dir, const PlaceMap& map,
                                       std::string& error) {
    std::string texts[4];
    // Must stay in the order of ParseLevels' text parameters, as the texts are passed on by index.
    // All four are read before any is parsed, so a missing file is reported ahead of a mistake
    // inside another.
    const char* names[] = {"freedrive.json", "pickdrop.json", "parking.json", "route.json"};
    for (int i = 0; i < 4; ++i) {
        auto text = data::ReadFile(dir / names[i], error);
        if (!text) {
            return std::nullopt;
        }
        texts[i] = std::move(*text);
    }
    return ParseLevels(texts[0], texts[1], texts[2], texts[3], map, dir, error);
}

PlaceMap CityMap(const CityDescription& city) {
    const CityPlan plan = PlanCity(city);
    PlaceMap map;
    for (const CityPlace& p : BuildCityPlaces(plan).places) {
        // The heading in degrees comes from the turned forward vector: 0 along +z, 90 along +x.
        // Any tilt is ignored, as f.y is not used.
        const Vector3 f = p.rotation * Vec3::forward;
        StreetPlace place{p.name, p.position, std::atan2(f.x, f.z) * Mathf::Rad2Deg};
        place.roadWidth = p.roadWidth;
        place.toCentre = p.toCentre;
        place.width = p.size.x;
        place.length = p.size.z;
        map.push_back(std::move(place));
    }
    return map;
}

bool LoadLevelCatalog(const std::filesystem::path& dataDir, std::string& error) {
    // The levels name places of the city; without one they are the starter streets' own.
    const CityDescription& city = CityCatalog();
    const bool onCity = !city.columns.empty();
    if (!onCity) {
        spdlog::warn("No city: the levels are the starter streets' own");
    }
    auto levels = onCity ? LoadLevels(dataDir / "levels", CityMap(city), error)
                         : LoadLevels(dataDir / "levels" / "starter", StreetPlaces(), error);
    if (levels) {
        // BuildGameplayScene chooses the streets by this flag, so levels and streets come from the
        // same set of places.
        levels->onCity = onCity;
    }
    Loaded() = levels.has_value();
    // A failed load replaces an earlier good catalogue with an empty one. Assigning in place also
    // changes what references returned by Levels() see, so pointers to single levels must not be
    // kept across a load.
    Catalog() = levels ? std::move(*levels) : LevelCatalog{};
    return Loaded();
}

const LevelCatalog& Levels() {
    // After a failure the flag stays false, so each later call tries the files again and logs
    // again. Callers still get a catalogue, but its lists may be empty and need checking before
    // use.
    if (!Loaded()) {
        std::string error;
        if (!LoadLevelCatalog(GameDataDir(), error)) {
            spdlog::error("{}", error);
        }
    }
    return Catalog();
}

// A negative mode writes nothing. Otherwise the mode is saved, and the level only if it is above 0
// and the mode has a key for it; with level 0 the player's saved level stays as it was.
void WriteLevelChoice(PrefsStore& prefs, int mode, int level) {
    if (mode < 0) {
        return;
    }
    prefs.SetInt(keys::Mode, mode);
    const char* key = CurrentLevelKey(static_cast<GameMode>(mode));
    if (key && level > 0) {
        prefs.SetInt(key, level);
    }
}

}  // namespace kerbside
