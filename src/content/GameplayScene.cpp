#include "content/GameplayScene.h"

#include <spdlog/spdlog.h>

#include "bus/FollowCam.h"
#include "bus/SmoothFollow.h"
#include "bus/TunnelCamSettings.h"
#include "content/AdsPrefab.h"
#include "content/AudioManagerPrefab.h"
#include "content/BusData.h"
#include "content/BusPrefabs.h"
#include "content/DaySky.h"
#include "content/DrivingCameras.h"
#include "content/DrivingHud.h"
#include "content/LevelData.h"
#include "content/LevelHud.h"
#include "content/LevelLayout.h"
#include "content/LevelPanels.h"
#include "content/LevelProps.h"
#include "content/StarterStreets.h"
#include "content/WeatherLook.h"
#include "content/city/CityDressing.h"
#include "content/city/CityScene.h"
#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "effects/IgnoreCollision.h"
#include "environment/LightMapSwitcher.h"
#include "environment/NightLights.h"
#include "level/AutoDriver.h"
#include "level/CrashShake.h"
#include "level/GamePlay.h"
#include "level/InputRecorder.h"
#include "level/LevelInitializer.h"
#include "passengers/MyPassengerSystem.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"

namespace kerbside {
namespace {

struct StreetStart {
    bool city = false;
    LightBakeInput light;
    TrafficPool* pool = nullptr;
    Vector3 spawnPosition{0.0f};
    Quaternion spawnRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

void SwitchLightsWithTheSky(StreetPropLook look) {
    GameObject::Create("NightLights")->AddComponent<NightLights>()->apply =
        [look = std::move(look)](bool night) { look.SetNight(night); };
}

// Every mode plays in the generated city; when the city data could not be read (the reason was
// logged where it was loaded) the starter streets stand in, with their own levels.
StreetStart BuildStreets(const GamePlay& gamePlay) {
    if (Levels().onCity) {
        CityLayout city = BuildCity(CityCatalog(), nullptr);
        BuildCityDressing(city, gamePlay.Env1->transform(), gamePlay.Env2->transform());
        SwitchLightsWithTheSky(std::move(city.look));
        return {true, std::move(city.light), city.pool, city.spawnPosition, city.spawnRotation};
    }
    spdlog::warn("No city to drive in: building the starter streets instead");
    StarterStreets streets = BuildStarterStreets(nullptr);
    SwitchLightsWithTheSky(std::move(streets.look));
    BuildTunnel(nullptr);
    return {false, std::move(streets.light), nullptr, streets.spawnPosition, streets.spawnRotation};
}

}  // namespace

void BuildGameplayScene() {
    // The level controller comes first: everything after it uses its instance. It carries the
    // rule that layers 8 and 12 never meet.
    GameObject* controller = GameObject::Create("GamePlay");
    controller->AddComponent<IgnoreCollision>();
    auto* gamePlay = controller->AddComponent<GamePlay>();
    InputRecorder* recorder = InputRecorder::configuredMode() != InputRecorder::Mode::Off
                                  ? controller->AddComponent<InputRecorder>()
                                  : nullptr;
    auto* mission = GameObject::Create("MyPassengerSystem")->AddComponent<MyPassengerSystem>();
    CreateAudioManager();
    CreateAdsManager();
    // The weather replaces the day look when the level starts.
    LightMapSwitcher* weather = BuildWeather(*gamePlay, BuildDaySky(150.0f, 700.0f));
    StreetStart streets = BuildStreets(*gamePlay);
    BakeWeatherLightmaps(*weather, std::move(streets.light), streets.city);

    const std::vector<BusDesign>& buses = BusCatalog();
    // The saved choice is read here only; everything after gets the resolved number.
    const int busIndex = SelectedBusIndex();
    if (recorder) {
        recorder->bus = busIndex;
    }

    Camera* followCamera = nullptr;
    GameObject* mainCam = CameraRig("MainCam", followCamera);
    auto* follow = mainCam->AddComponent<FollowCam>();
    follow->offset = {0.0f, 4.2f, -13.0f};
    follow->followSpeed = 4.0f;
    follow->lookSpeed = 8.0f;
    KeepCameraClear(mainCam);
    // Tunnels lower the driving camera; it senses their gates with a small trigger.
    followCamera->gameObject()->AddComponent<TunnelCamSettings>();
    followCamera->gameObject()->AddComponent<CrashShake>();
    auto* sensor = followCamera->gameObject()->AddComponent<SphereCollider>();
    sensor->SetTrigger(true);
    sensor->SetRadius(0.5f);
    auto* sensorBody = followCamera->gameObject()->AddComponent<Rigidbody>();
    sensorBody->SetKinematic(true);

    Camera* orbitCamera = nullptr;
    GameObject* orbitCam = CameraRig("OrbitCam", orbitCamera);
    auto* orbit = orbitCam->AddComponent<SmoothFollow>();
    orbit->Configure(18.0f, 9.0f, 1.5f, 2.0f);
    KeepCameraClear(orbitCam);
    orbitCamera->SetEnabled(false);

    // Both rigs start behind the bus, so the first frames do not sweep in across the scenery.
    for (auto [rig, offset] :
         {std::pair{mainCam, follow->offset}, std::pair{orbitCam, Vector3(0.0f, 9.0f, -18.0f)}}) {
        rig->transform()->SetPosition(streets.spawnPosition + streets.spawnRotation * offset);
        rig->transform()->LookAt(streets.spawnPosition);
    }
    gamePlay->MainCam = mainCam;
    gamePlay->OrbitCam = orbitCam;
    BuildDrivingHud(gamePlay);
    BuildLevelHud(gamePlay);
    BuildLevelPanels(gamePlay);

    // The level set-up comes after the controller and its panels, which it uses.
    GameObject* setupObject = GameObject::Create("LevelInitializer");
    auto* setup = setupObject->AddComponent<LevelInitializer>();
    GameObject* cars = GameObject::Create("Cars");
    cars->transform()->SetPosition(streets.spawnPosition);
    setup->CarsParent = cars->transform();
    setup->Cars = MakeBusPrefabs(buses);
    setup->SelectedVehicle = busIndex;
    setup->Pool = streets.pool;
    BuildLevelLayout(nullptr, *setup, *mission);
    if (streets.city) {
        setup->FreeRunSpawnPoint->SetPositionAndRotation(streets.spawnPosition,
                                                         streets.spawnRotation);
    }
    const bool parking = PlayerPrefs::GetInt(keys::Mode, 0) == static_cast<int>(GameMode::Parking);
    if (parking && !Levels().parking.empty()) {
        // The scene's crash allowance is the level's.
        gamePlay->CollisionAmountAllowed = CurrentParkingLevel().CollisionAmountAllowed;
    }
    if (AutoDriver::enabled()) {
        PlanHandsFreeDrive(*setupObject->AddComponent<AutoDriver>(), *setup->FreeRunSpawnPoint);
    }
}

}  // namespace kerbside
