/*
 * Assembles the endless test drive: sky, road and ground, then the bus, two cameras and the UI.
 * Each step feeds the next: LayOpening gives the start and heading, the bus's spawn point is
 * worked out from them, and the cameras and controls need the bus. With an empty bus catalogue the
 * build ends after the road, leaving no bus, camera or UI.
 */
#include "content/TestDriveScene.h"

#include "bus/FollowCam.h"
#include "bus/SmoothFollow.h"
#include "bus/TestCarController.h"
#include "content/AudioManagerPrefab.h"
#include "content/BusData.h"
#include "content/BusPrefabs.h"
#include "content/DaySky.h"
#include "content/DrivingCameras.h"
#include "content/EndlessRoadPieces.h"
#include "content/TestDriveHud.h"
#include "level/AutoDriver.h"
#include "level/Endless.h"
#include "level/EndlessRoad.h"
#include "level/EndlessRoadDriver.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Geometry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace kerbside {
namespace {

constexpr float kGroundSize = 2400.0f;
// The grass repeats 2400 / 5 = 480 times each way. Moving the ground by multiples of 5 keeps the
// pattern in place under the bus.
constexpr float kGrassTile = 5.0f;

// Open grass all round, kept under the bus by the road in whole tiles.
GameObject* BuildGround() {
    auto grass = Material::Create(ShaderKind::Lit);
    grass->mainTexture = Textures::Noise(128, {0.33f, 0.5f, 0.24f, 1.0f}, 0.12f, 3);
    grass->smoothness = 0.1f;
    GameObject* ground = CreateMeshObject(
        "Ground", Geometry::Plane(kGroundSize, kGroundSize, 1, Vector2(kGroundSize / kGrassTile)),
        grass);
    ground->SetTag("Grounds");
    ground->transform()->SetPosition({0.0f, -0.03f, 0.0f});
    auto* floor = ground->AddComponent<BoxCollider>();
    floor->SetSize({kGroundSize, 1.0f, kGroundSize});
    // Half the box's height below the plane, so the solid top is level with the visible grass.
    floor->SetCenter({0.0f, -0.5f, 0.0f});
    return ground;
}

// Low hills in the haze around the horizon, one mesh that travels with the bus.
GameObject* BuildBackdrop() {
    auto hills = Mesh::Create();
    const auto dome = Geometry::Sphere(1.0f, 16, 8);
    unsigned state = 99u;
    // A small generator with a fixed seed, so the hills come out the same on each run. It drops
    // the low 8 bits, which repeat soonest, and scales the next 16 to between 0 and 1.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>((state >> 8) & 0xffff) / 65535.0f;
    };
    constexpr int kHills = 30;
    for (int i = 0; i < kHills; ++i) {
        // Each hill has a 12-degree slot and shifts by at most 7.2 degrees within it, so no side
        // of the horizon stays bare. Hill 5 lands between 60 and 67.2 degrees.
        const float angle = (i + next() * 0.6f) * 360.0f / kHills;
        const float radius = 620.0f + next() * 160.0f;
        // The centre is sunk by 12, so with heights from 45 to 100 the tops rise 33 to 88 above
        // the mesh's origin.
        const Vector3 at = Quat::Euler(0.0f, angle, 0.0f) * Vector3(0.0f, -12.0f, radius);
        const Vector3 size{110.0f + next() * 120.0f, 45.0f + next() * 55.0f, 80.0f};
        const float shade = 0.8f + next() * 0.25f;
        // The transforms apply from the last to the first: scale, turn, then move. Turning by the
        // hill's own angle sets its broad side across the view from the middle.
        hills->Append(*dome,
                      glm::translate(Matrix4x4(1.0f), at) *
                          glm::mat4_cast(Quat::Euler(0.0f, angle, 0.0f)) *
                          glm::scale(Matrix4x4(1.0f), size),
                      {0.32f * shade, 0.46f * shade, 0.3f * shade, 1.0f});
    }
    hills->RecalculateBounds();
    auto material = Material::Create(ShaderKind::Lit);
    material->smoothness = 0.0f;
    GameObject* backdrop = CreateMeshObject("Hills", hills, material);
    backdrop->GetComponent<MeshRenderer>()->castShadows = false;
    return backdrop;
}

}  // namespace

void BuildTestDriveScene() {
    auto* endless = GameObject::Create("Endless")->AddComponent<Endless>();
    CreateAudioManager();
    // The haze ends a little short of the road's far end, so pieces appear out of it.
    BuildDaySky(120.0f, 780.0f);

    GameObject* roadObject = GameObject::Create("EndlessRoad");
    auto* road = roadObject->AddComponent<EndlessRoad>();
    road->kinds = MakeEndlessRoadPieces();
    road->piecesAhead = 16;
    road->ground = BuildGround()->transform();
    road->backdrop = BuildBackdrop()->transform();
    // Both are left unset because LayOpening writes them; the road's pieces, ground and backdrop
    // are assigned before that call.
    Vector3 start;
    Quaternion heading;
    road->LayOpening(start, heading);

    const std::vector<BusDesign>& buses = BusCatalog();
    if (buses.empty()) {
        return;
    }
    // The saved choice is read here only; everything after gets the resolved number.
    const int index = SelectedBusIndex();
    // On the right-hand lane.
    const Vector3 spawn = start + heading * Vector3(kEndlessRoadHalfWidth * 0.5f, 0.05f, 0.0f);
    GameObject* busObject =
        MakeBusPrefab(buses[index], index, BusDriver::TestDrive).Instantiate(spawn, heading);
    auto* bus = busObject->GetComponent<TestCarController>();
    // The target can only be set now, since the bus's place came from the road's opening.
    road->target = busObject->transform();
    // The automatic driver is an extra component on the road object, added only when it is
    // switched on.
    if (AutoDriver::enabled()) {
        auto* driver = roadObject->AddComponent<EndlessRoadDriver>();
        driver->road = road;
        driver->bus = bus;
    }

    Camera* followCamera = nullptr;
    GameObject* mainCam = CameraRig("MainCam", followCamera);
    auto* follow = mainCam->AddComponent<FollowCam>();
    follow->objectToFollow = busObject->transform();
    follow->offset = {0.0f, 4.2f, -13.0f};
    follow->followSpeed = 4.0f;
    follow->lookSpeed = 8.0f;
    // The same numbers as the follow offset, turned by the heading, so the camera begins in its
    // place behind the bus and does not sweep in. Change both together.
    mainCam->transform()->SetPosition(spawn + heading * Vector3(0.0f, 4.2f, -13.0f));
    mainCam->transform()->LookAt(spawn);
    KeepCameraClear(mainCam, busObject->transform());

    Camera* orbitCamera = nullptr;
    GameObject* orbitCam = CameraRig("OrbitCam", orbitCamera);
    auto* orbit = orbitCam->AddComponent<SmoothFollow>();
    orbit->target = busObject->transform();
    orbit->Configure(18.0f, 9.0f, 1.5f, 2.0f);
    // Matches the 18 and 9 given to Configure, as distance behind and height.
    orbitCam->transform()->SetPosition(spawn + heading * Vector3(0.0f, 9.0f, -18.0f));
    KeepCameraClear(orbitCam, busObject->transform());
    // The orbit camera starts switched off, so the follow view is the one shown first.
    orbitCamera->SetEnabled(false);
    bus->MainCam = mainCam;
    bus->OrbitCam = orbitCam;

    // The panels are built while the arguments are evaluated, and so before the controls that use
    // them.
    BuildTestDriveControls(bus, endless, BuildTestDrivePanels());
}

}  // namespace kerbside
