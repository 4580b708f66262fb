/*
 * Turns the JSON bus list into BusDesign records and keeps them in one process-wide catalogue.
 * LoadBuses reads the file, ParseBuses checks the shape of the list and ReadBus reads each entry
 * through a shared Checker, whose failure makes the whole list be refused. BusCatalog loads the
 * catalogue on first use from GameDataDir, so a different data folder has to be set before that.
 * SelectedBusIndex checks the saved choice against the size of the list.
 */
#include "content/BusData.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "content/DataChecker.h"
#include "content/DataFile.h"
#include "core/PrefKeys.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/Application.h"

namespace kerbside {
namespace {

using data::Checker;
using nlohmann::json;

// Gear thresholds are speeds like MaxSpeed, with room above the fastest bus's top speed.
constexpr long long kMaxGearSpeed = 400;

// Reads one entry field by field. After a failure the design returned may be half filled;
// ParseBuses checks the Checker and throws the whole list away, so such a design does not get out.
BusDesign ReadBus(Checker& c, const json& b, const std::string& path) {
    BusDesign s;
    if (!b.is_object()) {
        c.Fail(path, "must be an object");
        return s;
    }
    s.name = c.String(b, path, "name");
    s.style = c.String(b, path, "style");
    // Skipped once anything has failed, because the style may then hold no real value to compare.
    if (c.ok() &&
        std::find(std::begin(kBusStyles), std::end(kBusStyles), s.style) == std::end(kBusStyles)) {
        c.Fail(path + ".style",
               "\"" + s.style + "\" is not one of city, midi, school, double, coach, electric");
    }
    s.length = c.Number(b, path, "length", 6.0f, 15.0f);
    s.width = c.Number(b, path, "width", 2.0f, 2.6f);
    s.height = c.Number(b, path, "height", 2.5f, 4.5f);
    s.frontOverhang = c.Number(b, path, "frontOverhang", 0.8f, 4.0f);
    s.wheelbase = c.Number(b, path, "wheelbase", 3.0f, 9.0f);
    s.track = c.Number(b, path, "track", 1.5f, 2.4f);
    // Both lengths run back from the front end, so their sum is how far back the rear axle sits. A
    // bus 12 long with an overhang of 2.7 and a wheelbase of 6 gives 8.7, within the limit of
    // 11.5; 4 and 9 give 13 and are refused.
    if (c.ok() && s.frontOverhang + s.wheelbase > s.length - 0.5f) {
        c.Fail(path + ".wheelbase",
               "the rear axle must sit inside the body (frontOverhang + "
               "wheelbase must be at least 0.5 less than length)");
    }
    s.mass = c.Number(b, path, "mass", 1000.0f, 40000.0f);
    // Inside the body: the root sits on the ground at the middle of the bus.
    if (const json* com = c.Member(b, path, "centerOfMass")) {
        if (!com->is_array() || com->size() != 3) {
            c.Fail(path + ".centerOfMass", "must be three numbers [x, y, z]");
        } else {
            const std::string cp = path + ".centerOfMass";
            // The limits come from the width, height and length read above, so those must be read
            // first. A bus 2.55 wide, 3 high and 12 long allows x within 1.275 of the middle, y
            // from 0 to 3 and z within 6.
            s.centerOfMass = Vector3(c.Element(*com, cp, 0, -s.width * 0.5f, s.width * 0.5f),
                                     c.Element(*com, cp, 1, 0.0f, s.height),
                                     c.Element(*com, cp, 2, -s.length * 0.5f, s.length * 0.5f));
        }
    }
    s.MaxSpeed = c.Integer(b, path, "MaxSpeed", 1, 200);
    if (const json* gears = c.Member(b, path, "SpeedForGears")) {
        bool good = gears->is_array() && gears->size() >= 2;
        for (std::size_t i = 0; good && i < gears->size(); ++i) {
            // The range is tested as long long before the value is narrowed to int below. A number
            // written with a fraction, such as 10.0, is not an integer to the JSON library and is
            // refused.
            good = (*gears)[i].is_number_integer() && (*gears)[i].get<long long>() >= 0 &&
                   (*gears)[i].get<long long>() <= kMaxGearSpeed;
            if (good) {
                s.SpeedForGears.push_back((*gears)[i].get<int>());
            }
            // The value is already stored, so the last two entries can be compared. The list 0,
            // 10, 10 fails at its third entry, because equal thresholds are not ascending.
            if (good && i > 0) {
                good = s.SpeedForGears[i] > s.SpeedForGears[i - 1];
            }
        }
        if (!good) {
            c.Fail(path + ".SpeedForGears",
                   fmt::format("must hold at least two whole numbers from 0 to {} in strictly "
                               "ascending order",
                               kMaxGearSpeed));
        }
    }
    s.MotorForce = c.Number(b, path, "MotorForce", 1.0f, 100000.0f);
    s.BrakeForce = c.Number(b, path, "BrakeForce", 0.0f, 200000.0f);
    s.Drag = c.Number(b, path, "Drag", 0.0f, 10.0f);
    s.MaxSteerAngle = c.Number(b, path, "MaxSteerAngle", 5.0f, 60.0f);
    s.TurnForce = c.Number(b, path, "TurnForce", 0.1f, 100.0f);
    s.BackToNormalTurnForce = c.Number(b, path, "BackToNormalTurnForce", 0.1f, 100.0f);
    if (const json* w = c.Member(b, path, "wheel")) {
        const std::string wp = path + ".wheel";
        if (!w->is_object()) {
            c.Fail(wp, "must be an object");
        } else {
            s.wheel.radius = c.Number(*w, wp, "radius", 0.2f, 1.0f);
            s.wheel.mass = c.Number(*w, wp, "mass", 1.0f, 500.0f);
            s.wheel.suspensionDistance = c.Number(*w, wp, "suspensionDistance", 0.05f, 1.0f);
            s.wheel.spring = c.Number(*w, wp, "spring", 1.0f, 1e7f);
            s.wheel.damper = c.Number(*w, wp, "damper", 0.0f, 1e6f);
            s.wheel.targetPosition = c.Number(*w, wp, "targetPosition", 0.0f, 1.0f);
        }
    }
    s.doors = c.Integer(b, path, "doors", 1, 3);
    if (const json* g = c.Member(b, path, "garage")) {
        const std::string gp = path + ".garage";
        if (!g->is_object()) {
            c.Fail(gp, "must be an object");
        } else {
            s.garage.Price = c.Integer(*g, gp, "Price", 0, 10000000);
            s.garage.speed = c.Number(*g, gp, "speed", 0.0f, 100.0f);
            s.garage.grip = c.Number(*g, gp, "grip", 0.0f, 100.0f);
            s.garage.nitro = c.Number(*g, gp, "nitro", 0.0f, 100.0f);
            s.garage.handling = c.Number(*g, gp, "handling", 0.0f, 100.0f);
        }
    }
    if (const json* paints = c.Member(b, path, "paints")) {
        if (!paints->is_array() || paints->size() != kPaintsPerBus) {
            c.Fail(path + ".paints", fmt::format("must list exactly {} paints", kPaintsPerBus));
        } else {
            c.EachObject(*paints, path + ".paints", [&](const json& p, const std::string& pp) {
                BusPaint paint;
                paint.base = c.Colour(p, pp, "base");
                paint.accent = c.Colour(p, pp, "accent");
                paint.pattern = c.Integer(p, pp, "pattern", 0, 2);
                s.paints.push_back(paint);
            });
        }
    }
    return s;
}

// The one list behind LoadBusCatalog and BusCatalog. Loading again replaces its contents, so
// references to single buses must not be kept across a load.
std::vector<BusDesign>& Catalog() {
    static std::vector<BusDesign> catalog;
    return catalog;
}

}  // namespace

std::optional<std::vector<BusDesign>> ParseBuses(const std::string& text, const std::string& file,
                                                 std::string& error) {
    const std::optional<json> parsed = data::ParseDataJson(text, file, error);
    if (!parsed) {
        return std::nullopt;
    }
    const json& root = *parsed;
    Checker c(file);
    std::vector<BusDesign> buses;
    // A root that is not an object is not searched, and the first branch below reports it. When
    // "buses" is missing the list is null, no branch runs, and the result rests on the Checker
    // having noted the failure.
    const json* list = root.is_object() ? c.Member(root, "(file)", "buses") : nullptr;
    if (!root.is_object()) {
        c.Fail("(file)", "must be an object with a \"buses\" list");
    } else if (list && (!list->is_array() || list->size() != kBusCount)) {
        c.Fail("buses", fmt::format("must list exactly {} buses", kBusCount));
    } else if (list) {
        // Stops at the first bad bus, so the reported path, such as buses[2], belongs to that
        // entry.
        for (std::size_t i = 0; i < list->size() && c.ok(); ++i) {
            buses.push_back(ReadBus(c, (*list)[i], fmt::format("buses[{}]", i)));
        }
    }
    if (!c.ok()) {
        error = c.error();
        return std::nullopt;
    }
    return buses;
}

std::optional<std::vector<BusDesign>> LoadBuses(const std::filesystem::path& file,
                                                std::string& error) {
    const auto text = data::ReadFile(file, error);
    if (!text) {
        return std::nullopt;
    }
    return ParseBuses(*text, file.string(), error);
}

namespace {
// An empty path means that no folder has been set.
std::filesystem::path& DataDirOverride() {
    static std::filesystem::path dir;
    return dir;
}

// An installed game keeps its data beside the program (bin/ → share/kerbside); a build run
// from its build folder reads the source tree's.
std::filesystem::path BuiltInDataDir() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path exe = Application::executableDir();
        if (!exe.empty()) {
            // With an error code the file test returns false on trouble instead of throwing, and
            // the source tree's folder is used. The choice is made once and kept for the rest of
            // the run.
            std::error_code ec;
            std::filesystem::path installed = exe / KERBSIDE_INSTALLED_DATA_DIR;
            if (std::filesystem::is_regular_file(installed / "buses.json", ec)) {
                return installed.lexically_normal();
            }
        }
        return std::filesystem::path(KERBSIDE_DATA_DIR);
    }();
    return dir;
}
}  // namespace

std::filesystem::path GameDataDir() {
    return DataDirOverride().empty() ? BuiltInDataDir() : DataDirOverride();
}

// An empty path brings back the built-in folder. A catalogue that is already loaded is not read
// again, so call this before the first BusCatalog.
void SetGameDataDir(const std::filesystem::path& dir) {
    DataDirOverride() = dir;
}

bool LoadBusCatalog(const std::filesystem::path& dataDir, std::string& error) {
    auto buses = LoadBuses(dataDir / "buses.json", error);
    // A failed load also drops the list that was there before, so old buses do not linger under a
    // new folder.
    if (!buses) {
        Catalog().clear();
        return false;
    }
    Catalog() = std::move(*buses);
    return true;
}

const std::vector<BusDesign>& BusCatalog() {
    // Empty counts as not loaded, so after a failed load the next call tries again and logs again.
    if (Catalog().empty()) {
        std::string error;
        if (!LoadBusCatalog(GameDataDir(), error)) {
            spdlog::error("{}", error);
        }
    }
    return Catalog();
}

// With six buses the valid choices are 0 to 5, and a saved 6 gives 0. An empty catalogue also
// gives 0, so a caller must check that the list has entries before indexing it.
int SelectedBusIndex() {
    const int saved = PlayerPrefs::GetInt(keys::SelectedVehicle, 0);
    const int count = static_cast<int>(BusCatalog().size());
    if (saved < 0 || saved >= count) {
        spdlog::warn("Saved bus {} is not in the bus list; driving bus 0", saved);
        return 0;
    }
    return saved;
}

}  // namespace kerbside
