#include "content/GameplayScene.h"

#include "bus/FollowCam.h"
#include "bus/SimpleCarController.h"
#include "bus/SmoothFollow.h"
#include "bus/TunnelCamSettings.h"
#include "content/AudioManagerPrefab.h"
#include "content/BusData.h"
#include "content/BusPrefabs.h"
#include "content/DaySky.h"
#include "content/DrivingHud.h"
#include "content/StarterStreets.h"
#include "level/FreeDriveStart.h"
#include "level/GamePlay.h"
#include "level/InputRecorder.h"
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
    // The level controller comes first: everything after it uses its instance.
    GameObject* controller = GameObject::Create("GamePlay");
    auto* gamePlay = controller->AddComponent<GamePlay>();
    InputRecorder* recorder = InputRecorder::configuredMode() != InputRecorder::Mode::Off
                                  ? controller->AddComponent<InputRecorder>()
                                  : nullptr;
    CreateAudioManager();
    BuildDaySky(150.0f, 700.0f);
    const StarterStreets streets = BuildStarterStreets(nullptr);

    const std::vector<BusSpec>& buses = BusCatalog();
    if (buses.empty()) {
        return;
    }
    // The saved choice is read here only; everything after gets the resolved number.
    const int index = SelectedBusIndex();
    if (recorder) {
        recorder->bus = index;
    }
    GameObject* busObject = MakeBusPrefab(buses[index], index)
                                .Instantiate(streets.spawnPosition, streets.spawnRotation);
    auto* bus = busObject->GetComponent<SimpleCarController>();

    Camera* followCamera = nullptr;
    GameObject* mainCam = Rig("MainCam", followCamera);
    auto* follow = mainCam->AddComponent<FollowCam>();
    follow->objectToFollow = busObject->transform();
    follow->offset = {0.0f, 4.2f, -13.0f};
    follow->followSpeed = 4.0f;
    follow->lookSpeed = 8.0f;
    mainCam->transform()->SetPosition(streets.spawnPosition + Vector3(0.0f, 4.2f, -13.0f));
    mainCam->transform()->LookAt(streets.spawnPosition);
    // Tunnels lower the driving camera; it senses their gates with a small trigger.
    followCamera->gameObject()->AddComponent<TunnelCamSettings>();
    auto* sensor = followCamera->gameObject()->AddComponent<SphereCollider>();
    sensor->isTrigger = true;
    sensor->radius = 0.5f;
    auto* sensorBody = followCamera->gameObject()->AddComponent<Rigidbody>();
    sensorBody->SetKinematic(true);

    Camera* orbitCamera = nullptr;
    GameObject* orbitCam = Rig("OrbitCam", orbitCamera);
    auto* orbit = orbitCam->AddComponent<SmoothFollow>();
    orbit->target = busObject->transform();
    orbit->Configure(18.0f, 9.0f, 1.5f, 2.0f);
    orbitCam->transform()->SetPosition(streets.spawnPosition + Vector3(0.0f, 9.0f, -18.0f));
    orbitCamera->SetEnabled(false);

    gamePlay->MainCam = mainCam;
    gamePlay->OrbitCam = orbitCam;
    BuildDrivingHud(gamePlay);
    GameObject::Create("FreeDriveStart")->AddComponent<FreeDriveStart>()->bus = bus;
}

}  // namespace kerbside
