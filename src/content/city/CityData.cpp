/*
 * Reads the city description from JSON, checks it and hands it out as one shared catalogue.
 * ParseCity walks the sections through a Reader and carries on after a failure, so a half-filled
 * description is held back by one ok() test at the end. The grid comes first because later
 * sections are checked against the junction names made from it. Road places are matched to the
 * gaps last, when their lists have stopped growing. CityCatalog loads the file on first use and
 * remembers that it tried.
 */
#include "content/city/CityData.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "content/BusData.h"
#include "content/DataChecker.h"

namespace kerbside {
namespace {

using nlohmann::json;

// Adds the city's own value shapes to the general checker. A method that finds bad input calls
// Fail and still returns something, so callers have to ask ok() before they rely on the result.
class Reader : public data::Checker {
public:
    using data::Checker::Checker;

    // Reads grid line positions. The loop stops at the first bad entry: [0, 60, 130] passes, while
    // [0, 50, 120] stops at 50, because the step is under 60, and returns {0, 50} with the failure
    // recorded.
    std::vector<float> Ascending(const json& object, const std::string& path, const char* key,
                                 std::size_t least) {
        std::vector<float> out;
        const json* v = Member(object, path, key);
        if (!v) {
            return out;
        }
        bool good = v->is_array() && v->size() >= least;
        for (std::size_t i = 0; good && i < v->size(); ++i) {
            good = (*v)[i].is_number();
            if (good) {
                out.push_back((*v)[i].get<float>());
                good = i == 0 || out[i] - out[i - 1] >= 60.0f;
            }
        }
        if (!good) {
            Fail(path + "." + key,
                 fmt::format("must hold at least {} numbers rising by 60 or more", least));
        }
        return out;
    }

    // Reads indexes of grid lines, not positions. With a count of 4 the values 0 to 3 pass. An
    // empty list is accepted, and repeated values are kept.
    std::vector<int> Indexes(const json& object, const std::string& path, const char* key,
                             int count) {
        std::vector<int> out;
        const json* v = Member(object, path, key);
        if (!v) {
            return out;
        }
        bool good = v->is_array();
        for (std::size_t i = 0; good && i < v->size(); ++i) {
            good = (*v)[i].is_number_integer() && (*v)[i].get<int>() >= 0 &&
                   (*v)[i].get<int>() < count;
            if (good) {
                out.push_back((*v)[i].get<int>());
            }
        }
        if (!good) {
            Fail(path + "." + key, fmt::format("must list grid lines from 0 to {}", count - 1));
        }
        return out;
    }

    // The file's [x, z] lands in the vector's x and y, so y means z wherever a pair is used.
    Vector2 Pair(const json& object, const std::string& path, const char* key) {
        const json* v = Member(object, path, key);
        if (!v) {
            return Vector2(0.0f);
        }
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
            Fail(path + "." + key, "must be two numbers [x, z]");
            return Vector2(0.0f);
        }
        return {(*v)[0].get<float>(), (*v)[1].get<float>()};
    }

    std::string Junction(const json& object, const std::string& path, const char* key,
                         const std::set<std::string>& junctions) {
        std::string name = String(object, path, key);
        // The name is looked up only while nothing has failed, so a field that could not be read
        // is not also reported as an unknown junction.
        if (ok() && !junctions.contains(name)) {
            Fail(path + "." + key, "\"" + name + "\" is not a junction of the grid");
        }
        return name;
    }

    // Reads a single named road place, such as the start. A missing or wrongly typed value gives a
    // default place.
    CityRoadPlace Place(const json& object, const std::string& path, const char* key,
                        const std::set<std::string>& junctions) {
        CityRoadPlace p;
        const json* v = Member(object, path, key);
        if (!v) {
            return p;
        }
        const std::string pp = path + "." + key;
        if (!v->is_object()) {
            Fail(pp, "must be an object");
            return p;
        }
        RoadPlace(*v, pp, junctions, p);
        return p;
    }

    // Fills a place from an object already found, so single places and list entries share the same
    // rules. It checks that both junctions exist but not that a road joins them; ParseCity does
    // that once the gaps are known.
    void RoadPlace(const json& v, const std::string& pp, const std::set<std::string>& junctions,
                   CityRoadPlace& p) {
        p.name = String(v, pp, "name");
        p.from = Junction(v, pp, "from", junctions);
        p.to = Junction(v, pp, "to", junctions);
        const std::string side = String(v, pp, "side");
        if (ok() && side != "right" && side != "left") {
            Fail(pp + ".side", "must be \"right\" or \"left\"");
        }
        p.rightSide = side == "right";
        // The limits keep the position away from both 0 and 1.
        p.at = Number(v, pp, "at", 0.15f, 0.85f);
    }
};

// Takes the column and row back out of two junction names and wants exactly one step between them.
// j1-2 and j2-2 give 1 + 0 and pass; j0-0 and j1-1 give 2 and fail, as does a junction paired with
// itself. Whether the names are on the grid is for the caller to check.
bool Neighbours(const std::string& a, const std::string& b) {
    int ac = 0, ar = 0, bc = 0, br = 0;
    if (std::sscanf(a.c_str(), "j%d-%d", &ac, &ar) != 2 ||
        std::sscanf(b.c_str(), "j%d-%d", &bc, &br) != 2) {
        return false;
    }
    return std::abs(ac - bc) + std::abs(ar - br) == 1;
}

bool Style(const std::string& s) {
    return std::find(std::begin(kBuildingStyles), std::end(kBuildingStyles), s) !=
           std::end(kBuildingStyles);
}

// The one city of the program, built empty on the first call. References handed out by CityCatalog
// point at this object, so a later load changes what they show.
CityDescription& Catalog() {
    static CityDescription city;
    return city;
}

// Kept apart from the city because an empty city cannot tell a failed load from one not yet
// attempted.
bool& CatalogTried() {
    static bool tried = false;
    return tried;
}

}  // namespace

// Neighbours parses this format back, column first, so the two must change together.
std::string JunctionName(int column, int row) {
    return fmt::format("j{}-{}", column, row);
}

// Returns nothing and sets the error when the text is not valid JSON or any check fails; a partly
// read city is never returned.
std::optional<CityDescription> ParseCity(const std::string& text, const std::string& file,
                                         std::string& error) {
    const std::optional<json> parsed = data::ParseDataJson(text, file, error);
    if (!parsed) {
        return std::nullopt;
    }
    const json& root = *parsed;
    Reader c(file);
    CityDescription d;
    if (!root.is_object()) {
        error = fmt::format("{}: (file): must be an object", file);
        return std::nullopt;
    }
    const std::string top = "city";
    // The upper limit, 1073741824, fits in an int, and the lower one rules out negatives, so the
    // cast keeps the value.
    d.seed = static_cast<unsigned>(c.Integer(root, top, "seed", 0, 1 << 30));
    if (const json* grid = c.Member(root, top, "grid")) {
        if (!grid->is_object()) {
            c.Fail("grid", "must be an object");
        } else {
            // Three lines each way make a city of at least two blocks by two.
            d.columns = c.Ascending(*grid, "grid", "columns", 3);
            d.rows = c.Ascending(*grid, "grid", "rows", 3);
        }
    }
    // Every crossing of a column and a row: 3 columns and 4 rows give 12 names, from j0-0 to j2-3.
    // If the grid could not be read the set may be empty, and then no junction is accepted.
    std::set<std::string> junctions;
    for (std::size_t i = 0; i < d.columns.size(); ++i) {
        for (std::size_t j = 0; j < d.rows.size(); ++j) {
            junctions.insert(JunctionName(static_cast<int>(i), static_cast<int>(j)));
        }
    }
    d.laneWidth = c.Number(root, top, "laneWidth", 2.8f, 4.5f);
    if (const json* av = c.Member(root, top, "avenues")) {
        if (!av->is_object()) {
            c.Fail("avenues", "must be an object");
        } else {
            // The line counts bound the indexes, so the grid has to be read before the avenues.
            d.avenueColumns =
                c.Indexes(*av, "avenues", "columns", static_cast<int>(d.columns.size()));
            d.avenueRows = c.Indexes(*av, "avenues", "rows", static_cast<int>(d.rows.size()));
        }
    }
    if (const json* gaps = c.Member(root, top, "gaps")) {
        if (!gaps->is_array()) {
            c.Fail("gaps", "must be a list of junction pairs");
        }
        // Testing ok() in the loop also skips the list when an earlier section has failed or when
        // it is not an array at all.
        for (std::size_t i = 0; c.ok() && i < gaps->size(); ++i) {
            const std::string gp = fmt::format("gaps[{}]", i);
            const json& g = (*gaps)[i];
            if (!g.is_array() || g.size() != 2 || !g[0].is_string() || !g[1].is_string()) {
                c.Fail(gp, "must be two junction names");
                break;
            }
            const std::string a = g[0].get<std::string>();
            const std::string b = g[1].get<std::string>();
            if (!junctions.contains(a) || !junctions.contains(b)) {
                c.Fail(gp, "names a junction that is not on the grid");
            } else if (!Neighbours(a, b)) {
                c.Fail(gp, "\"" + a + "\" and \"" + b + "\" are not neighbours on the grid");
            }
            // A pair that failed above is stored too; that does no harm, as the final ok() test
            // throws the whole description away.
            d.gaps.emplace_back(a, b);
        }
    }
    if (const json* districts = c.Member(root, top, "districts")) {
        if (!districts->is_array()) {
            c.Fail("districts", "must be a list");
        }
        c.EachObject(*districts, "districts", [&](const json& v, const std::string& dp) {
            CityDistrict district;
            district.name = c.String(v, dp, "name");
            district.style = c.String(v, dp, "style");
            if (c.ok() && !Style(district.style)) {
                c.Fail(dp + ".style", "\"" + district.style +
                                          "\" is not one of downtown, shops, residential, "
                                          "industrial");
            }
            district.min = c.Pair(v, dp, "min");
            district.max = c.Pair(v, dp, "max");
            // Both sides must be strictly larger, so a district has an area: min [100, 0] with max
            // [100, 50] fails on x.
            if (c.ok() && (district.max.x <= district.min.x || district.max.y <= district.min.y)) {
                c.Fail(dp + ".max", "must lie above and right of min");
            }
            d.districts.push_back(district);
        });
    }
    d.defaultStyle = c.String(root, top, "defaultStyle");
    if (c.ok() && !Style(d.defaultStyle)) {
        c.Fail("defaultStyle", "\"" + d.defaultStyle + "\" is not a building style");
    }
    if (const json* sem = c.Member(root, top, "semaphores")) {
        if (!sem->is_array()) {
            c.Fail("semaphores", "must be a list of junction names");
        }
        for (std::size_t i = 0; c.ok() && i < sem->size(); ++i) {
            const json& v = (*sem)[i];
            // The type test comes first because get would throw on a value that is not a string.
            if (!v.is_string() || !junctions.contains(v.get<std::string>())) {
                c.Fail(fmt::format("semaphores[{}]", i), "must name a junction of the grid");
                break;
            }
            d.semaphores.push_back(v.get<std::string>());
        }
    }
    if (const json* t = c.Member(root, top, "tunnel")) {
        if (!t->is_object()) {
            c.Fail("tunnel", "must be an object");
        } else {
            d.tunnelFrom = c.Junction(*t, "tunnel", "from", junctions);
            d.tunnelTo = c.Junction(*t, "tunnel", "to", junctions);
            // This also rules out a tunnel whose two ends are the same junction.
            if (c.ok() && !Neighbours(d.tunnelFrom, d.tunnelTo)) {
                c.Fail("tunnel.to", "must be a neighbour of tunnel.from");
            }
            d.tunnelLength = c.Number(*t, "tunnel", "length", 20.0f, 200.0f);
        }
    }
    // Must be read before the starts list, which reserves this place's name.
    d.start = c.Place(root, top, "start", junctions);
    // Lists of road places; names are unique within a list. Only the stops must be there.
    const auto placeList = [&](const char* key, const char* noun, bool required,
                               std::vector<CityRoadPlace>& out) {
        // A required list goes through Member, as other mandatory fields do. An optional one is
        // looked up only after contains, since indexing a const json with a missing key is not
        // allowed.
        const json* list =
            required ? c.Member(root, top, key) : (root.contains(key) ? &root[key] : nullptr);
        if (!list) {
            return;
        }
        // An empty list is refused only where the list is required.
        if (!list->is_array() || (required && list->empty())) {
            c.Fail(key, required ? "must list at least one bus stop" : "must be a list");
            return;
        }
        // A level start may not take free drive's name either.
        std::set<std::string> names;
        // Comparing addresses picks out the starts list alone; the other lists may reuse the name.
        if (&out == &d.starts) {
            names.insert(d.start.name);
        }
        c.EachObject(*list, key, [&](const json& v, const std::string& sp) {
            CityRoadPlace p;
            c.RoadPlace(v, sp, junctions, p);
            // insert reports false in second when the name is already in the set, which marks the
            // duplicate.
            if (c.ok() && !names.insert(p.name).second) {
                c.Fail(sp + ".name", "\"" + p.name + "\" is used by another " + noun);
            }
            out.push_back(p);
        });
    };
    placeList("starts", "start", false, d.starts);
    placeList("stops", "stop", true, d.stops);
    placeList("checkpoints", "checkpoint", false, d.checkpoints);
    placeList("finishes", "finish", false, d.finishes);
    d.fuel = c.Place(root, top, "fuel", junctions);
    if (const json* parks = c.Member(root, top, "carParks")) {
        if (!parks->is_array()) {
            c.Fail("carParks", "must be a list");
        }
        // Blocks already taken, as column and row, so that no two car parks share one.
        std::set<std::pair<int, int>> blocks;
        c.EachObject(*parks, "carParks", [&](const json& v, const std::string& pp) {
            CityCarPark park;
            park.name = c.String(v, pp, "name");
            // A block lies between a grid line and the next, so there is one block fewer than
            // lines: 4 columns allow 0 to 2. The cast comes before the subtraction so that an
            // empty grid gives -2 and not a huge unsigned number.
            park.column = c.Integer(v, pp, "column", 0, static_cast<int>(d.columns.size()) - 2);
            park.row = c.Integer(v, pp, "row", 0, static_cast<int>(d.rows.size()) - 2);
            park.bays = c.Integer(v, pp, "bays", 1, 24);
            // Without this key the width keeps the default of CityCarPark.
            if (v.contains("bayWidth")) {
                park.bayWidth = c.Number(v, pp, "bayWidth", 3.4f, 6.0f);
            }
            if (c.ok() && !blocks.insert({park.column, park.row}).second) {
                c.Fail(pp + ".column", "the block already holds a car park");
            }
            if (v.contains("parked")) {
                const json& parked = v["parked"];
                const bool list = parked.is_array();
                for (std::size_t i = 0; c.ok() && list && i < parked.size(); ++i) {
                    const json& n = parked[i];
                    // Bays are numbered from 1, so with 6 bays 1 and 6 pass while 0 and 7 fail.
                    // The bay count must therefore be read before this list.
                    if (!n.is_number_integer() || n.get<int>() < 1 || n.get<int>() > park.bays) {
                        c.Fail(fmt::format("{}.parked[{}]", pp, i),
                               fmt::format("must be a bay number from 1 to {}", park.bays));
                    } else {
                        park.parked.push_back(n.get<int>());
                    }
                }
                if (c.ok() && !list) {
                    c.Fail(pp + ".parked", "must be a list of bay numbers");
                }
            }
            if (v.contains("kerbBays")) {
                const json& kerb = v["kerbBays"];
                // A list of more than 4 counts as wrong in the same way as a value that is no
                // list: its elements are skipped and one message covers both.
                const bool list = kerb.is_array() && kerb.size() <= 4;
                for (std::size_t i = 0; c.ok() && list && i < kerb.size(); ++i) {
                    park.kerbBays.push_back(c.Element(kerb, pp + ".kerbBays", i, 16.0f, 26.0f));
                }
                if (c.ok() && !list) {
                    c.Fail(pp + ".kerbBays", "must list at most 4 bay lengths");
                }
            }
            d.carParks.push_back(park);
        });
    }
    // Gathers each place with its field name for the messages. The pointers reach into the vectors
    // of d, so this has to come after the last push_back to them; growth could move the elements.
    std::vector<std::pair<std::string, const CityRoadPlace*>> roadPlaces{{"start", &d.start},
                                                                         {"fuel", &d.fuel}};
    for (auto [key, list] :
         {std::pair{"starts", &d.starts}, std::pair{"stops", &d.stops},
          std::pair{"checkpoints", &d.checkpoints}, std::pair{"finishes", &d.finishes}}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            roadPlaces.emplace_back(fmt::format("{}[{}]", key, i), &(*list)[i]);
        }
    }
    for (const auto& [field, p] : roadPlaces) {
        // A place needs a single stretch of road, so its junctions must be one step apart.
        if (c.ok() && !Neighbours(p->from, p->to)) {
            c.Fail(field + ".to", "must be a neighbour of " + field + ".from");
        }
        for (const auto& [a, b] : d.gaps) {
            // Roads have no direction here: a gap of j0-0 and j1-0 also rules out a place running
            // from j1-0 to j0-0.
            if (c.ok() && ((p->from == a && p->to == b) || (p->from == b && p->to == a))) {
                c.Fail(field, "lies on a road left out by gaps");
            }
        }
    }
    if (const json* b = c.Member(root, top, "boundary")) {
        if (!b->is_object()) {
            c.Fail("boundary", "must be an object");
        } else {
            d.boundaryMargin = c.Number(*b, "boundary", "margin", 20.0f, 300.0f);
            d.wallHeight = c.Number(*b, "boundary", "wallHeight", 1.5f, 10.0f);
        }
    }
    d.cellSize = c.Number(root, top, "cellSize", 50.0f, 1000.0f);
    // The gate for everything above. Any new section must report through c before this point or
    // its errors are lost.
    if (!c.ok()) {
        error = c.error();
        return std::nullopt;
    }
    return d;
}

// The path is passed on as text so that messages about the content name the file.
std::optional<CityDescription> LoadCity(const std::filesystem::path& file, std::string& error) {
    const auto text = data::ReadFile(file, error);
    if (!text) {
        return std::nullopt;
    }
    return ParseCity(*text, file.string(), error);
}

bool LoadCityCatalog(const std::filesystem::path& dataDir, std::string& error) {
    // Set before loading, so a failed attempt counts and CityCatalog does not repeat it.
    CatalogTried() = true;
    auto city = LoadCity(dataDir / "city.json", error);
    if (!city) {
        // A failed reload drops the city loaded before, leaving the default description rather
        // than old data.
        Catalog() = CityDescription{};
        return false;
    }
    Catalog() = std::move(*city);
    return true;
}

// Loads from the game's data directory unless LoadCityCatalog was called before. A failure is
// logged on that first call; later calls return the default city without another message, so
// callers must cope with an empty grid.
const CityDescription& CityCatalog() {
    if (!CatalogTried()) {
        std::string error;
        if (!LoadCityCatalog(GameDataDir(), error)) {
            spdlog::error("{}", error);
        }
    }
    return Catalog();
}

}  // namespace kerbside
