#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "bus/SimpleCarController.h"
#include "content/BuildList.h"
#include "core/PrefKeys.h"
#include "level/GamePlay.h"
#include "level/InputRecorder.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Animator.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;

// A saved bus number outside the bus list is resolved once, where the gameplay scene reads
// it: the first bus drives, its doors open under their own state name, and a recording made
// meanwhile names the bus that was driven.
TEST(GameplayScene, ASavedBusOutsideTheListDrivesTheFirstBusWithWorkingDoors) {
    for (int saved : {9, -1}) {
        SCOPED_TRACE(saved);
        const fs::path recording =
            fs::temp_directory_path() / ("kerbside-saved-bus-" + std::to_string(getpid()) + ".txt");
        {
            Engine engine;
            engine.prefs().SetInt(keys::SelectedVehicle, saved);
            std::string error;
            ASSERT_TRUE(InputRecorder::ConfigureRecord(recording, error)) << error;
            RegisterScenes(engine.scenes());
            engine.Boot(2);
            engine.Step(0.02f);
            SimpleCarController* bus = SimpleCarController::Instance;
            ASSERT_NE(bus, nullptr);
            EXPECT_EQ(bus->CarIndex, 0);
            EXPECT_EQ(bus->gameObject()->name(), "Bus_0");

            ASSERT_NE(bus->doorAnimator, nullptr);
            Transform* leaf = bus->doorAnimator->transform()->GetChild(0);
            const Vector3 closed = leaf->localPosition();
            bus->OpenDoors();
            EXPECT_EQ(bus->doorAnimator->currentStateName(), "opendoor1");
            for (int i = 0; i < 60; ++i) {
                engine.Step(0.02f);
            }
            EXPECT_GT(Vec3::Distance(leaf->localPosition(), closed), 0.05f) << "the doors moved";
        }
        InputRecorder::ConfigureOff();
        std::ifstream in(recording);
        std::string header;
        std::getline(in, header);
        EXPECT_EQ(header, "kerbside-input 1 0 0");
        fs::remove(recording);
    }
}

// The bus reverses into a wall and stays pressed against it: neither driving camera may end
// up in or behind the wall, in any frame, and once the bus pulls away they ease back out.
TEST(GameplayScene, DrivingCamerasStayOutsideAWallTheBusIsBackedAgainst) {
    Engine engine;
    RegisterScenes(engine.scenes());
    engine.Boot(2);
    engine.Step(0.02f);
    SimpleCarController* bus = SimpleCarController::Instance;
    GamePlay* controls = GamePlay::instance;
    ASSERT_NE(bus, nullptr);
    ASSERT_NE(controls, nullptr);
    const Transform* busT = bus->transform();
    // A wall across the road four metres behind the bus's rear.
    const Vector3 back = -busT->forward();
    const float rear = 6.5f + 4.0f;
    const Vector3 face = busT->position() + back * rear;
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition(face + back * 0.5f + Vector3(0.0f, 5.0f, 0.0f));
    wall->transform()->SetRotation(busT->rotation());
    wall->AddComponent<BoxCollider>()->SetSize({40.0f, 10.0f, 1.0f});

    std::vector<Transform*> cameras;
    for (GameObject* rig : {controls->MainCam, controls->OrbitCam}) {
        ASSERT_NE(rig, nullptr);
        cameras.push_back(rig->GetComponentInChildren<Camera>(true)->transform());
    }
    // How far in front of the wall's face (towards the bus) a point is.
    auto inFront = [&](const Vector3& p) { return glm::dot(face - p, back); };
    controls->Direction = -1;
    controls->Accelerate = true;
    float nearest = 1e9f;
    for (int i = 0; i < 400; ++i) {
        engine.Step(0.02f);
        for (Transform* camera : cameras) {
            nearest = std::min(nearest, inFront(camera->position()));
            ASSERT_GT(inFront(camera->position()), 0.2f) << "frame " << i;
        }
    }
    EXPECT_LT(inFront(busT->position()), 8.0f) << "the bus reached the wall";
    EXPECT_LT(nearest, 3.0f) << "the cameras were pulled in";

    controls->Direction = 1;
    for (int i = 0; i < 500; ++i) {
        engine.Step(0.02f);
    }
    const Transform* mainRig = controls->MainCam->transform();
    EXPECT_LT(Vec3::Distance(cameras[0]->position(), mainRig->position()), 0.2f)
        << "back out to where the rig wants it";
}

}  // namespace
}  // namespace kerbside
