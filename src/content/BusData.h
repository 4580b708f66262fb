#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/object/Math.h"

namespace kerbside {

struct BusPaint {
    Vector4 base{1.0f};
    Vector4 accent{1.0f};
    int pattern = 0;
};

struct BusWheelDesign {
    float radius = 0.5f;
    float mass = 80.0f;
    float suspensionDistance = 0.3f;
    float spring = 150000.0f;
    float damper = 15000.0f;
    float targetPosition = 0.5f;
};

// What the garage shows of a bus: its price and its four statistic bars, each out of 100.
struct BusGarage {
    int Price = 0;
    float speed = 0.0f;
    float grip = 0.0f;
    float nitro = 0.0f;
    float handling = 0.0f;
};

// One bus of data/buses.json: its body, its handling and its paints. The list order is the
// garage's and the level set-up's bus order.
struct BusDesign {
    std::string name;
    std::string style;  // city, midi, school, double, coach, electric
    float length = 12.0f;
    float width = 2.55f;
    float height = 3.0f;
    float frontOverhang = 2.7f;
    float wheelbase = 6.0f;
    float track = 2.1f;
    float mass = 12000.0f;
    Vector3 centerOfMass{0.0f};
    int MaxSpeed = 50;
    std::vector<int> SpeedForGears;
    float MotorForce = 2000.0f;
    float BrakeForce = 9000.0f;
    float Drag = 0.3f;
    float MaxSteerAngle = 40.0f;
    float TurnForce = 3.0f;
    float BackToNormalTurnForce = 4.0f;
    BusWheelDesign wheel;
    int doors = 2;
    std::vector<BusPaint> paints;
    BusGarage garage;
};

inline constexpr int kBusCount = 6;
inline constexpr int kPaintsPerBus = 5;
inline constexpr const char* kBusStyles[] = {"city",   "midi",  "school",
                                             "double", "coach", "electric"};

// Parses and checks the bus list. On a problem, `error` is one line naming the file, the
// field and what is wrong, and nothing is returned.
std::optional<std::vector<BusDesign>> ParseBuses(const std::string& text, const std::string& file,
                                                 std::string& error);
std::optional<std::vector<BusDesign>> LoadBuses(const std::filesystem::path& file,
                                                std::string& error);

// The game's bus list, from the data folder. Load once at start-up; a failure leaves the list
// empty and says why.
bool LoadBusCatalog(const std::filesystem::path& dataDir, std::string& error);
// The loaded list (loaded from the built-in data folder on first use if nobody did).
const std::vector<BusDesign>& BusCatalog();
// The saved bus choice as a place in the catalogue; a choice outside it falls back to bus 0
// with a warning. Scene builders read it once and hand the number on.
int SelectedBusIndex();
// The folder of the game's data files: the built-in one unless set.
std::filesystem::path GameDataDir();
void SetGameDataDir(const std::filesystem::path& dir);

}  // namespace kerbside
