#include "content/GameplayScene.h"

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
#include "content/LevelHud.h"
#include "content/LevelLayout.h"
#include "content/LevelPanels.h"
#include "content/StarterStreets.h"
#include "effects/IgnoreCollision.h"
#include "level/AutoDriver.h"
#include "level/CrashShake.h"
#include "level/GamePlay.h"
#include "level/InputRecorder.h"
#include "level/LevelInitializer.h"
#include "passengers/MyPassengerSystem.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"

namespace kerbside {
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
    BuildDaySky(150.0f, 700.0f);
    const StarterStreets streets = BuildStarterStreets(nullptr);

    const std::vector<BusSpec>& buses = BusCatalog();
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
    sensor->isTrigger = true;
    sensor->radius = 0.5f;
    auto* sensorBody = followCamera->gameObject()->AddComponent<Rigidbody>();
    sensorBody->SetKinematic(true);

    Camera* orbitCamera = nullptr;
    GameObject* orbitCam = CameraRig("OrbitCam", orbitCamera);
    auto* orbit = orbitCam->AddComponent<SmoothFollow>();
    orbit->Configure(18.0f, 9.0f, 1.5f, 2.0f);
    KeepCameraClear(orbitCam);
    orbitCamera->SetEnabled(false);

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
    BuildLevelLayout(nullptr, *setup, *mission);
    if (AutoDriver::enabled()) {
        setupObject->AddComponent<AutoDriver>()->points = HandsFreeRoute();
    }
}

}  // namespace kerbside
