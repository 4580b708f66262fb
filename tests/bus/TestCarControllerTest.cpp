/*
 * Drives a test-drive bus through engine steps and checks its speed, steering, engine pitch,
 * sounds, cameras and lamps. The fixture builds a fresh world for each test; a test then calls the
 * bus's toggle and change methods or sets a device replay, steps the engine and reads the bus and
 * the audio sources back. The replay belongs to DriveInput and not to the fixture, so it is
 * cleared both before and after a test.
 */
#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "bus/DriveInput.h"
#include "bus/DriveRules.h"
#include "bus/TestCarController.h"
#include "content/AudioManagerPrefab.h"
#include "content/BusData.h"
#include "content/BusPrefabs.h"
#include "level/GamePlay.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"

namespace kerbside {
namespace {

// Fifty steps make one simulated second, so Steps(250) covers five seconds.
constexpr float kDt = 0.02f;

// Flat ground, the audio manager, a test-drive bus with its direction buttons and two camera
// rigs, and no level controller unless a test adds one.
class TestDrive : public ::testing::Test {
protected:
    void SetUp() override {
        DriveInput::ClearReplay();
        World::BuildScope scope(engine.world());
        GameObject* ground = GameObject::Create("Ground");
        ground->SetTag("Grounds");
        auto* box = ground->AddComponent<BoxCollider>();
        // The box is one unit thick and centred half a unit down, which puts its top face at y =
        // 0, just below the bus placed at y = 0.3.
        box->SetSize({4000.0f, 1.0f, 4000.0f});
        box->SetCenter({0.0f, -0.5f, 0.0f});
        CreateAudioManager();
        GameObject* root = MakeBusPrefab(BusCatalog().at(0), 0, BusDriver::TestDrive)
                               .Instantiate(Vector3(0.0f, 0.3f, 0.0f), Quat::identity);
        bus = root->GetComponent<TestCarController>();
        bus->Forward_button = GameObject::Create("Forward")->AddComponent<Button>();
        bus->Backward_button = GameObject::Create("Backward")->AddComponent<Button>();
        // The hidden button has to match the starting direction of 1, in which only the forward
        // button shows.
        bus->Backward_button->gameObject()->SetActive(false);
        bus->MainCam = Rig("MainCam", follow, true);
        bus->OrbitCam = Rig("OrbitCam", orbit, false);
    }
    void TearDown() override { DriveInput::ClearReplay(); }

    // Returns the parent object, which is what the bus holds, and hands the child's Camera back
    // through the reference so that tests can read its enabled flag.
    static GameObject* Rig(const char* name, Camera*& camera, bool enabled) {
        GameObject* rig = GameObject::Create(name);
        camera = GameObject::Create("Camera", rig->transform())->AddComponent<Camera>();
        camera->SetEnabled(enabled);
        return rig;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Step(kDt);
        }
    }
    AudioManager& audio() { return *AudioManager::instance; }

    // Googletest makes a new fixture object for each test, so no world carries over; the pointers
    // below are filled in by SetUp and refer to objects of this engine's world.
    Engine engine;
    TestCarController* bus = nullptr;
    Camera* follow = nullptr;
    Camera* orbit = nullptr;
};

TEST_F(TestDrive, TakesItsInstanceAndDrivesOnItsOwnPedalsOnly) {
    Steps(1);
    ASSERT_EQ(TestCarController::Instance, bus);
    // A level controller's held pedal is not this bus's.
    GamePlay* level = GameObject::Create("GamePlay")->AddComponent<GamePlay>();
    level->Accelerate = true;
    Steps(100);
    EXPECT_EQ(bus->CurrentSpeed, 0.0f);
    // Released before the bus's own pedal is pressed, so the speed gained below can come only from
    // ToggleAccelerate.
    level->Accelerate = false;
    bus->ToggleAccelerate(true);
    Steps(250);
    EXPECT_GT(bus->CurrentSpeed, 10.0f);
    EXPECT_GT(bus->transform()->position().z, 5.0f);
    bus->ToggleAccelerate(false);
    bus->ToggleBrake(true);
    // Eight seconds of braking must end at exactly zero; a small leftover creep would fail the
    // check below.
    Steps(400);
    EXPECT_EQ(bus->CurrentSpeed, 0.0f);
}

TEST_F(TestDrive, PaddleFlagsAndArrowKeysSteerWhateverTheSavedScheme) {
    struct Case {
        const char* name;
        bool left, right, keyLeft, keyRight;
        // The side the input must take: -1 for left, 1 for right and 0 for no steering.
        // Multiplying by it turns both sides into one check, as an input of -0.8 with sign -1
        // gives 0.8, which passes the 0.5 limit.
        float sign;
    };
    const Case cases[] = {
        {"left flag", true, false, false, false, -1.0f},
        {"right flag", false, true, false, false, 1.0f},
        {"left key", false, false, true, false, -1.0f},
        {"right key", false, false, false, true, 1.0f},
        {"none", false, false, false, false, 0.0f},
    };
    // Steering-wheel and tilt input are never read.
    DriveDevices devices;
    // These values stay in the replay for every case, so the "none" case fails if either of them
    // leaks into the steering.
    devices.wheelAngle = 300.0f;
    devices.tiltX = 0.3f;
    for (const Case& c : cases) {
        bus->ToggleLeft(c.left);
        bus->ToggleRight(c.right);
        devices.left = c.keyLeft;
        devices.right = c.keyRight;
        DriveInput::SetReplay(devices);
        Steps(30);
        if (c.sign == 0.0f) {
            EXPECT_EQ(bus->horizontalInput(), 0.0f) << c.name;
        } else {
            EXPECT_GT(bus->horizontalInput() * c.sign, 0.5f) << c.name;
        }
        // The flags and keys are let go and 40 steps run so that the input can return to zero
        // before the next case. Without this the "none" case, which wants exactly zero, would
        // still see the steering left by the right key.
        bus->ToggleLeft(false);
        bus->ToggleRight(false);
        DriveInput::SetReplay({});
        Steps(40);
    }
}

TEST_F(TestDrive, OnScreenPedalKeepsTheSpeedPitchWhileTheUpKeyGivesTheGearPitch) {
    Steps(1);
    bus->ToggleAccelerate(true);
    Steps(200);
    // The bus must be well under way first, so that the pitch is compared at a real driving speed.
    ASSERT_GT(bus->CurrentSpeed, 5.0f);
    EXPECT_FLOAT_EQ(bus->enginePitch(), drive::CruisingPitch(bus->CurrentSpeed, bus->MaxSpeed));
    EXPECT_FLOAT_EQ(audio().EngineSound->pitch, bus->enginePitch());

    // The pedal flag is dropped before the key is held, which leaves the key as the only throttle
    // when the gear pitch is checked.
    bus->ToggleAccelerate(false);
    DriveDevices up;
    up.up = true;
    DriveInput::SetReplay(up);
    Steps(30);
    EXPECT_FLOAT_EQ(bus->enginePitch(),
                    drive::AcceleratingPitch(bus->CurrentSpeed, bus->gearNumber, bus->SpeedForGears,
                                             bus->MaxSpeed));
    // Shows that the two formulas differ at this speed, so the check above cannot pass with the
    // cruising pitch.
    EXPECT_NE(bus->enginePitch(), drive::CruisingPitch(bus->CurrentSpeed, bus->MaxSpeed));
}

TEST_F(TestDrive, CrashPlaysTheAccidentSoundOnlyAtSpeedAndOffTheGround) {
    GameObject* wall = GameObject::Create("Wall");
    GameObject* kerb = GameObject::Create("Kerb");
    kerb->SetTag("Grounds");
    struct Case {
        const char* name;
        float speed;
        GameObject* other;
        bool sound;
    };
    // The speed limit is inclusive: 10 plays the sound and 9 does not. The kerb case is as fast as
    // the "fast" one and differs only in its tag.
    const Case cases[] = {
        {"at ten", 10.0f, wall, true},
        {"fast", 30.0f, wall, true},
        {"below ten", 9.0f, wall, false},
        {"ground", 30.0f, kerb, false},
    };
    Steps(1);
    for (const Case& c : cases) {
        // A sound still playing from the case before would make a silent case look wrong.
        audio().CollisionSound->Stop();
        // The speed is set by hand and the collision handler called directly, with no engine step
        // between them that could recompute the speed.
        bus->CurrentSpeed = c.speed;
        Collision hit;
        hit.gameObject = c.other;
        bus->OnCollisionEnter(hit);
        EXPECT_EQ(audio().CollisionSound->isPlaying(), c.sound) << c.name;
        // Nothing else is touched: no direction change, no pedals, no panel.
        EXPECT_EQ(bus->direction(), 1) << c.name;
        EXPECT_FALSE(bus->Accelerate || bus->brake) << c.name;
    }
}

TEST_F(TestDrive, ThreeCameraPressesComeBackToTheFirstWithTheOrbitViewOn) {
    Steps(1);
    GameObject* hood = bus->HoodCam->gameObject();
    struct After {
        int index;
        bool follow, orbit, hood, interior;
    };
    // The rows build on each other, one press per row. The index wraps from 2 to 0, but the third
    // press does not restore the starting view: index 0 now goes with the orbit camera, where the
    // fixture began with the follow camera.
    const After presses[] = {
        {1, true, false, false, false},
        {2, false, false, true, true},
        {0, false, true, false, false},
    };
    for (const After& a : presses) {
        bus->ChangeCamera();
        EXPECT_EQ(bus->cameraIndex(), a.index);
        EXPECT_EQ(follow->enabled(), a.follow) << a.index;
        EXPECT_EQ(orbit->enabled(), a.orbit) << a.index;
        EXPECT_EQ(hood->activeSelf(), a.hood) << a.index;
        EXPECT_EQ(audio().EngineInternalSound->isPlaying(), a.interior) << a.index;
    }
    // The interior engine gets the pitch only while the hood view is in use.
    bus->ChangeCamera();
    // Two presses take the index from 0 to 2, which is the hood view.
    bus->ChangeCamera();
    bus->ToggleAccelerate(true);
    Steps(60);
    EXPECT_FLOAT_EQ(audio().EngineInternalSound->pitch, bus->enginePitch());
}

TEST_F(TestDrive, DirectionShowsOneButtonWithTheReverseSoundAndLamps) {
    Steps(1);
    // The bus starts in direction 1, so the first press must give -1 and the second must bring
    // back 1.
    for (int direction : {-1, 1}) {
        bus->ChangeDirection();
        const bool reverse = direction == -1;
        EXPECT_EQ(bus->direction(), direction);
        EXPECT_EQ(bus->Forward_button->gameObject()->activeSelf(), !reverse);
        EXPECT_EQ(bus->Backward_button->gameObject()->activeSelf(), reverse);
        EXPECT_EQ(audio().isReverseSoundOn, reverse);
        EXPECT_EQ(audio().Reverse->isPlaying(), reverse);
        EXPECT_EQ(bus->ReverseLights->activeSelf(), reverse);
    }
    // A third press selects reverse again. Forward is towards positive z and the bus starts at z =
    // 0, so backing up must make z negative.
    bus->ChangeDirection();
    bus->ToggleAccelerate(true);
    Steps(150);
    EXPECT_LT(bus->transform()->position().z, -3.0f);
}

}  // namespace
}  // namespace kerbside
