/*
 * Turns the loaded level catalogue into scene objects and into goals for the hands-free driver.
 * The layout is built once, with each level appended in catalogue order, so an index into the
 * set-up's or the mission's lists means the same level as in the catalogue. The later lookups rely
 * on that: they read the saved mode and level at each call and index the catalogue again. Bay
 * geometry comes from one conversion for both the built bay and the driver. The catalogue must be
 * loaded before anything here is called.
 */
#include "content/LevelLayout.h"

#include <algorithm>
#include <string>

#include "content/LevelData.h"
#include "content/LevelProps.h"
#include "content/PassengerFigure.h"
#include "content/TriggerLayers.h"
#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "level/LevelIndex.h"
#include "level/LevelInitializer.h"
#include "level/StartPoint.h"
#include "passengers/BusStop.h"
#include "passengers/MyPassengerSystem.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kerbside {
namespace {

// An empty object that only carries a pose. The place's position and rotation are applied after
// parenting, as a world pose.
Transform* Marker(const char* name, Transform* parent, const StreetPlace& place) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform()->SetPositionAndRotation(place.position, place.rotation());
    return o->transform();
}

// The position is local to the parent, so the box moves and turns with the stop, arch or bay it
// belongs to. All triggers share one layer, and the tag tells them apart.
GameObject* Trigger(const char* name, const char* tag, Transform* parent, const Vector3& at,
                    const Vector3& size) {
    GameObject* o = GameObject::Create(name, parent);
    o->SetTag(tag);
    o->SetLayer(kPlayerTriggerLayer);
    o->transform()->SetLocalPosition(at);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetTrigger(true);
    box->SetSize(size);
    return o;
}

// Across the whole road under the arch.
void GateTrigger(const char* name, const char* tag, GameObject* arch, const StreetPlace& gate) {
    // The arch stands at the gate's place, which may be off the middle of the road, so the box is
    // shifted sideways by toCentre. On a road 10 wide it is 12 across, one unit over each edge.
    // Centred at 3 and 6 high, it reaches down to the ground.
    Trigger(name, tag, arch->transform(), {-gate.toCentre, 3.0f, 0.0f},
            {gate.roadWidth + 2.0f, 6.0f, 1.0f});
}

// The city has its own shelters and fuel station; the starter streets get them with the stop.
BusStop* BuildStop(Transform* parent, const StopPlan& plan, int index, bool onCity) {
    // The product with (1, 0, 1) drops the height, so a place at (12, 0.4, 30) puts the stop at
    // (12, 0, 30). Everything below is measured from that ground point.
    GameObject* root = GameObject::Create("BusStop" + std::to_string(index), parent);
    root->transform()->SetPositionAndRotation(plan.place.position * Vector3(1.0f, 0.0f, 1.0f),
                                              plan.place.rotation());
    auto* stop = root->AddComponent<BusStop>();
    stop->ToPick = plan.ToPick;
    stop->ToDrop = plan.ToDrop;
    stop->isFuelStop = plan.isFuelStop;
    // A fuel stop gets a trigger with its own tag and no waiting spots, so its Positons list stays
    // empty.
    if (plan.isFuelStop) {
        if (!onCity) {
            BuildFuelStation(root->transform(), plan.place);
        }
        Trigger("FuelPoint", "Fuel", root->transform(), {0.0f, 1.5f, 0.0f}, {3.5f, 3.0f, 6.0f});
    } else {
        if (!onCity) {
            BuildShelter(root->transform(), plan.place);
        }
        Trigger("Station", "BusStation", root->transform(), {0.0f, 1.5f, 0.0f}, {3.5f, 3.0f, 6.0f});
        // Waiting spots on the pavement in front of the shelter, facing the road.
        const float kerb = onCity ? 2.7f : 6.4f;
        for (int i = 0; i < kWaitingSpots; ++i) {
            GameObject* spot = GameObject::Create("Spot" + std::to_string(i), root->transform());
            // The spots are one unit apart along the road and alternate between two rows. In the
            // city the four are at x 2.7, 3.2, 2.7, 3.2 and z -1.5, -0.5, 0.5, 1.5.
            spot->transform()->SetLocalPosition({kerb + (i % 2) * 0.5f, 0.15f, -1.5f + i * 1.0f});
            // The spots lie on the +x side of the stop, so a turn of 270 degrees makes them look
            // along -x, back at the road.
            spot->transform()->SetLocalEulerAngles({0.0f, 270.0f, 0.0f});
            stop->Positons.push_back(spot->transform());
        }
    }
    // Switched off last, with its trigger and spots, so that stops of levels not being played
    // cannot be touched or seen.
    root->SetActive(false);
    return stop;
}

// The bay's trigger sits where only a bus standing in the bay reaches it: across the far end
// of a bay entered head or tail first, where the bus's leading end stops; beside the kerb
// toward the front of a kerb bay, which the bus's front corner reaches only once it is in
// and straight (while it swings in, its tail passes the rear of the bay).
void BayTrigger(Transform* props, const ParkingBay& bay) {
    // +z is the bay's front and +x the kerb side. In a kerb bay 4 wide the box is centred at x 1.2
    // and covers 0.9 to 1.5, and z 2.5 to 5.
    if (bay.kind == ParkingKind::Parallel) {
        Trigger("BayKerb", "Finish", props, {bay.width * 0.5f - 0.8f, 1.5f, 3.75f},
                {0.6f, 3.0f, 2.5f});
    } else {
        // Measured back from the far end: a bay 14 long has the box centred at z 5.8, covering 5.3
        // to 6.3, on the bay's middle line.
        Trigger("BayEnd", "Finish", props, {0.0f, 1.5f, bay.length * 0.5f - 1.2f},
                {1.0f, 3.0f, 1.0f});
    }
}

}  // namespace

// Joins the place's geometry with the manoeuvre, which belongs to the level and not to the place.
// The values are listed in the order of ParkingBay's fields, so a change there has to be followed
// here.
ParkingBay BayOf(const ParkingLevelPlan& plan) {
    return {plan.bay.position, plan.bay.forward(), plan.bay.length, plan.bay.width, plan.manoeuvre};
}

// Appends to the lists of `setup` and `mission` without clearing them, so a second call would
// enter every level twice.
void BuildLevelLayout(Transform* parent, LevelInitializer& setup, MyPassengerSystem& mission) {
    const LevelCatalog& levels = Levels();
    Transform* root = GameObject::Create("Levels", parent)->transform();
    setup.FreeRunSpawnPoint = Marker("FreeRunSpawnPoint", root, levels.freeStart);

    Transform* pickDrop = GameObject::Create("PickDropLevels", root)->transform();
    for (std::size_t l = 0; l < levels.pickDrop.size(); ++l) {
        const PickDropLevelPlan& plan = levels.pickDrop[l];
        // The start pose and the mission record of a level are pushed in the same pass, which
        // keeps LevelsPositions and LevelsData in step by index.
        setup.LevelsPositions.push_back(Marker("LevelStart", pickDrop, plan.start));
        MyPassengerSystem::Levels record;
        record.LevelTime = plan.LevelTime;
        record.LevelReward = plan.LevelReward;
        record.CollisionChances = plan.CollisionChances;
        Transform* stops =
            GameObject::Create("Level" + std::to_string(l + 1) + "Stops", pickDrop)->transform();
        for (std::size_t s = 0; s < plan.stops.size(); ++s) {
            record.busStops.push_back(
                BuildStop(stops, plan.stops[s], static_cast<int>(s), levels.onCity));
        }
        // Moved in only once its stops are complete, as the record is empty afterwards.
        mission.LevelsData.push_back(std::move(record));
    }
    Transform* figures = GameObject::Create("PassengerFigures", root)->transform();
    // One pool serves all levels: twelve figures for boarding and twelve for getting off. They are
    // not made per stop.
    for (int i = 0; i < kPassengerPool; ++i) {
        mission.Passengers.push_back(MakePassengerFigure(i, false).Instantiate(figures));
        mission.DropPassengers.push_back(MakePassengerFigure(i, true).Instantiate(figures));
    }

    for (std::size_t l = 0; l < levels.parking.size(); ++l) {
        const ParkingLevelPlan& plan = levels.parking[l];
        GameObject* group = GameObject::Create("ParkingLevel" + std::to_string(l + 1), root);
        // The start sits inside the group and so is switched on and off with its level. The
        // StartPoint component is what marks it, in place of an entry in LevelsPositions.
        Marker("StartPoint", group->transform(), plan.start)
            ->gameObject()
            ->AddComponent<StartPoint>();
        const ParkingBay bay = BayOf(plan);
        // The city paints its car parks' bays; the starter streets' are painted here.
        GameObject* props =
            BuildBay(group->transform(), bay, FindStreetPlace(plan.bay.name) != nullptr);
        // Hung under the bay's props, whose axes give the trigger its front and its kerb side.
        BayTrigger(props->transform(), bay);
        group->SetActive(false);
        setup.ParkingLevels.push_back(group);
    }

    for (std::size_t l = 0; l < levels.route.size(); ++l) {
        const RouteLevelPlan& plan = levels.route[l];
        GameObject* group = GameObject::Create("RouteLevel" + std::to_string(l + 1), root);
        Marker("StartPoint", group->transform(), plan.start)
            ->gameObject()
            ->AddComponent<StartPoint>();
        // Each checkpoint gets an arch and a gate across the road. The finish gets the same with
        // its own tag, so that passing it can be told from passing a checkpoint.
        for (const StreetPlace& gate : plan.checkpoints) {
            GateTrigger("CheckPointGate", "CheckPoint", BuildArch(group->transform(), gate, false),
                        gate);
        }
        GateTrigger("FinishGate", "FinishPoint", BuildArch(group->transform(), plan.finish, true),
                    plan.finish);
        group->SetActive(false);
        // The group goes over together with its starting time and the list of bonus times, which
        // is copied unchanged from the level file.
        setup.CheckPoint_Obj.push_back({group, plan.StartTime, plan.CP_Reward_time});
    }
}

// With no saved choice, level 1 is taken. The list must not be empty, since there would be no
// element to return. The reference points into the catalogue itself.
const ParkingLevelPlan& CurrentParkingLevel() {
    const auto& parking = Levels().parking;
    return parking[CappedLevelIndex(PlayerPrefs::GetInt(keys::Parking_CurrentLevel, 1), kParkingCap,
                                    static_cast<int>(parking.size()))];
}

// Appends to the driver's goals and does not clear them, so goals already there would be driven
// first. A mode that has no levels adds nothing.
void PlanHandsFreeDrive(AutoDriver& driver, const Transform& freeStart) {
    const LevelCatalog& levels = Levels();
    std::vector<DriveGoal>& goals = driver.goals;
    // On the city each leg is planned along its traffic network; the starter streets have
    // none, and their levels list the places to drive by.
    const bool planned = levels.onCity;
    // Goals added this way share the `planned` flag, and their speed stays 0 unless one is given.
    // The legs that must run straight are pushed directly, with the flag off.
    auto add = [&](const StreetPlace& place, DriveGoal::Kind kind, float speed = 0.0f) {
        goals.push_back({place.position, place.forward(), kind, planned, speed});
    };
    switch (static_cast<GameMode>(PlayerPrefs::GetInt(keys::Mode, 0))) {
        case GameMode::PickDrop: {
            if (levels.pickDrop.empty()) {
                break;
            }
            const auto& level = levels.pickDrop[CappedLevelIndex(
                PlayerPrefs::GetInt(keys::PD_CurrentLevel, 1), kPickDropCap,
                static_cast<int>(levels.pickDrop.size()))];
            // Without a listed route the stops themselves are the goals, in order.
            if (level.route.empty()) {
                for (const StopPlan& stop : level.stops) {
                    add(stop.place, DriveGoal::Kind::Stop);
                }
                break;
            }
            for (const StreetPlace& place : level.route) {
                // A route place counts as a stop when its name matches one. With the route A, B, C
                // and a stop at B, the driver passes A, halts at B and passes C. A stop therefore
                // has to be named in the route to be served.
                const bool stop =
                    std::any_of(level.stops.begin(), level.stops.end(),
                                [&](const StopPlan& s) { return s.place.name == place.name; });
                add(place, stop ? DriveGoal::Kind::Stop : DriveGoal::Kind::Pass, 24.0f);
            }
            break;
        }
        case GameMode::Parking: {
            if (levels.parking.empty()) {
                break;
            }
            // Straight between the places, below the speed a touch counts as a crash: traffic
            // may pass close. The manoeuvre takes over after the last.
            const ParkingLevelPlan& level = CurrentParkingLevel();
            for (const StreetPlace& place : level.route) {
                goals.push_back(
                    {place.position, place.forward(), DriveGoal::Kind::Pass, false, 9.0f});
            }
            // Made by the same conversion as the built bay, so the driver aims at the very place
            // where the trigger stands.
            driver.bay = BayOf(level);
            break;
        }
        case GameMode::LongRoute: {
            if (levels.route.empty()) {
                break;
            }
            const auto& level =
                levels.route[CappedLevelIndex(PlayerPrefs::GetInt(keys::CheckPoint_CurrentLevel, 1),
                                              kRouteCap, static_cast<int>(levels.route.size()))];
            if (level.route.empty()) {
                for (const StreetPlace& gate : level.checkpoints) {
                    add(gate, DriveGoal::Kind::Pass);
                }
            } else {
                for (const StreetPlace& place : level.route) {
                    add(place, DriveGoal::Kind::Pass, 30.0f);
                }
            }
            // Added after either list, so the route in the level file need not repeat the finish.
            add(level.finish, DriveGoal::Kind::Pass);
            break;
        }
        // Free drive, and any stored number that is not one of the modes above. The city tour
        // passes the first level's stops without halting and starts over at the end.
        default:
            if (planned && !levels.pickDrop.empty()) {
                for (const StopPlan& stop : levels.pickDrop.front().stops) {
                    add(stop.place, DriveGoal::Kind::Pass);
                }
                driver.loop = true;
                break;
            }
            // One goal 280 units straight ahead: from the origin facing +z it is (0, 0, 280). It
            // also serves a city without pick-and-drop levels.
            goals.push_back({freeStart.position() + freeStart.forward() * 280.0f,
                             freeStart.forward(), DriveGoal::Kind::Pass, false, 25.0f});
            break;
    }
}

}  // namespace kerbside
