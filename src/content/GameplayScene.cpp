#include "content/GameplayScene.h"

#include "bus/FollowCam.h"
#include "bus/SmoothFollow.h"
#include "bus/TunnelCamSettings.h"
#include "content/AudioManagerPrefab.h"
#include "content/BusData.h"
#include "content/BusPrefabs.h"
#include "content/DaySky.h"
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
namespace {

// A camera rig: the rig object holds the camera in a child, as the controls expect.
GameObject* Rig(const char* name, Camera*& camera) {
    GameObject* rig = GameObject::Create(name);
    GameObject* eye = GameObject::Create("Camera", rig->transform());
    camera = eye->AddComponent<Camera>();
    camera->fieldOfView = 58.0f;
    camera->farClipPlane = 1500.0f;
    return rig;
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
    BuildDaySky(150.0f, 700.0f);
    const StarterStreets streets = BuildStarterStreets(nullptr);

    const std::vector<BusSpec>& buses = BusCatalog();
    // The saved choice is read here only; everything after gets the resolved number.
    const int busIndex = SelectedBusIndex();
    if (recorder) {
        recorder->bus = busIndex;
    }

    Camera* followCamera = nullptr;
    GameObject* mainCam = Rig("MainCam", followCamera);
    auto* follow = mainCam->AddComponent<FollowCam>();
    follow->offset = {0.0f, 4.2f, -13.0f};
    follow->followSpeed = 4.0f;
    follow->lookSpeed = 8.0f;
    // Tunnels lower the driving camera; it senses their gates with a small trigger.
    followCamera->gameObject()->AddComponent<TunnelCamSettings>();
    followCamera->gameObject()->AddComponent<CrashShake>();
    auto* sensor = followCamera->gameObject()->AddComponent<SphereCollider>();
    sensor->isTrigger = true;
    sensor->radius = 0.5f;
    auto* sensorBody = followCamera->gameObject()->AddComponent<Rigidbody>();
    sensorBody->SetKinematic(true);

    Camera* orbitCamera = nullptr;
    GameObject* orbitCam = Rig("OrbitCam", orbitCamera);
    auto* orbit = orbitCam->AddComponent<SmoothFollow>();
    orbit->Configure(18.0f, 9.0f, 1.5f, 2.0f);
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
